/*
 * Holds an image with its size and version, and a process-wide cache of loaded files by path.
 * Pixels read from a file can be dropped and read again through _file; once they are replaced or
 * opened for editing, _file is cleared and release_pixels() keeps them.
 */
#include "engine/render/texture.hpp"

#include <optional>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/texture_release.hpp"

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<Texture>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> by_path;
    return by_path;
}
}  // namespace

// _image is declared before _width and _height, so it is filled before they read it.
Texture::Texture(Image image) : _image(std::move(image)), _width(_image.width()), _height(_image.height()) {}

Texture::~Texture() {
    if (_gpu.name) texture_release::push(_gpu.device, _gpu.name);
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) return it->second;
    std::string file = (!path.empty() && path[0] == '/') ? path : Paths::data_path(path);
    std::optional<Image> image = Image::load(file);
    std::shared_ptr<Texture> texture;
    if (image) {
        texture = create(std::move(*image));
        texture->_file = file;
    } else
        Log::error(strfmt("Texture: cannot load '%s'; nothing is drawn for it.", path));
    // A failed load is cached as null too, so the file is not tried again until clear_cache().
    c.emplace(path, texture);
    return texture;
}

void Texture::clear_cache() { cache().clear(); }

void Texture::set_image(Image image) {
    _image = std::move(image);
    _width = _image.width();
    _height = _image.height();
    _file.clear();
    _released = false;
    ++_version;
}

const Image& Texture::image() const {
    if (_released) {
        // Cleared first, so a failed read is not repeated on the next call.
        _released = false;
        std::optional<Image> again = Image::load(_file);
        if (again && again->width() == _width && again->height() == _height) {
            _image = std::move(*again);
        } else {
            // The file changed or went away since: the texture keeps its size, transparent.
            Log::error(strfmt("Texture: cannot read '%s' again; it is drawn blank.", _file));
            _image = Image(_width, _height);
        }
    }
    return _image;
}

Image& Texture::edit_image() {
    // Reads released pixels back while _file still names their source.
    image();
    _file.clear();
    return _image;
}

void Texture::release_pixels() const {
    if (_file.empty() || _released) return;
    _image = Image();
    _released = true;
}

}  // namespace engine
