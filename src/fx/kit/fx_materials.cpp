#include "src/fx/kit/fx_materials.hpp"

#include "engine/render/material.hpp"

// The engine keeps one shader-less additive material for the whole process; the effects
// share that one rather than making a second, so every additive item batches together.
const std::shared_ptr<engine::Material>& FxMaterials::additive() { return engine::Material::additive(); }
