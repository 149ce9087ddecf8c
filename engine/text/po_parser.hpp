#pragma once
// PoParser: gettext PO syntax into a Catalogue. Accepted: comments ("#", "#.", "#:", "#|",
// obsolete "#~"), flags ("#, fuzzy": the entry is left untranslated), msgctxt, msgid,
// msgid_plural, msgstr and msgstr[N] (the first form is kept), strings continued on following
// lines, and the C escapes \n \t \r \" \\ \' \? \a \b \f \v, octal \ooo and hex \xhh.
// Refused, with the line: text outside those forms, an unterminated string, an unknown escape,
// a msgid without msgstr, a msgstr without msgid, a repeated msgid, bytes that are not UTF-8.
#include <string_view>

#include "engine/core/result.hpp"
#include "engine/text/catalogue.hpp"

namespace engine {

class PoParser {
public:
    // The error's message is the reason alone ("a msgid without msgstr"); its position holds
    // the 1-based line.
    static Result<Catalogue> parse(std::string_view bytes);
};

}  // namespace engine
