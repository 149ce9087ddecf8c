/*
 * Builds the global services in dependency order and takes them down in reverse. Services held by
 * unique_ptr are put in their slot straight after creation; the ones that are scene nodes go under
 * the tree's root, which owns them, while Services keeps a Ref. Without a tree the node services
 * and the input service are skipped, and the teardown copes with the empty members.
 */
#include "services/services.hpp"

#include "engine/audio/tree_audio.hpp"
#include "engine/core/os.hpp"
#include "engine/input/input.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/translation_server.hpp"
#include "services/app_update_service.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/level_update_service.hpp"
#include "services/save_service.hpp"

namespace {

template <typename T>
void uninstall(std::unique_ptr<T>& service) {
    // If another instance was installed over this one, the slot belongs to that one and is left
    // alone. The slot is cleared before the object is destroyed, so a destructor that asks for its
    // own instance finds null, not a half-destroyed object.
    if (ServiceSlot<T>::get() == service.get()) ServiceSlot<T>::install(nullptr);
    service.reset();
}

// A service that is a node under the tree's root: added there and installed.
template <typename T>
engine::Ref<T> install_under(engine::SceneTree& tree, std::unique_ptr<T> service) {
    // The root takes ownership and hands back a plain pointer. The slot is filled afterwards, so
    // code that runs inside add_child() still sees the slot's earlier content.
    T* installed = tree.root()->add_child(std::move(service));
    ServiceSlot<T>::install(installed);
    return installed;
}

// Takes a tree-owned service out of its slot and out of the tree (its end runs now).
template <typename T>
void uninstall_node(engine::Ref<T>& service) {
    T* node = service.get();
    if (!node) return;
    if (ServiceSlot<T>::get() == node) ServiceSlot<T>::install(nullptr);
    if (node->parent()) node->parent()->remove_child(node).reset();
    service.reset();
}

}  // namespace

Services::Services(engine::SceneTree* tree) {
    _events = std::make_unique<Events>();
    // Installed before start(), so the bus can be reached through its slot while it starts.
    ServiceSlot<Events>::install(_events.get());
    Events::Startup startup;
    startup.data_dir = engine::Paths::data_dir();
    startup.user_args = engine::Os::user_args();
    startup.debug_build = engine::Os::is_debug_build();
    startup.add_catalogue = [](const std::string& path) {
        return engine::TranslationServer::instance().add_catalogue_file(path);
    };
    startup.set_locale = [](const std::string& code) { engine::TranslationServer::instance().set_locale(code); };
    _events->start(startup);

    _game_state = std::make_unique<GameState>();
    ServiceSlot<GameState>::install(_game_state.get());

    _save_service = std::make_unique<SaveService>();
    ServiceSlot<SaveService>::install(_save_service.get());
    if (tree) _save_service->attach(*tree);

    if (tree) {
        _audio_director = install_under(*tree, std::make_unique<AudioDirector>(tree->ext<engine::TreeAudio>().mixer()));
    }

    if (tree) {
        _game_input = std::make_unique<GameInput>(engine::Input::of(*tree).map());
        ServiceSlot<GameInput>::install(_game_input.get());
    }

    if (tree) {
        _app_update_service = install_under(*tree, std::make_unique<AppUpdateService>());
        _level_update_service = install_under(*tree, std::make_unique<LevelUpdateService>());
    }
}

AudioDirector* Services::audio_director() const { return _audio_director.get(); }
AppUpdateService* Services::app_update_service() const { return _app_update_service.get(); }
LevelUpdateService* Services::level_update_service() const { return _level_update_service.get(); }

Services::~Services() {
    // Reverse order of creation, so a service can still use the ones made before it while it ends.
    // Without a tree the Refs are empty and uninstall_node() returns at once; for a null
    // _game_input, uninstall() at most writes null over null.
    uninstall_node(_level_update_service);
    uninstall_node(_app_update_service);
    uninstall(_game_input);
    uninstall_node(_audio_director);  // its end stops every sound and, with --cue-log, prints the cue report
    uninstall(_save_service);
    uninstall(_game_state);
    uninstall(_events);
}
