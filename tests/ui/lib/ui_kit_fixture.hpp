#pragma once
// The smallest world the UI kit needs in a test: a fresh per-user folder, its own translation
// server and user arguments, every process-wide answer of the kit forgotten before and after,
// and optionally a sound director whose buses the options drive.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/tree_audio.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/paths.hpp"
#include "engine/text/translation_server.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/service_slot.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "support/temp_dir.hpp"

namespace ui_kit_test {

inline void forget_kit() {
    UiSettings::reset_for_tests();
    UiI18n::reset_for_tests();
    UiQa::reset_for_tests();
    TouchEnv::reset_for_tests();
}

class Kit {
public:
    explicit Kit(std::vector<std::string> user_args = {})
        : _previous_user_dir(engine::Paths::user_dir()), _previous_args(engine::Os::user_args()) {
        engine::Paths::set_user_dir(_dir.path());
        engine::Os::set_user_args(std::move(user_args));
        engine::TranslationServer::install(&translations);
        forget_kit();
    }
    ~Kit() {
        forget_kit();
        engine::TranslationServer::install(nullptr);
        engine::Os::set_user_args(_previous_args);
        engine::Paths::set_user_dir(_previous_user_dir);
    }
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    std::string settings_path() const { return _dir.file(UiSettings::FILE_NAME); }
    void write_settings(const std::string& text) const { std::ofstream(settings_path(), std::ios::binary) << text; }
    std::string read_settings() const {
        std::ifstream in(settings_path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string& user_dir() const { return _dir.path(); }

    engine::TranslationServer translations;

private:
    test_support::TempDir _dir;
    std::string _previous_user_dir;
    std::vector<std::string> _previous_args;
};

// A sound director under a test tree, installed as the service while it lives.
class Sound {
public:
    Sound() {
        _director = tree.root()->add_child(std::make_unique<AudioDirector>(tree.ext<engine::TreeAudio>().mixer()));
        _previous = ServiceSlot<AudioDirector>::get();
        ServiceSlot<AudioDirector>::install(_director);
    }
    ~Sound() { ServiceSlot<AudioDirector>::install(_previous); }
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    AudioDirector& director() const { return *_director; }

    ScopedService<Events> events;
    engine::SceneTree tree;

private:
    AudioDirector* _director = nullptr;
    AudioDirector* _previous = nullptr;
};

}  // namespace ui_kit_test
