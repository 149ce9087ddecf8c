/*
 * Keeps one process-wide table of installers by name, filled by register_component and read by
 * find; it stores plain pointers, so an owner must register null under the name before destroying
 * its component.
 */
#include "src/net/android_installer.hpp"

#include <map>

namespace {

std::map<std::string, AndroidInstaller*, std::less<>>& components() {
    static std::map<std::string, AndroidInstaller*, std::less<>> registered;
    return registered;
}

}  // namespace

AndroidInstaller* AndroidInstaller::find(std::string_view name) {
    auto it = components().find(name);
    return it == components().end() ? nullptr : it->second;
}

void AndroidInstaller::register_component(std::string_view name, AndroidInstaller* component) {
    if (component)
        components()[std::string(name)] = component;
    else if (auto it = components().find(name); it != components().end())
        components().erase(it);
}
