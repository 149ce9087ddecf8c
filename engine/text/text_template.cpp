/*
 * Walks the template once, byte by byte, and takes arguments in order through a running index.
 */
#include "engine/text/text_template.hpp"

namespace engine {

std::string fill_template(std::string_view tmpl, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(tmpl.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        // A '%' at the very end or before any other character is copied as it stands, so "5% off"
        // stays "5% off".
        if (c == '%' && i + 1 < tmpl.size()) {
            char k = tmpl[i + 1];
            if (k == 's' || k == 'd') {
                if (next < args.size()) out += args[next];
                ++next;
                ++i;
                continue;
            }
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine
