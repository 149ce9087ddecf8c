#include "engine/render/texture.hpp"

#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/render/texture_release.hpp"

namespace engine {

namespace {
struct Cache {
    std::unordered_map<std::string, std::shared_ptr<Texture>> by_path;
    std::function<std::string(const std::string&)> resolver;
};
Cache& cache() {
    static Cache c;
    return c;
}
}  // namespace

Texture::Texture(Image image) : _image(std::move(image)) {}

Texture::~Texture() {
    if (_gpu.name) texture_release::push(_gpu.device, _gpu.name);
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    Cache& c = cache();
    if (auto it = c.by_path.find(path); it != c.by_path.end()) return it->second;
    std::string file = c.resolver ? c.resolver(path) : path;
    std::optional<Image> image = Image::load(file);
    std::shared_ptr<Texture> texture;
    if (image) texture = create(std::move(*image));
    else Log::error(strfmt("Texture: cannot load '%s'; nothing is drawn for it.", path));
    c.by_path.emplace(path, texture);
    return texture;
}

void Texture::set_path_resolver(std::function<std::string(const std::string&)> resolver) {
    cache().resolver = std::move(resolver);
}

void Texture::clear_cache() { cache().by_path.clear(); }

void Texture::set_image(Image image) {
    _image = std::move(image);
    ++_version;
}

}  // namespace engine
