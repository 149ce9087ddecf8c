/*
 * Matches the locale by prefix, so "fa_IR" also gives "fa".
 */
#include "src/lib/game_locale.hpp"

#include "engine/text/translation_server.hpp"

std::string GameLocale::code() {
    return engine::TranslationServer::instance().locale().starts_with("fa") ? "fa" : "en";
}
