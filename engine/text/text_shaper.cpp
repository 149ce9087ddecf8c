/*
 * Turns UTF-8 text into lines of positioned glyphs and keeps the results in a cache. layout()
 * looks a request up and on a miss calls layout_uncached(), which collects the font chain, decodes
 * the text and gives each paragraph to one ParagraphShaper. That class finds a level, font and
 * script per character, groups the characters into runs, shapes the runs once, and only then
 * breaks lines, because breaking needs the shaped advances. Indices inside it count code points
 * from the paragraph's start; the offsets table turns them into byte offsets for the output.
 */
#include "engine/text/text_shaper.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/text/utf8.hpp"

namespace engine {

namespace {

// The characters a line may break after. A no-break space (U+00A0) is not among them, so it holds
// its neighbours together.
bool is_break_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B; }

// Positions arrive in 1/64 px: 100 is 1.56 px and becomes 2. Halves round away from zero.
int round_26_6(hb_position_t v) { return static_cast<int>(std::lround(v / 64.0)); }

// Characters that never choose a font themselves: they go with their neighbour, so a space or
// a joiner inside a Persian word stays in the word's font and HarfBuzz sees the word whole.
bool follows_neighbour(hb_unicode_funcs_t* uf, char32_t c) {
    switch (hb_unicode_general_category(uf, c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
            return true;
        default:
            return false;
    }
}

// Common and inherited characters, such as digits, punctuation and many marks, have no script of
// their own to shape with.
bool is_real_script(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

// A stretch of one level, font and script, shaped once for the whole paragraph; lines later take
// parts of it by cluster.
struct Run {
    uint32_t start = 0, end = 0;  // code point indices in the paragraph
    int level = 0;
    uint16_t font = 0;
    hb_script_t script = HB_SCRIPT_LATIN;
    std::vector<ShapedGlyph> glyphs;  // HarfBuzz's visual order for the run; cluster = cp index
};

// A piece of a run shown on one line, at a resolved level.
struct Item {
    // Points into _runs, which must not change while the items are in use.
    const Run* run;
    uint32_t start, end;
    int level;
};

// Shapes paragraphs one after another with the same font chain, size and direction. The
// per-character vectors and _runs are rebuilt for each paragraph that is not empty, so nothing
// carries over from the one before.
class ParagraphShaper {
public:
    ParagraphShaper(const std::vector<const Font*>& chain, int px, TextDirection direction)
        : _chain(chain), _px(px), _direction(direction) {}

    // Appends the lines of one paragraph to `out`. `offsets` needs n + 1 elements, because the end
    // of the last line reads offsets[n].
    void shape(const char32_t* cps, uint32_t n, const uint32_t* offsets, int wrap, TextLayout& out) {
        _cps = cps;
        _n = n;
        if (n == 0) {
            // An empty paragraph still yields a line, so a blank line in the text takes up height.
            ShapedLine line;
            line.start = line.end = offsets[0];
            finish_line(line, {}, out);
            return;
        }
        // The order matters: make_runs compares the levels, fonts and scripts, and break_lines
        // reads the advances of the shaped runs.
        resolve_levels();
        resolve_fonts_and_scripts();
        make_runs();
        for (Run& r : _runs) shape_run(r);
        for (auto [ls, le] : break_lines(wrap)) {
            ShapedLine line;
            line.start = offsets[ls];
            // The byte range includes the spaces dropped below, so the ranges of a paragraph's
            // lines join without gaps.
            line.end = offsets[le];
            line.rtl = _rtl;
            // The last line keeps its trailing spaces, and their width counts.
            bool last = le == n;
            uint32_t visible_end = le;
            if (!last)
                while (visible_end > ls && is_break_space(cps[visible_end - 1])) --visible_end;
            std::vector<uint16_t> fonts_used;
            emit_line(ls, visible_end, offsets, line, fonts_used);
            finish_line(line, fonts_used, out);
        }
    }

private:
    void resolve_levels() {
        std::vector<FriBidiCharType> types(_n);
        std::vector<FriBidiBracketType> brackets(_n);
        _levels.assign(_n, 0);
        const auto* str = reinterpret_cast<const FriBidiChar*>(_cps);
        fribidi_get_bidi_types(str, static_cast<FriBidiStrIndex>(_n), types.data());
        fribidi_get_bracket_types(str, static_cast<FriBidiStrIndex>(_n), types.data(), brackets.data());
        // `base` goes in as the request and comes back as the resolved direction; FRIBIDI_PAR_ON
        // leaves the choice to the text.
        FriBidiParType base = _direction == TextDirection::LTR ? FRIBIDI_PAR_LTR
            : _direction == TextDirection::RTL                 ? FRIBIDI_PAR_RTL
                                                               : FRIBIDI_PAR_ON;
        std::vector<FriBidiLevel> levels(_n);
        // A result of 0 means failure. The whole paragraph then gets one level, and AUTO counts as
        // left to right.
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(_n), &base,
                                                levels.data()) == 0) {
            _rtl = _direction == TextDirection::RTL;
            std::fill(_levels.begin(), _levels.end(), _rtl ? 1 : 0);
            return;
        }
        _rtl = FRIBIDI_IS_RTL(base);
        for (uint32_t i = 0; i < _n; ++i) _levels[i] = levels[i];
    }

    void resolve_fonts_and_scripts() {
        hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
        _fonts.assign(_n, 0);
        _scripts.assign(_n, HB_SCRIPT_COMMON);
        std::vector<bool> follower(_n);
        for (uint32_t i = 0; i < _n; ++i) {
            follower[i] = follows_neighbour(uf, _cps[i]);
            _scripts[i] = hb_unicode_script(uf, _cps[i]);
        }
        // Fonts: the first of the chain that has the character; followers take the font before
        // them when it has them (or when they are invisible controls), else choose for themselves.
        int last = -1;
        for (uint32_t i = 0; i < _n; ++i) {
            if (follower[i] && last >= 0 && (_chain[last]->has_char(_cps[i]) || !_chain[0]->has_char(_cps[i]))) {
                _fonts[i] = static_cast<uint16_t>(last);
                continue;
            }
            // Font 0 also stands when no font in the chain has the character.
            int chosen = 0;
            for (size_t k = 0; k < _chain.size(); ++k)
                if (_chain[k]->has_char(_cps[i])) {
                    chosen = static_cast<int>(k);
                    break;
                }
            _fonts[i] = static_cast<uint16_t>(chosen);
            // Followers do not move `last`, so after a letter, a mark and then a space are both
            // compared with the letter's font.
            if (!follower[i]) last = chosen;
        }
        // Leading followers go with the first character that chose.
        uint32_t first = 0;
        while (first < _n && follower[first]) ++first;
        // Text made of followers alone keeps the fonts chosen above.
        if (first < _n)
            for (uint32_t i = 0; i < first; ++i)
                if (_chain[_fonts[first]]->has_char(_cps[i]) || !_chain[_fonts[i]]->has_char(_cps[i]))
                    _fonts[i] = _fonts[first];
        // Scripts: common and inherited characters take the script before them (or after, at the
        // start).
        hb_script_t current = HB_SCRIPT_INVALID;
        // A space or comma after Persian letters becomes Arabic script here, so its script does
        // not split the run.
        for (uint32_t i = 0; i < _n; ++i) {
            if (is_real_script(_scripts[i]))
                current = _scripts[i];
            else if (current != HB_SCRIPT_INVALID)
                _scripts[i] = current;
        }
        // Latin serves a paragraph without any real script, such as "123".
        hb_script_t lead = HB_SCRIPT_LATIN;
        for (uint32_t i = 0; i < _n; ++i)
            if (is_real_script(_scripts[i])) {
                lead = _scripts[i];
                break;
            }
        for (uint32_t i = 0; i < _n && !is_real_script(_scripts[i]); ++i) _scripts[i] = lead;
    }

    void make_runs() {
        _runs.clear();
        uint32_t start = 0;
        // i goes one past the last character so that the final run is closed as well. Levels 1 1 0
        // with equal fonts and scripts give the runs [0, 2) and [2, 3).
        for (uint32_t i = 1; i <= _n; ++i) {
            if (i < _n && _levels[i] == _levels[start] && _fonts[i] == _fonts[start] && _scripts[i] == _scripts[start])
                continue;
            Run r;
            r.start = start;
            r.end = i;
            r.level = _levels[start];
            r.font = _fonts[start];
            r.script = _scripts[start];
            _runs.push_back(std::move(r));
            start = i;
        }
    }

    void shape_run(Run& r) {
        // One buffer serves every call and is cleared first, so two calls must not run at the same
        // time.
        static hb_buffer_t* buffer = hb_buffer_create();
        static hb_language_t persian = hb_language_from_string("fa", -1);
        hb_buffer_clear_contents(buffer);
        // Passing the whole paragraph with a range lets HarfBuzz see the letters on both sides,
        // and makes each cluster an index into the paragraph rather than into the run.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(_cps), static_cast<int>(_n),
                            static_cast<unsigned>(r.start), static_cast<int>(r.end - r.start));
        // Odd embedding levels are right to left.
        hb_buffer_set_direction(buffer, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, r.script);
        // Arabic script is shaped as Persian whatever the default language is, so a font with
        // Persian letter forms can use them.
        hb_buffer_set_language(buffer, r.script == HB_SCRIPT_ARABIC ? persian : hb_language_get_default());
        hb_shape(_chain[r.font]->hb_font(_px), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        r.glyphs.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph& g = r.glyphs[i];
            g.glyph = info[i].codepoint;
            g.font = r.font;
            g.cluster = info[i].cluster;
            // Each advance is rounded on its own, so break_lines and emit_line add up the same
            // whole pixels.
            g.advance = round_26_6(pos[i].x_advance);
            g.x = round_26_6(pos[i].x_offset);
            // HarfBuzz measures y upwards, the layout downwards.
            g.y = -round_26_6(pos[i].y_offset);
        }
    }

    // Logical line ranges [start, end) in code points.
    std::vector<std::pair<uint32_t, uint32_t>> break_lines(int wrap) {
        std::vector<std::pair<uint32_t, uint32_t>> lines;
        if (wrap <= 0) {
            lines.emplace_back(0, _n);
            return lines;
        }
        // Advances are summed by cluster, so the first character of a ligature holds its whole
        // width and the others 0.
        std::vector<int> advance(_n, 0);
        for (const Run& r : _runs)
            for (const ShapedGlyph& g : r.glyphs) advance[g.cluster] += g.advance;
        uint32_t line_start = 0;
        int line_width = 0;  // with the spaces after its last word
        uint32_t i = 0;
        while (i < _n) {
            // One word and the spaces after it.
            uint32_t word_end = i;
            int core = 0, spaces = 0;
            while (word_end < _n && !is_break_space(_cps[word_end])) core += advance[word_end++];
            while (word_end < _n && is_break_space(_cps[word_end])) spaces += advance[word_end++];
            // The spaces after the word being placed are not counted: with wrap 100 and words of
            // 30 px each followed by 5 px, the third starts at 70 and just fits, though line_width
            // then becomes 105. The first test keeps at least one word on each line, so no empty
            // line comes before a word that is too wide.
            if (i > line_start && line_width + core > wrap) {
                lines.emplace_back(line_start, i);
                line_start = i;
                line_width = 0;
            }
            line_width += core + spaces;
            i = word_end;
        }
        lines.emplace_back(line_start, _n);
        return lines;
    }

    // Writes the code points [ls, le) to `line` in visual order and records the fonts they use.
    void emit_line(uint32_t ls, uint32_t le, const uint32_t* offsets, ShapedLine& line,
                   std::vector<uint16_t>& fonts_used) {
        // L1: trailing whitespace takes the paragraph level.
        uint32_t ws = le;
        while (ws > ls && is_break_space(_cps[ws - 1])) --ws;
        const int para_level = _rtl ? 1 : 0;
        std::vector<Item> items;
        for (const Run& r : _runs) {
            // A run may span several lines or reach into the trailing spaces, so it is cut at ls,
            // le and ws.
            uint32_t a = std::max(r.start, ls), b = std::min(r.end, le);
            if (a >= b) continue;
            if (a < ws) items.push_back({&r, a, std::min(b, ws), r.level});
            // shape() has already dropped such spaces from wrapped lines, so this applies to a
            // paragraph's last line.
            if (b > ws) items.push_back({&r, std::max(a, ws), b, para_level});
        }
        // L2: from the highest level down to the lowest odd one, reverse every sequence at
        // that level or above.
        int highest = 0, lowest_odd = 255;
        for (const Item& it : items) {
            highest = std::max(highest, it.level);
            if (it.level & 1) lowest_odd = std::min(lowest_odd, it.level);
        }
        // HarfBuzz has already put the glyphs inside each run in visual order, so only whole items
        // move. In a Persian line with items A, 12, B at levels 1, 2, 1, level 2 turns 12 alone
        // and level 1 turns all three: B, 12, A. With no odd level, lowest_odd stays 255 and
        // nothing moves.
        for (int lev = highest; lev >= lowest_odd && lev > 0; --lev) {
            for (size_t i = 0; i < items.size();) {
                if (items[i].level < lev) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < items.size() && items[j].level >= lev) ++j;
                std::reverse(items.begin() + static_cast<ptrdiff_t>(i), items.begin() + static_cast<ptrdiff_t>(j));
                i = j;
            }
        }
        int pen = 0;
        for (const Item& it : items) {
            if (std::find(fonts_used.begin(), fonts_used.end(), it.run->font) == fonts_used.end())
                fonts_used.push_back(it.run->font);
            for (const ShapedGlyph& g : it.run->glyphs) {
                // The item may be just part of its run, so glyphs of the run's other pieces are
                // skipped.
                if (g.cluster < it.start || g.cluster >= it.end) continue;
                ShapedGlyph out = g;
                // The offset shifts this glyph alone; the pen moves by the advance, so a shifted
                // mark does not displace what follows.
                out.x = pen + g.x;
                out.cluster = offsets[g.cluster];
                pen += g.advance;
                line.glyphs.push_back(out);
            }
        }
        line.width = pen;
    }

    void finish_line(ShapedLine& line, const std::vector<uint16_t>& fonts_used, TextLayout& out) {
        // Font 0 counts even when the line uses none of its glyphs, which gives empty lines a
        // height. With ascent 10 and descent 3 from font 0, and 12 and 2 from a fallback, the line
        // gets 12 and 3, so 15 px.
        FontMetrics m = _chain[0]->metrics(_px);
        line.ascent = m.ascent;
        line.descent = m.descent;
        for (uint16_t f : fonts_used) {
            FontMetrics fm = _chain[f]->metrics(_px);
            line.ascent = std::max(line.ascent, fm.ascent);
            line.descent = std::max(line.descent, fm.descent);
        }
        out.width = std::max(out.width, line.width);
        out.height += line.height();
        out.lines.push_back(std::move(line));
    }

    // Held by reference: the chain must outlive the shaper.
    const std::vector<const Font*>& _chain;
    int _px;
    TextDirection _direction;
    const char32_t* _cps = nullptr;
    uint32_t _n = 0;
    bool _rtl = false;
    std::vector<int> _levels;
    std::vector<uint16_t> _fonts;
    std::vector<hb_script_t> _scripts;
    std::vector<Run> _runs;
};

// Goes depth first, so a font's own fallbacks come before its next sibling. The check on entry
// leaves out a font met twice and ends the recursion when fallbacks refer back to each other.
void collect_chain(const Font& font, std::vector<const Font*>& chain) {
    if (std::find(chain.begin(), chain.end(), &font) != chain.end()) return;
    chain.push_back(&font);
    for (const auto& f : font.fallbacks()) collect_chain(*f, chain);
}

struct Cache {
    std::unordered_map<std::string, std::shared_ptr<const TextLayout>> layouts;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<const TextLayout> TextShaper::layout_uncached(std::string_view text, const Font& font, int pixel_size,
                                                              int wrap_width, TextDirection direction) {
    auto out = std::make_shared<TextLayout>();
    pixel_size = std::max(1, pixel_size);
    out->pixel_size = pixel_size;
    std::vector<const Font*> chain;
    collect_chain(font, chain);
    // A glyph's font index is 16 bits wide, so a longer chain is cut to 65535 fonts.
    chain.resize(std::min<size_t>(chain.size(), UINT16_MAX));
    // Shared ownership keeps the fonts alive as long as the layout. The order is the chain's, so
    // the shaper's font indices hold for out->fonts.
    for (const Font* f : chain) out->fonts.push_back(f->shared_from_this());

    std::vector<uint32_t> offsets;
    std::u32string cps = Utf8::decode(text, &offsets);
    // Adds the end of the text as the offset after the last character, which shape() reads for the
    // final line.
    offsets.push_back(static_cast<uint32_t>(text.size()));
    ParagraphShaper shaper(chain, pixel_size, direction);
    uint32_t start = 0;
    // i reaches cps.size() to close the last paragraph, so empty text gives one empty line and
    // "a\n" gives two lines.
    for (uint32_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != U'\n' && cps[i] != 0x2029) continue;
        uint32_t end = i;
        // Drops the \r of a \r\n pair, and one at the very end of the text.
        if (end > start && cps[end - 1] == U'\r') --end;
        shaper.shape(cps.data() + start, end - start, offsets.data() + start, wrap_width, *out);
        start = i + 1;
    }
    return out;
}

std::shared_ptr<const TextLayout> TextShaper::layout(std::string_view text, const Font& font, int pixel_size,
                                                     int wrap_width, TextDirection direction) {
    // The key: the request's numbers, then the text.
    const int64_t head[] = {static_cast<int64_t>(font.id()), static_cast<int64_t>(font.generation()), pixel_size,
                            std::max(0, wrap_width), static_cast<int64_t>(direction)};
    // The five numbers take a fixed 40 bytes, so they cannot run into the text. A changed font
    // generation gives a different key, so layouts made before it are no longer found.
    std::string key(sizeof head + text.size(), '\0');
    std::memcpy(key.data(), head, sizeof head);
    std::memcpy(key.data() + sizeof head, text.data(), text.size());
    Cache& c = cache();
    auto it = c.layouts.find(key);
    if (it != c.layouts.end()) return it->second;
    // Callers that hold a layout keep it through their shared_ptr; only the cache's own references
    // go.
    if (c.layouts.size() >= CACHE_SIZE) c.layouts.clear();
    auto made = layout_uncached(text, font, pixel_size, wrap_width, direction);
    c.layouts.emplace(std::move(key), made);
    return made;
}

void TextShaper::clear_cache() { cache().layouts.clear(); }

}  // namespace engine
