/*
 * Answers where things sit within the visible area and reruns layout code when that area changes.
 * The position helpers all derive from size(), which falls back to the design canvas when no
 * viewport is found. follow() keeps its registrations in a LayoutWatch attached to the element's
 * tree; an element still outside a tree is laid out at once and goes through follow() again on
 * entering one.
 */
#include "src/ui/lib/ui_layout.hpp"

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/viewport.hpp"

namespace {

// Per tree: the relayouts registered, by element and tag.
class LayoutWatch {
public:
    explicit LayoutWatch(engine::SceneTree& tree) : _tree(tree) {}

    // True when (element, tag) was not registered before; connects it then.
    bool add(engine::Node* element, const std::string& tag, std::function<void()> relayout) {
        // Entries of dead elements are dropped on each registration, so the map does not keep
        // growing as screens come and go.
        for (auto it = _known.begin(); it != _known.end();)
            it = engine::Object::is_alive(it->first.first) ? std::next(it) : _known.erase(it);
        auto key = std::make_pair(element->object_id(), tag);
        if (auto it = _known.find(key); it != _known.end()) return false;
        // The map gets a copy because the connection below takes the original.
        _known.emplace(key, relayout);
        _tree.ext<engine::Viewport>().size_changed.connect(element, std::move(relayout));
        return true;
    }
    const std::function<void()>& find(engine::Node* element, const std::string& tag) const {
        return _known.at({element->object_id(), tag});
    }

private:
    engine::SceneTree& _tree;
    // Keyed by object id, not pointer, so a dead element is recognised without touching it.
    std::map<std::pair<engine::ObjectId, std::string>, std::function<void()>> _known;
};

}  // namespace

engine::Vector2 UiLayout::size(const engine::Node* element) {
    if (!element || !element->tree()) return BASE;
    const engine::Viewport* vp = element->tree()->find_ext<engine::Viewport>();
    return vp ? vp->visible_size() : BASE;
}

float UiLayout::centre_x(const engine::Node* element) { return std::round(size(element).x / 2.0f); }
float UiLayout::centre_y(const engine::Node* element) { return std::round(size(element).y / 2.0f); }
float UiLayout::right(const engine::Node* element, float inset) { return std::round(size(element).x - inset); }
float UiLayout::bottom(const engine::Node* element, float inset) { return std::round(size(element).y - inset); }
// Both steps round: on a 480 px wide area a width of 101 gives 240 - 50.5 = 189.5, hence 190.
float UiLayout::centred_x(const engine::Node* element, float width) {
    return std::round(centre_x(element) - width / 2.0f);
}

void UiLayout::pin(engine::Node* /*element*/) {}

void UiLayout::follow(engine::Node* element, std::function<void()> relayout, std::string_view tag) {
    if (!element) return;
    if (!element->tree()) {
        // Not on screen yet: lay out against the design canvas now and register on entry.
        relayout();
        engine::Ref<engine::Node> ref(element);
        // The tag is copied into a string since the view may not outlive this call.
        element->tree_entered.connect(element, [ref, relayout, t = std::string(tag)] {
            if (engine::Node* e = ref.get()) follow(e, relayout, t);
        });
        return;
    }
    LayoutWatch& watch = element->tree()->ext<LayoutWatch>();
    const std::string key(tag);
    watch.add(element, key, std::move(relayout));
    // The stored function is run, since relayout has been moved from by now.
    watch.find(element, key)();
}
