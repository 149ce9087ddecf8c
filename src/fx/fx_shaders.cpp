#include "src/fx/fx_shaders.hpp"

#include "engine/render/material.hpp"

namespace {

// A dark edge at rest; a hit reddens and deepens it, most on the side the blow came from
// (hurt_dir points from the source toward the hero, so the source lies along -hurt_dir).
constexpr const char* VIGNETTE_SOURCE = R"(
uniform float hurt;
uniform vec2 hurt_dir;
void fragment() {
    vec2 p = SCREEN_UV * 2.0 - 1.0;
    p.y = -p.y;   // the screen's y grows upward, the world's downward
    float edge = smoothstep(0.55, 1.45, length(p));
    float side = 0.0;
    if (dot(hurt_dir, hurt_dir) > 0.0) side = max(dot(normalize(p + vec2(0.0001)), -normalize(hurt_dir)), 0.0);
    float h = clamp(hurt, 0.0, 1.0);
    float dark = edge * 0.28;
    float red = edge * h * (0.55 + 0.45 * side);
    COLOR = vec4(mix(vec3(0.04, 0.02, 0.03), vec3(0.55, 0.06, 0.08), clamp(red * 1.6, 0.0, 1.0)),
                 clamp(dark + red * 0.75, 0.0, 0.85));
}
)";

constexpr const char* DESATURATE_SOURCE = R"(
uniform float amount;
void fragment() {
    vec3 under = texture(SCREEN_TEXTURE, SCREEN_UV).rgb;
    float grey = dot(under, vec3(0.299, 0.587, 0.114));
    vec3 cold = vec3(grey) * vec3(0.92, 0.95, 1.04);
    COLOR = vec4(mix(under, cold, clamp(amount, 0.0, 1.0)), 1.0);
}
)";

constexpr const char* HIT_FLASH_SOURCE = R"(
uniform float amount;
void fragment() {
    COLOR = vec4(mix(COLOR.rgb, vec3(1.0), clamp(amount, 0.0, 1.0)), COLOR.a);
}
)";

// Drained to a cold grey, the edge darkened by the breathing vignette, the whole picture
// breathing with the pulse, and on static frames snapped to a coarse pixel grid with a
// flicker of noise.
constexpr const char* MUSTER_DRAIN_SOURCE = R"(
uniform float amount;
uniform float vignette;
uniform float pulse;
uniform float static_px;
float noise(vec2 cell) { return fract(sin(dot(cell, vec2(12.9898, 78.233)) + TIME * 37.0) * 43758.5453); }
void fragment() {
    vec2 uv = SCREEN_UV;
    float grain = 0.0;
    if (static_px > 0.0) {
        vec2 px = SCREEN_PIXEL_SIZE * static_px * 2.0;
        uv = floor(uv / px) * px + px * 0.5;
        grain = (noise(floor(SCREEN_UV / px)) - 0.5) * 0.18;
    }
    vec3 under = texture(SCREEN_TEXTURE, uv).rgb;
    float grey = dot(under, vec3(0.299, 0.587, 0.114));
    vec3 drained = mix(under, vec3(grey) * vec3(0.9, 0.93, 1.05), clamp(amount, 0.0, 1.0));
    drained *= mix(1.0, pulse, clamp(amount, 0.0, 1.0));
    vec2 p = SCREEN_UV * 2.0 - 1.0;
    float edge = smoothstep(0.35, 1.4, length(p));
    drained *= 1.0 - clamp(vignette * 4.0 * edge, 0.0, 1.0);
    COLOR = vec4(clamp(drained + vec3(grain * amount), 0.0, 1.0), 1.0);
}
)";

const std::shared_ptr<engine::Shader>& once(const char* name, const char* source,
                                            std::shared_ptr<engine::Shader>& slot) {
    if (!slot) slot = engine::Shader::create(name, source);
    return slot;
}

}  // namespace

const std::shared_ptr<engine::Shader>& FxShaders::vignette() {
    static std::shared_ptr<engine::Shader> shader;
    return once(VIGNETTE, VIGNETTE_SOURCE, shader);
}

const std::shared_ptr<engine::Shader>& FxShaders::desaturate() {
    static std::shared_ptr<engine::Shader> shader;
    return once(DESATURATE, DESATURATE_SOURCE, shader);
}

const std::shared_ptr<engine::Shader>& FxShaders::hit_flash() {
    static std::shared_ptr<engine::Shader> shader;
    return once(HIT_FLASH, HIT_FLASH_SOURCE, shader);
}

const std::shared_ptr<engine::Shader>& FxShaders::muster_drain() {
    static std::shared_ptr<engine::Shader> shader;
    return once(MUSTER_DRAIN, MUSTER_DRAIN_SOURCE, shader);
}
