#pragma once
// GL texture names of destroyed textures, waiting for their device to delete them at its next
// frame (a texture may die anywhere; GL calls happen only in the device). Private to
// engine/render.
#include <cstdint>
#include <vector>

namespace engine::texture_release {

void push(uint64_t device, uint32_t name);
// Takes out the names that belong to `device`.
std::vector<uint32_t> take(uint64_t device);
// Forgets every name of a device that is gone (its context took them with it).
void forget(uint64_t device);

}  // namespace engine::texture_release
