#pragma once
// QaScreen: which QA screen the command line asks for, if any. The screens and their
// demonstrations live in the UI kit (UiQa); this is only the name, so that services below the
// UI (the save, the settings) can hold their writes while a QA screen is shown. Static; the
// arguments are read once per process.
//
// A QA screen is honoured in debug builds only: the writes it holds would silently throw away a
// player's progress in a release build, which ignores it with one warning line.
#include <string>
#include <string_view>
#include <vector>

class QaScreen {
public:
    // QA screen names; each is requested with "--qa-screen=<name>", some also by a switch of
    // their own (OWN_SWITCHES).
    static constexpr std::string_view PAUSE = "pause";
    static constexpr std::string_view SETTINGS = "settings";
    static constexpr std::string_view RESULTS = "results";
    static constexpr std::string_view DEFEAT = "defeat";
    static constexpr std::string_view AIM = "aim";
    static constexpr std::string_view ARENA = "arena";
    static constexpr std::string_view PROMO = "promo";
    static constexpr std::string_view MAP = "map";
    static constexpr std::string_view TREE = "tree";
    static constexpr std::string_view PERKS = "perks";
    static constexpr std::string_view FREED = "freed";
    static constexpr std::string_view KHALAT = "khalat";

    static constexpr std::string_view SCREEN_ARG = "--qa-screen=";
    struct OwnSwitch {
        std::string_view flag;
        std::string_view screen;
    };
    static constexpr OwnSwitch OWN_SWITCHES[] = {
        {"--qa-pause", PAUSE}, {"--qc-pause", PAUSE}, {"--qa-map", MAP},       {"--qa-tree", TREE},
        {"--qa-perks", PERKS}, {"--qa-freed", FREED}, {"--qa-khalat", KHALAT},
    };

    // The requested QA screen, "" for none. The first call reads the user arguments in order,
    // each switch setting the name (the last one wins; "--qa-screen=" with nothing after it
    // requests none); later calls answer the same. Always "" in a release build.
    static const std::string& name();

    // The rule on a given argument list, whatever the build: the name the switches request.
    static std::string requested(const std::vector<std::string>& args);

    // Forgets what was read, so the next name() reads the arguments again (tests).
    static void reset_for_tests();
};
