/*
 * Builds a Font from a request and then answers glyph, width and dialog-unit queries from it.
 * FontBuilder::build() settles on a file, and build_at() opens the face, fixes its size and
 * derives the metrics. glyph() renders a byte at first use and keeps the result in glyphs_, which
 * text_width() and the average-width sum share. variant() sends the stored pattern back through
 * the builder and keeps the new Font in variants_. Both caches are filled from const methods
 * without a lock, so calls on one Font must not overlap between threads.
 */
#include "gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/cp437.h"
#include "base/saturating.h"
#include "gfx/font_default_file.h"
#include "gfx/font_locator.h"
#include "gfx/freetype_library.h"
#include "gfx/mnemonic_text.h"

namespace vwm::gfx {
namespace {

// Native hinting, grey anti-aliasing; embedded bitmaps are skipped so every
// size comes from the outlines.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;

void set_error(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
}

// FreeType's 26.6 values count 64ths of a pixel, so a partly used row counts as a whole one: 64
// gives 1 and 65 gives 2.
int ceil_26_6(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

// Rounds num / den to nearest, halves away from zero; den > 0.
std::int32_t div_round(std::int64_t num, std::int64_t den) {
    // Integer division drops the fraction towards zero, so half of den is first added in num's own
    // direction: 10 / 4 becomes 12 / 4 = 3, and -10 / 4 becomes -12 / 4 = -3.
    const std::int64_t q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
    return clamp_to_i32(q);
}

}  // namespace

// Kept outside the anonymous namespace so it can reach Font's private parts.
struct FontBuilder {
    static std::unique_ptr<Font> build(const FontRequest& request, std::string* error) {
        // The default family from its own file when it is there and is that
        // family; fontconfig otherwise.
        if (const std::optional<FontLocation> known = default_font_location(request, Font::kDefaultPattern)) {
            // No error string is passed because a failure here is not final: the fontconfig route
            // below tries again and supplies the message.
            if (auto font = build_at(request, *known, true, nullptr))
                return font;
        }
        std::optional<FontLocation> where = locate_font(request, error);
        if (!where)
            return nullptr;
        return build_at(request, *where, false, error);
    }

    // `check_face`: the file was not chosen by fontconfig, so its face must
    // show the family and weight asked for.
    static std::unique_ptr<Font> build_at(const FontRequest& request, const FontLocation& where,
                                          bool check_face, std::string* error) {
        // locate_font() reports an unusable size as 0, which this range also refuses. The message
        // quotes size_as_given, so the user sees their own text and not that 0.
        if (where.pixel_size < Font::kMinPixelSize || where.pixel_size > Font::kMaxPixelSize) {
            set_error(error, "font size " + where.size_as_given + " is outside " +
                                 std::to_string(Font::kMinPixelSize) + ".." +
                                 std::to_string(Font::kMaxPixelSize) + " pixels");
            return nullptr;
        }
        std::shared_ptr<FreeTypeLibrary> library = FreeTypeLibrary::shared(error);
        if (!library)
            return nullptr;
        std::unique_ptr<Font> font(new Font());
        // The font keeps its own reference because the library must still exist when ~Font()
        // releases the face.
        font->library_ = library;
        FT_Face face = nullptr;
        if (FT_New_Face(library->get(), where.file.c_str(), where.face_index, &face) != 0) {
            set_error(error, "cannot load font file \"" + where.file + "\"");
            return nullptr;
        }
        // Ownership passes to the font at once, so each return below frees the face through
        // ~Font().
        font->face_ = face;
        // The family comparison is exact, including case, and family_name may be null, so that is
        // tested first. The bold flag must agree both ways: a bold face is refused for a regular
        // request too.
        if (check_face && (face->family_name == nullptr || where.family != face->family_name ||
                           ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0) != where.bold)) {
            return nullptr;
        }
        // A width of 0 tells FreeType to use the height for both. This call also fills
        // face->size->metrics, so it has to come before the metrics are read and before glyphs are
        // loaded.
        if (!FT_IS_SCALABLE(face) ||
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(where.pixel_size)) != 0) {
            set_error(error, "font file \"" + where.file + "\" has no scalable outlines");
            return nullptr;
        }
        font->pattern_ = std::string(request.pattern);
        font->family_ = where.family;
        font->file_ = where.file;
        font->pixel_size_ = where.pixel_size;
        font->bold_ = where.bold;
        const FT_Size_Metrics& m = face->size->metrics;
        // FreeType's descender is normally negative, hence the sign change. The lower limit of 1
        // on the ascent keeps height() from being zero.
        font->ascent_ = std::max(1, ceil_26_6(m.ascender));
        font->descent_ = std::max(0, ceil_26_6(-m.descender));
        const FT_Pos underline = FT_MulFix(face->underline_position, m.y_scale);  // 26.6, negative
        // Adding 32 rounds 26.6 to the nearest pixel: 100 gives 132 >> 6 = 2. The upper limit
        // keeps the underline within the descent, and its own minimum of 1 keeps std::clamp's
        // bounds in order when the descent is 0.
        font->underline_offset_ =
            std::clamp(static_cast<int>((-underline + 32) >> 6), 1, std::max(1, font->descent_));
        // glyph() already works on the unfinished font here because face_ and pixel_size_, which
        // render() reads, are set above. The loop covers 52 letters, which stay cached; a sum of
        // 338 is 6.5 and gives a width of 7.
        std::int64_t sum = 0;
        for (char c = 'a'; c <= 'z'; ++c) {
            sum += font->glyph(static_cast<std::uint8_t>(c)).advance;
            sum += font->glyph(static_cast<std::uint8_t>(c - 'a' + 'A')).advance;
        }
        font->average_char_width_ = std::max<std::int32_t>(1, div_round(sum, 52));
        return font;
    }
};

std::unique_ptr<Font> Font::load(std::string_view pattern, int pixel_size, std::string* error) {
    // With both force flags false, a size or weight written in the pattern stands.
    return FontBuilder::build(FontRequest{pattern, pixel_size, false, false}, error);
}

std::unique_ptr<Font> Font::system(std::string_view pattern_override, std::string* error) {
    if (pattern_override.empty())
        return load(kDefaultPattern, kDefaultPixelSize, error);
    return load(pattern_override, kDefaultPixelSize, error);
}

// The face is released in the body, before the member library_ drops its reference. face_ is still
// null when build_at() gave up before opening the file.
Font::~Font() {
    variants_.clear();
    if (face_)
        FT_Done_Face(face_);
}

std::int32_t Font::du_to_px_x(std::int32_t du) const {
    // With an average width of 7, 6 units are 42 / 4 = 10.5 and give 11 pixels; -6 units give -11.
    return div_round(std::int64_t{du} * average_char_width_, 4);
}

std::int32_t Font::du_to_px_y(std::int32_t du) const {
    return div_round(std::int64_t{du} * height(), 8);
}

std::int32_t Font::text_width(std::string_view cp437, bool mnemonics) const {
    const MnemonicText t = parse_mnemonic(cp437, mnemonics);
    std::int64_t width = 0;
    // The cast maps bytes above 127 to 128..255 where char is signed. The sum is clamped only at
    // the end, and measuring a byte for the first time also renders it.
    for (char c : t.visible)
        width += glyph(static_cast<std::uint8_t>(c)).advance;
    return clamp_to_i32(width);
}

// A slot is filled once and not reset afterwards, so the returned reference stays valid as long as
// this font.
const Glyph& Font::glyph(std::uint8_t cp437) const {
    std::optional<Glyph>& slot = glyphs_[cp437];
    if (!slot)
        slot = render(cp437);
    return *slot;
}

Glyph Font::render(std::uint8_t cp437) const {
    Glyph g;
    const FT_UInt index = FT_Get_Char_Index(face_, cp437_to_unicode(cp437));
    // Index 0 is the font's missing-glyph shape, which a character the face lacks gets straight
    // away. Another index that fails to load is retried as 0; if that fails as well, the result is
    // a blank with a third of the pixel size as advance, 4 at 12 px.
    if (FT_Load_Glyph(face_, index, kLoadFlags) != 0 &&
        (index == 0 || FT_Load_Glyph(face_, 0, kLoadFlags) != 0)) {
        g.advance = std::max(1, pixel_size_ / 3);
        return g;
    }
    FT_GlyphSlot slot = face_->glyph;
    // The advance is rounded to whole pixels (450 gives 482 >> 6 = 7) and stored before rendering,
    // so a space or a glyph that fails to render still moves the pen.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0)
        return g;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
    for (int r = 0; r < g.rows; ++r) {
        // A negative pitch means the buffer starts with the bottom row, so row r lies at rows - 1
        // - r from its start. Only width bytes are copied, since the pitch may include padding,
        // and coverage ends up top row first without gaps.
        const unsigned char* src = bm.pitch >= 0
                                       ? bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch
                                       : bm.buffer + static_cast<std::ptrdiff_t>(g.rows - 1 - r) * -bm.pitch;
        std::memcpy(&g.coverage[static_cast<std::size_t>(r) * g.width], src,
                    static_cast<std::size_t>(g.width));
    }
    return g;
}

// The result belongs to this font, or is this font itself when size and weight already match, so
// callers must not free it or keep it longer than this font.
const Font* Font::variant(int pixel_size, bool bold) const {
    if (pixel_size == pixel_size_ && bold == bold_)
        return this;
    const auto key = std::make_pair(pixel_size, bold);
    auto it = variants_.find(key);
    if (it != variants_.end())
        return it->second.get();
    // Forcing the size makes pixel_size win over a size written in pattern_. A size outside the
    // allowed range gives nullptr without a message.
    std::unique_ptr<Font> made = FontBuilder::build(FontRequest{pattern_, pixel_size, true, bold}, nullptr);
    const Font* result = made.get();
    variants_.emplace(key, std::move(made));  // a failure is remembered too
    return result;
}

}  // namespace vwm::gfx
