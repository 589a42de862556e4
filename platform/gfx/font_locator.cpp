/*
 * Resolves a request to a font file through fontconfig. locate_font() parses the pattern, replaces
 * its size and possibly its weight, lets fontconfig substitute and match, and then refuses a match
 * from another family than the one named. The edits have to come before the substitution calls,
 * and those before FcFontMatch(), because each step works on the pattern the previous one left.
 * Strings read from a pattern belong to it, so they are copied out while the pattern is alive.
 */
#include "gfx/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/message_quote.h"
#include "gfx/leak_suppressions.h"

namespace vwm::gfx {
namespace {

// Both the parsed pattern and the match are owned by locate_font(); this frees them on each of its
// return paths.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

void set_error(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Names that stand for "whatever the system prefers" rather than a family.
bool is_generic_family(std::string_view family) {
    static constexpr std::array<std::string_view, 8> kGeneric = {"sans", "sans-serif", "serif",   "monospace",
                                                                 "mono", "system-ui",  "cursive", "fantasy"};
    const std::string l = lower(family);
    return std::find(kGeneric.begin(), kGeneric.end(), l) != kGeneric.end();
}

// A font can carry several family names, such as translated ones, so the whole list is searched,
// ignoring case, until fontconfig has no value at index i.
bool match_has_family(FcPattern* match, std::string_view wanted) {
    const std::string w = lower(wanted);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (lower(reinterpret_cast<const char*>(value)) == w)
            return true;
    }
    return false;
}

FcConfig* config(std::string* error) {
    // Loaded once for the process; fontconfig keeps it until exit.
    static FcConfig* cfg = (leak_suppressions_anchor(), FcInitLoadConfigAndFonts());
    if (!cfg)
        set_error(error, "fontconfig could not load its configuration");
    return cfg;
}

// The pattern's elements, split at the ':' that fontconfig's syntax does
// not escape with a backslash.
std::vector<std::string_view> pattern_elements(std::string_view pattern) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped colon inside its element. The
        // views point into `pattern`, and there is at least one even for an empty pattern, so
        // front() is valid for the caller.
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == ':') {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(start));
    return out;
}

// The size exactly as the user wrote it, so that a message quotes "-5" or
// "nan" rather than what fontconfig made of it: ":pixelsize=N", else
// ":size=N", else the "Family-N" form; `number` when the pattern has none.
std::string size_as_written(std::string_view pattern, double number) {
    const std::vector<std::string_view> elements = pattern_elements(pattern);
    for (std::string_view name : {std::string_view("pixelsize="), std::string_view("size=")}) {
        // Element 0 is the family part, so the search for properties starts at 1.
        for (std::size_t i = 1; i < elements.size(); ++i) {
            if (elements[i].substr(0, name.size()) == name)
                return std::string(elements[i].substr(name.size()));
        }
    }
    const std::string_view family = elements.front();
    // The search runs from the right, so the last unescaped hyphen counts: "DejaVu Sans-14" gives
    // "14".
    for (std::size_t i = family.size(); i-- > 0;) {
        if (family[i] == '-' && (i == 0 || family[i - 1] != '\\'))
            return std::string(family.substr(i + 1));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", number);
    return buf;
}

}  // namespace

std::optional<FontLocation> locate_font(const FontRequest& request, std::string* error) {
    FcConfig* cfg = config(error);
    if (!cfg)
        return std::nullopt;
    const std::string text(request.pattern);
    // c_str() would end at the first NUL, and the rest of the pattern would be dropped without
    // notice.
    if (text.find('\0') != std::string::npos) {
        set_error(error, "font pattern contains a NUL byte");
        return std::nullopt;
    }
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())));
    if (!pattern) {
        set_error(error, "cannot parse font pattern " + message_quote(text));
        return std::nullopt;
    }

    double size = request.pixel_size;
    double given = 0;
    std::string size_text = std::to_string(request.pixel_size);
    // The pixel size is asked for first, so it wins when a pattern has both. A plain size, which
    // fontconfig also makes of "Name-14", is used as pixels without conversion.
    if (!request.force_size &&
        (FcPatternGetDouble(pattern.get(), FC_PIXEL_SIZE, 0, &given) == FcResultMatch ||
         FcPatternGetDouble(pattern.get(), FC_SIZE, 0, &given) == FcResultMatch)) {
        size = given;
        size_text = size_as_written(text, given);
    }
    // Anything unusable becomes 0, which Font's range check later refuses while quoting size_text:
    // ":pixelsize=-5" gives 0 here and "-5" in the message. Testing before lround() also keeps NaN
    // and huge values away from the conversion to int.
    if (!std::isfinite(size) || size < 1 || size > 100000)
        size = 0;
    // Halves round away from zero, so 12.5 becomes 13.
    const int pixel_size = static_cast<int>(std::lround(size));
    // A property can hold several values and adding appends one, so the old sizes are removed
    // first; otherwise the pattern's own size would still come first in the match.
    FcPatternDel(pattern.get(), FC_PIXEL_SIZE);
    FcPatternDel(pattern.get(), FC_SIZE);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixel_size);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (request.force_bold) {
        FcPatternDel(pattern.get(), FC_WEIGHT);
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    }

    std::string wanted_family;
    FcChar8* fam = nullptr;
    // The family is copied now because the substitution below may put other families into the
    // pattern, and the later check needs the name the user gave.
    if (FcPatternGetString(pattern.get(), FC_FAMILY, 0, &fam) == FcResultMatch) {
        wanted_family = reinterpret_cast<const char*>(fam);
    }

    if (!FcConfigSubstitute(cfg, pattern.get(), FcMatchPattern)) {
        set_error(error, "fontconfig could not prepare pattern " + message_quote(text));
        return std::nullopt;
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(cfg, pattern.get(), &result));
    if (!match) {
        set_error(error, "no installed font matches " + message_quote(text));
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        set_error(error, "the font matching " + message_quote(text) + " has no file");
        return std::nullopt;
    }
    FcChar8* found_family = nullptr;
    FcPatternGetString(match.get(), FC_FAMILY, 0, &found_family);
    const std::string found = found_family ? reinterpret_cast<const char*>(found_family) : "";
    // FcFontMatch() returns the nearest font even when the named family is not installed, so the
    // result must be checked. A generic name, or a pattern without a family such as ":bold",
    // accepts whatever was matched.
    if (!wanted_family.empty() && !is_generic_family(wanted_family) &&
        !match_has_family(match.get(), wanted_family)) {
        set_error(error, "no installed font has the family " + message_quote(wanted_family) +
                             " (closest: " + message_quote(found) + ")");
        return std::nullopt;
    }

    FontLocation out;
    out.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        out.face_index = index;
    // This is the match's first family name, which can differ from the requested one in case or be
    // another of the font's names.
    out.family = found;
    out.pixel_size = pixel_size;
    out.size_as_given = std::move(size_text);
    // A match without a weight counts as regular. Weights heavier than bold also set the flag,
    // while semi-bold does not.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    out.bold = weight >= FC_WEIGHT_BOLD;
    return out;
}

}  // namespace vwm::gfx
