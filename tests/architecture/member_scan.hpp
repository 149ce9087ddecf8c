#pragma once
// One class, one room: the classes whose member functions a .cpp file defines, read from its
// text, and the classes whose definitions are spread over more than one .cpp file.
//
// The scan reads C++ as far as the rule needs: comments, string and character literals (raw
// strings too) and preprocessor lines are blanked; a definition is a `Qualified::name(...)`
// head opening a body (or `= default` / `= delete`) at namespace scope, outside every class,
// function and initialiser. A class is named by the namespaces around the definition and the
// qualifier written before the member, so two programs' `Rng`s in their own namespaces stay
// apart; `std::` specialisations are the library's, not ours.
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace member_scan {

inline bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text with comments, literals and preprocessor lines turned to spaces (line breaks kept).
inline std::string code_only(const std::string& text) {
    std::string out = text;
    const size_t n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool line_start = true;
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '\n') {
            line_start = true;
            ++i;
            continue;
        }
        if (line_start && c == '#') {  // to the end of the line, continuations included
            size_t j = i;
            while (j < n && !(text[j] == '\n' && text[j - 1] != '\\')) ++j;
            blank(i, j);
            i = j;
            continue;
        }
        if (c != ' ' && c != '\t') line_start = false;
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            size_t j = text.find('\n', i);
            if (j == std::string::npos) j = n;
            blank(i, j);
            i = j;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t j = text.find("*/", i + 2);
            j = j == std::string::npos ? n : j + 2;
            blank(i, j);
            i = j;
        } else if (c == '"') {
            size_t w = i;  // the word just before the quote: R, u8R, LR... open a raw string
            while (w > 0 && is_word_char(text[w - 1])) --w;
            const std::string prefix = text.substr(w, i - w);
            size_t j = i + 1;
            if (prefix == "R" || prefix == "u8R" || prefix == "LR" || prefix == "uR" || prefix == "UR") {
                const size_t open = text.find('(', j);
                const std::string close = ")" + text.substr(j, open == std::string::npos ? 0 : open - j) + "\"";
                const size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
                j = end == std::string::npos ? n : end + close.size();
            } else {
                while (j < n && text[j] != '"' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
                j = std::min(j + 1, n);
            }
            blank(i, j);
            i = j;
        } else if (c == '\'') {
            size_t w = i;  // a quote inside a number (1'000) separates digits
            while (w > 0 && is_word_char(text[w - 1])) --w;
            if (w < i && text[w] >= '0' && text[w] <= '9') {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < n && text[j] != '\'' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, n);
            blank(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// The class a head defines a member of ("Foo" for "void Foo::bar"), or "" when the head defines
// no member (a free function, a lambda, a class, a variable).
inline std::string class_of_head(const std::string& head) {
    const size_t paren = head.find('(');
    if (paren == std::string::npos) return "";
    // Template arguments nest one deep: `Map<Key<T>>::`.
    static const std::string args = R"re(<[^;{}()<>]*(?:<[^;{}()<>]*>[^;{}()<>]*)*>)re";
    static const std::regex member(R"re(((?:[A-Za-z_]\w*\s*(?:)re" + args +
                                   R"re()?\s*::\s*)+)(~?\s*[A-Za-z_]\w*|operator\b[^;{}]*)\s*$)re");
    const std::string before = head.substr(0, paren);
    std::smatch m;
    // An initialiser at namespace scope (`auto x = Foo::make(1) + Bar{2}`) is no definition.
    if (!std::regex_search(before, m, member) || m.prefix().str().find('=') != std::string::npos) return "";
    // The qualifier without template arguments or spaces: "Tweener<T> ::" is "Tweener".
    static const std::regex arguments(args + R"re(|\s+)re");
    std::string qualifier = std::regex_replace(m[1].str(), arguments, "");
    qualifier.resize(qualifier.size() - 2);  // the last "::"
    if (qualifier == "std" || qualifier.starts_with("std::")) return "";
    return qualifier;
}

// The classes whose members the file defines (`file` names its anonymous namespaces).
inline std::set<std::string> classes_defined_in(const std::string& text, const std::string& file) {
    static const std::regex namespace_head(R"re(^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*$|^\s*extern\s*$)re");
    static const std::regex deleted_or_default(R"re(\)[^;{}]*=\s*(?:default|delete)\s*$)re");
    const std::string code = code_only(text);
    std::set<std::string> out;
    std::vector<std::string> scopes;  // one entry a brace; a namespace's name, or "{" for a block
    size_t blocks = 0;                // the blocks among them
    int parens = 0;
    std::string head;  // the text since the last ; { or } at namespace scope
    auto record = [&] {
        const std::string qualifier = class_of_head(head);
        if (qualifier.empty()) return;
        std::string name;
        for (const std::string& s : scopes)
            if (!s.empty()) name += s + "::";
        out.insert(name + qualifier);
    };
    for (const char c : code) {
        const bool at_namespace_scope = blocks == 0;
        if (c == '{') {
            std::smatch m;
            if (!at_namespace_scope || parens > 0) {
                // Inside a body, or a braced argument in a head (`: _a(Bar{1}) {`), which goes on after it.
                scopes.push_back("{");
                ++blocks;
                continue;
            }
            if (std::regex_search(head, m, namespace_head)) {
                if (!m[1].matched)
                    scopes.push_back("");  // extern "C" adds no name
                else if (m[1].length() == 0)
                    scopes.push_back("(anonymous in " + file + ")");
                else
                    scopes.push_back(m[1].str());
            } else {
                record();
                scopes.push_back("{");
                ++blocks;
            }
            head.clear();
        } else if (c == '}') {
            if (scopes.empty()) continue;
            const bool block = scopes.back() == "{";
            scopes.pop_back();
            if (block) --blocks;
            // Back at namespace scope after a body or a namespace: a new head starts, unless the
            // brace closed an argument inside a head.
            if (blocks == 0 && (!block || parens == 0)) head.clear();
        } else if (at_namespace_scope) {
            if (c == '(') ++parens;
            if (c == ')') --parens;
            if (c == ';' && parens == 0) {
                if (std::regex_search(head, deleted_or_default)) record();
                head.clear();
            } else {
                head += c;
            }
        }
    }
    return out;
}

// "<class>: members defined in <a.cpp>, <b.cpp>" for every class whose member definitions are
// spread over more than one .cpp file among `files` (path → text; other files are skipped).
inline std::vector<std::string> spread_classes(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::set<std::string>> rooms;
    for (const auto& [path, text] : files)
        if (path.ends_with(".cpp"))
            for (const std::string& name : classes_defined_in(text, path)) rooms[name].insert(path);
    std::vector<std::string> out;
    for (const auto& [name, paths] : rooms) {
        if (paths.size() < 2) continue;
        std::string line = name + ": members defined in";
        const char* sep = " ";
        for (const std::string& p : paths) {
            line += sep + p;
            sep = ", ";
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace member_scan
