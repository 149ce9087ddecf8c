#include "tools/level_tool/level_batch.hpp"

#include "engine/io/json.hpp"
#include "tools/level_tool/level_rules.hpp"

namespace {

std::string where(const std::string& file, int line) { return line > 0 ? file + ":" + std::to_string(line) : file; }

// "n02" for ".../n02.lvl".
std::string stem_of(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.ends_with(".lvl")) name.resize(name.size() - 4);
    return name;
}

}  // namespace

LevelBatch::LevelBatch(LevelReferences refs) : _refs(std::move(refs)) {
    for (const std::string& f : _refs.faults) _faults.push_back(f);
}

void LevelBatch::report(const std::string& file, const LevelFault& fault) {
    _faults.push_back(where(file, fault.line) + ": " + fault.what);
}

void LevelBatch::add_source(const std::string& file, std::string_view text) {
    LevelSource::Compiled compiled = LevelSource::compile(text);
    if (!compiled.ok()) {
        for (const LevelFault& f : compiled.faults) report(file, f);
        return;
    }
    std::vector<LevelFault> faults;
    const std::string id = compiled.level.value("id", "");
    if (!id.empty() && id != stem_of(file))
        faults.push_back({compiled.lines.level,
                          "the level \"" + id + "\" is written in a source named \"" + stem_of(file) +
                              ".lvl\": name the one after the other"});
    add(file, compiled.level, compiled.lines, std::move(faults));
}

void LevelBatch::add_document(const std::string& file, const nlohmann::json& level) {
    add(file, level, SourceLines{}, {});
}

void LevelBatch::add(const std::string& file, const nlohmann::json& level, const SourceLines& lines,
                     std::vector<LevelFault> faults) {
    for (LevelFault& f : LevelRules::check(level, lines, _refs)) faults.push_back(std::move(f));
    const std::string id = level.value("id", "");
    for (const auto& [seen, at] : _ids)
        if (!id.empty() && seen == id)
            faults.push_back({lines.level, "a second level \"" + id + "\" (the first is " + at + ")"});
    _ids.push_back({id, where(file, lines.level)});
    for (const LevelFault& f : faults) report(file, f);
    if (faults.empty()) _levels.push_back({id, file, engine::Json::write_pretty(level)});
}
