#pragma once
// Shader and Material: how an item is coloured beyond texture x modulate.
//
// A shader is a fragment snippet with one function, `void fragment()`, that may read and
// rewrite `COLOR` (the texel times the item's colour) using `UV`, `TEXTURE`, `SCREEN_UV`,
// `SCREEN_TEXTURE` (what is already drawn under the item), `SCREEN_PIXEL_SIZE`, `TIME`
// (seconds) and its own `uniform`s. The snippet is GLSL ES 3.0 / GLSL 3.30 common ground:
// the device prepends the version header and the prelude.
//
// A material is a shader plus named uniform values (float, vec2, vec4, texture) and,
// optionally, its own blend mode, which wins over the item's.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Texture;

class Shader {
public:
    Shader(std::string name, std::string fragment_source);
    static std::shared_ptr<Shader> create(std::string name, std::string fragment_source) {
        return std::make_shared<Shader>(std::move(name), std::move(fragment_source));
    }

    // The name it is known by in log lines ("src/fx/muster_drain").
    const std::string& name() const { return _name; }
    const std::string& source() const { return _source; }
    // Whether it samples what is already drawn: the device then copies the screen before
    // each of its draws.
    bool reads_screen() const { return _reads_screen; }
    // Whether it reads TIME: then it changes every frame by itself.
    bool reads_time() const { return _reads_time; }
    uint64_t id() const { return _id; }

private:
    std::string _name;
    std::string _source;
    bool _reads_screen = false;
    bool _reads_time = false;
    uint64_t _id = 0;
};

using UniformValue = std::variant<float, Vector2, Color, std::shared_ptr<Texture>>;

class Material {
public:
    Material() = default;
    explicit Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {}
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader = nullptr) {
        return std::make_shared<Material>(std::move(shader));
    }
    // One material with additive blending and no shader, shared by every caller.
    static const std::shared_ptr<Material>& additive();

    const std::shared_ptr<Shader>& shader() const { return _shader; }
    void set_shader(std::shared_ptr<Shader> shader) {
        _shader = std::move(shader);
        ++_version;
    }

    std::optional<BlendMode> blend_mode() const { return _blend; }
    void set_blend_mode(std::optional<BlendMode> blend) {
        _blend = blend;
        ++_version;
    }
    // Counts every change (shader, blend, uniform): a frame drawn with it may look different.
    uint64_t version() const { return _version; }

    // Values are kept by name and sent before each draw with this material; a name the shader
    // does not declare is ignored.
    void set_uniform(const std::string& name, UniformValue value);
    const UniformValue* uniform(const std::string& name) const;
    // The float under `name`, or `fallback` when unset or of another type.
    float uniform_float(const std::string& name, float fallback = 0.0f) const;
    const std::vector<std::pair<std::string, UniformValue>>& uniforms() const { return _uniforms; }

private:
    std::shared_ptr<Shader> _shader;
    std::optional<BlendMode> _blend;
    std::vector<std::pair<std::string, UniformValue>> _uniforms;
    uint64_t _version = 0;
};

}  // namespace engine
