#pragma once
// FxMaterials: the one additive material every additive burst, strip and glow shares.
// Made on the first call and kept for the process. Static only.
#include <memory>

namespace engine {
class Material;
}

class FxMaterials {
public:
    // The shared additive material; every caller gets the same object.
    static const std::shared_ptr<engine::Material>& additive();
};
