/*
 * Gives each shader a number and notes which built-ins its source mentions, and keeps a material's
 * uniforms as a short list searched by name.
 */
#include "engine/render/material.hpp"

#include "engine/render/texture.hpp"

namespace engine {

namespace {
// Starts at 1, so no shader gets the id 0.
uint64_t g_next_shader_id = 1;
}

Shader::Shader(std::string name, std::string fragment_source)
    : _name(std::move(name)), _source(std::move(fragment_source)), _id(g_next_shader_id++) {
    // Plain text searches: a mention anywhere in the source sets the flag.
    _reads_screen = _source.find("SCREEN_TEXTURE") != std::string::npos;
    _reads_time = _source.find("TIME") != std::string::npos;
}

const std::shared_ptr<Material>& Material::additive() {
    // Built on the first call; a change made through it reaches every user.
    static const std::shared_ptr<Material> shared = [] {
        auto m = std::make_shared<Material>();
        m->set_blend_mode(BlendMode::ADD);
        return m;
    }();
    return shared;
}

void Material::set_uniform(const std::string& name, UniformValue value) {
    // Counts even when the value set is the same as before.
    ++_version;
    for (auto& [n, v] : _uniforms)
        if (n == name) {
            v = std::move(value);
            return;
        }
    _uniforms.emplace_back(name, std::move(value));
}

const UniformValue* Material::uniform(const std::string& name) const {
    for (const auto& [n, v] : _uniforms)
        if (n == name) return &v;
    return nullptr;
}

float Material::uniform_float(const std::string& name, float fallback) const {
    const UniformValue* v = uniform(name);
    if (v)
        if (const float* f = std::get_if<float>(v)) return *f;
    return fallback;
}

}  // namespace engine
