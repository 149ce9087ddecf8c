#include "services/services.hpp"

#include "engine/audio/tree_audio.hpp"
#include "engine/core/os.hpp"
#include "engine/input/input.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/translation_server.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/game_input.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"

namespace {

template <typename T>
void uninstall(std::unique_ptr<T>& service) {
    if (ServiceSlot<T>::get() == service.get()) ServiceSlot<T>::install(nullptr);
    service.reset();
}

}  // namespace

Services::Services(engine::SceneTree* tree) {
    _events = std::make_unique<Events>();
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
        auto director = std::make_unique<AudioDirector>(tree->ext<engine::TreeAudio>().mixer());
        AudioDirector* installed = tree->root()->add_child(std::move(director));
        _audio_director = installed;
        ServiceSlot<AudioDirector>::install(installed);
    }

    if (tree) {
        _game_input = std::make_unique<GameInput>(engine::Input::of(*tree).map());
        ServiceSlot<GameInput>::install(_game_input.get());
    }
}

AudioDirector* Services::audio_director() const { return _audio_director.get(); }

Services::~Services() {
    uninstall(_game_input);
    if (AudioDirector* director = _audio_director.get()) {
        // Its end stops every sound and, with --cue-log, prints the cue report.
        if (ServiceSlot<AudioDirector>::get() == director) ServiceSlot<AudioDirector>::install(nullptr);
        if (director->parent()) director->parent()->remove_child(director).reset();
    }
    uninstall(_save_service);
    uninstall(_game_state);
    uninstall(_events);
}
