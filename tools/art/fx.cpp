#include "tools/art/registry.hpp"
namespace art {
void register_fx(Registry&) {}
}
