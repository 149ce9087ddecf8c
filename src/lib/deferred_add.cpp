#include "src/lib/deferred_add.hpp"

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"

engine::Node* add_child_at_frame_end(engine::Node* parent, std::unique_ptr<engine::Node> child) {
    if (!parent || !child) return nullptr;
    engine::Node* raw = child.get();
    engine::SceneTree* tree = parent->tree();
    if (!tree) {
        parent->add_child(std::move(child));
        return raw;
    }
    // The holder frees the child if the call is dropped or finds nowhere to put it.
    auto holder = std::make_shared<std::unique_ptr<engine::Node>>(std::move(child));
    engine::Ref<engine::Node> to(parent);
    tree->call_deferred([to, holder] {
        engine::Node* p = to.get();
        if (!p || !*holder || (*holder)->is_queued_for_deletion()) return;
        p->add_child(std::move(*holder));
    });
    return raw;
}
