#include "tools/art/registry.hpp"
namespace art {
void register_props(Registry&) {}
}
