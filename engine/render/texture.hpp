#pragma once
// Texture: an image the GL device can draw. It keeps its pixels in memory and is uploaded by
// the device before the first draw that uses it, and again after every change, so textures
// can be made and changed without a GL context (headless logic tests build sprites freely).
// A texture changed every frame at the same size is updated in place: keep that path cheap.
// A texture read from a file (load) lets its pixels go once the device has them, and reads
// the file again when they are asked for (image(), edit_image(), another device).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace engine {

class Texture {
public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> create(Image image) { return std::make_shared<Texture>(std::move(image)); }
    // A PNG by path, cached by path for the process: the same path gives the same texture.
    // A relative path ("assets/sprites/fx/chip_ember.png") is read from the packaged data
    // folder. A file that cannot be read is reported once and answers null from then on.
    static std::shared_ptr<Texture> load(const std::string& path);
    static void clear_cache();

    int width() const { return _width; }
    int height() const { return _height; }
    Vector2 size() const { return {float(width()), float(height())}; }
    const Image& image() const;
    // New pixels (any size); drawn from the next frame on.
    void set_image(Image image);
    // Changes pixels in place; call mark_changed() afterwards. The pixels are the texture's
    // own from then on, no longer the file's.
    Image& edit_image();
    void mark_changed() { ++_version; }
    uint64_t version() const { return _version; }
    // Lets the pixels go when the file still holds them (the device, once they are uploaded).
    void release_pixels() const;
    bool holds_pixels() const { return !_released; }

    // The device's handle for this texture (only the GL device reads or writes these).
    struct GpuState {
        uint32_t name = 0;
        uint64_t device = 0;   // which device made `name`
        uint64_t version = 0;  // the pixels `name` holds
        int width = 0, height = 0;
        bool opaque = false;  // no pixel of `version` is transparent
    };
    GpuState& gpu() const { return _gpu; }

private:
    mutable Image _image;
    int _width = 0, _height = 0;
    std::string _file;  // where the pixels can be read again; empty when they are only here
    mutable bool _released = false;
    uint64_t _version = 1;
    mutable GpuState _gpu;
};

}  // namespace engine
