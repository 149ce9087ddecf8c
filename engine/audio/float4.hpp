#pragma once
// Four floats in one register (SSE on x86, NEON on ARM) through the compiler's vector types,
// for the mixer's inner loops. Loads and stores take any float address.
#include <cstring>

namespace engine {

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

inline Float4 abs4(Float4 v) { return v < 0.0f ? -v : v; }
inline Float4 max4(Float4 a, Float4 b) { return a > b ? a : b; }

}  // namespace engine
