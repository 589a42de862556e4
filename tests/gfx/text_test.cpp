/*
 * Checks the way of text from tilde markup through font loading and measuring to pixels on a
 * framebuffer. The drawing tests paint black on white paper, find the box around all ink and
 * compare it with positions computed from the same font's metrics, so they need no stored
 * pictures. y grows upwards, which puts the descent and the underline at smaller y than the
 * baseline. Most expected values are relations between metrics rather than fixed pixel counts.
 * Tests that use the shared font stop early if it could not be loaded.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/mnemonic_text.h"
#include "gfx/painter.h"
#include "gfx/text_layout.h"
#include "test_font.h"

namespace vwm::gfx {
namespace {

using testing::test_font;

// Ink is whatever is not exactly this value, so even a faintly covered pixel at a glyph's edge
// counts.
constexpr Color kPaper = 0xFFFFFF;
constexpr Color kInk = 0x000000;

// Bounding box of every pixel that differs from the paper; nullopt if none.
std::optional<Rect> ink_box(const Framebuffer& fb) {
    // The limits start inside out, so the first ink pixel sets all four; if none is found, l stays
    // greater than r.
    std::int32_t l = INT32_MAX, b = INT32_MAX, r = INT32_MIN, t = INT32_MIN;
    for (std::int32_t y = 0; y < fb.height(); ++y) {
        for (std::int32_t x = 0; x < fb.width(); ++x) {
            if (fb.pixel(x, y) == kPaper)
                continue;
            l = std::min(l, x), r = std::max(r, x), b = std::min(b, y), t = std::max(t, y);
        }
    }
    if (l > r)
        return std::nullopt;
    // The largest coordinates found are still inside the box, while a rectangle's right and top
    // edges are exclusive, hence the + 1.
    return Rect::from_edges(l, b, r + 1, t + 1);
}

// ---- Mnemonic markup ------------------------------------------------------

struct MnemonicCase {
    const char* input;
    bool mnemonics;
    const char* visible;
    // Index into the visible text, not the input: in "E~xit" the x is at 2, but in "Exit" it is at
    // 1.
    std::optional<std::size_t> underlined;
};

TEST(MnemonicText, MarkupTable) {
    // A doubled tilde is consumed as a pair before a single one can mark a letter: "~~~x" gives a
    // literal tilde, then a marked x at index 1. A tilde with nothing after it disappears and
    // marks nothing.
    const MnemonicCase cases[] = {
        {"~File", true, "File", 0},
        {"E~xit", true, "Exit", 1},
        {"~File", false, "~File", std::nullopt},
        {"a~~b", true, "a~b", std::nullopt},
        {"~~~x", true, "~x", 1},
        {"tail~", true, "tail", std::nullopt},
        {"~a~b", true, "ab", 0},  // one mnemonic; the second "~" is dropped
        {"", true, "", std::nullopt},
        {"~", true, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const MnemonicText t = parse_mnemonic(c.input, c.mnemonics);
        EXPECT_EQ(t.visible, c.visible) << c.input;
        EXPECT_EQ(t.underlined, c.underlined) << c.input;
    }
}

// ---- Font loading and metrics ----------------------------------------------

TEST(Font, MetricsAreConsistent) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pixel_size(), Font::kDefaultPixelSize);
    EXPECT_GT(f->ascent(), 0);
    EXPECT_GT(f->descent(), 0);
    EXPECT_EQ(f->height(), f->ascent() + f->descent());
    EXPECT_GE(f->height(), f->pixel_size());
    EXPECT_GE(f->average_char_width(), 3);
    EXPECT_LE(f->average_char_width(), f->pixel_size());
    EXPECT_GE(f->underline_offset(), 1);
    // The underline has to fit within the descent, or it would leave the line's own height and
    // could run into whatever is below.
    EXPECT_LE(f->underline_offset(), f->descent());
}

TEST(Font, DialogUnitsScaleByAverageWidthAndHeight) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    // Held in 64 bits so that the products below are computed without int32 overflow.
    const std::int64_t w = f->average_char_width();
    const std::int64_t h = f->height();
    // By definition: 4 x-units are one average character, 8 y-units one line.
    EXPECT_EQ(f->du_to_px_x(4), w);
    EXPECT_EQ(f->du_to_px_y(8), h);
    EXPECT_EQ(f->du_to_px_x(0), 0);
    EXPECT_EQ(f->du_to_px_x(400), 100 * w);
    EXPECT_EQ(f->du_to_px_y(800), 100 * h);
    for (std::int32_t du : {1, 2, 3, 5, 7, 13, 99}) {
        // Rounded to nearest, symmetric around zero.
        EXPECT_LE(std::abs(4 * f->du_to_px_x(du) - du * w), 2) << du;
        // Rounding is off by at most half a pixel, and multiplying by 8 turns that into 4. With a
        // height of 15, 3 units are 45 / 8 = 5.625, rounded to 6, and 48 - 45 = 3.
        EXPECT_LE(std::abs(8 * f->du_to_px_y(du) - du * h), 4) << du;
        EXPECT_EQ(f->du_to_px_x(-du), -f->du_to_px_x(du)) << du;
        EXPECT_EQ(f->du_to_px_y(-du), -f->du_to_px_y(du)) << du;
    }
    // The scaled values are clamped to the int32 range. This expectation needs an average width of
    // at least 4 pixels, and the next one a height of at least 8; with less, the result would be
    // smaller than the limit.
    EXPECT_EQ(f->du_to_px_x(std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(f->du_to_px_y(std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::min());
}

TEST(Font, TextWidthIsTheSumOfAdvancesWithoutMarkup) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text_width("", false), 0);
    // Splitting a string must not change its width, so there can be no kerning between letters.
    // The underline test relies on this when it finds a letter by measuring the text before it.
    EXPECT_EQ(f->text_width("Hello", false), f->text_width("He", false) + f->text_width("llo", false));
    EXPECT_GT(f->text_width("WWW", false), f->text_width("iii", false));
    EXPECT_EQ(f->text_width("~File", true), f->text_width("File", false));
    EXPECT_EQ(f->text_width("a~~b", true), f->text_width("a~b", false));
    // With markup off the tilde is an ordinary character and takes up width.
    EXPECT_GT(f->text_width("~File", false), f->text_width("File", false));
}

TEST(Font, LoadRefusesBadRequestsWithAMessage) {
    struct Bad {
        const char* pattern;
        int size;
        const char* message_part;
    };
    // An unknown family must fail instead of being replaced by a similar font. In the last case
    // the size argument is valid, so the refusal has to come from the size in the pattern.
    const Bad cases[] = {
        {"No Such Family Vwm", 12, "No Such Family Vwm"},
        {"DejaVu Sans", 0, "outside"},
        {"DejaVu Sans", 100000, "outside"},
        {"DejaVu Sans:pixelsize=2", 12, "outside"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a message left from the previous one cannot satisfy the
        // search.
        std::string error;
        EXPECT_EQ(Font::load(c.pattern, c.size, &error), nullptr) << c.pattern;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << c.pattern << ": " << error;
    }
}

TEST(Font, ASizeOutsideTheRangeIsQuotedAsGiven) {
    struct Bad {
        const char* pattern;
        const char* quoted;  // the size as the message must show it
    };
    // The message repeats the number as the pattern gives it, without conversion to pixels or to
    // an integer: size=300 stays 300 and 1e308 stays 1e308. A nan compares false with both limits,
    // so a plain "below or above" test would let it through.
    const Bad cases[] = {
        {"DejaVu Sans:pixelsize=0", "font size 0 is outside 4..256 pixels"},
        {"DejaVu Sans:pixelsize=1", "font size 1 is outside"},
        {"DejaVu Sans:pixelsize=10000", "font size 10000 is outside"},
        {"DejaVu Sans:pixelsize=-5", "font size -5 is outside"},
        {"DejaVu Sans:pixelsize=1e308", "font size 1e308 is outside"},
        {"DejaVu Sans:pixelsize=nan", "font size nan is outside"},
        {"DejaVu Sans:size=300", "font size 300 is outside"},
        {"DejaVu Sans-2", "font size 2 is outside"},
        {"DejaVu Sans:bold:pixelsize=-0.5", "font size -0.5 is outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string error;
        // 12 is inside the range, so only the size in the pattern can cause the refusal.
        EXPECT_EQ(Font::load(c.pattern, 12, &error), nullptr);
        EXPECT_NE(error.find(c.quoted), std::string::npos) << error;
    }
}

TEST(Font, APatternInAMessageIsEscaped) {
    std::string error;
    // The pattern holds a real escape byte, which a terminal would obey if the message were
    // printed raw. The message must spell it as the four characters \x1b.
    EXPECT_EQ(Font::load("No\x1b[2JSuch", 12, &error), nullptr);
    EXPECT_NE(error.find("\"No\\x1b[2JSuch\""), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
}

TEST(Font, PatternSizeWinsAndVariantsAreCached) {
    std::string error;
    // The pattern asks for 20 and the argument for 12; the pattern wins.
    auto big = Font::load("DejaVu Sans:pixelsize=20", 12, &error);
    ASSERT_NE(big, nullptr) << error;
    EXPECT_EQ(big->pixel_size(), 20);
    EXPECT_GT(big->height(), test_font()->height());
    auto system = Font::system("", &error);
    ASSERT_NE(system, nullptr) << error;
    EXPECT_EQ(system->family(), "DejaVu Sans");
    const Font* bold = system->variant(24, true);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold());
    EXPECT_EQ(bold->pixel_size(), 24);
    // Comparing pointers shows that the second request returns the same object, not an equal copy.
    EXPECT_EQ(system->variant(24, true), bold);
    // Asking for the size and weight the font already has returns the font itself.
    EXPECT_EQ(system->variant(system->pixel_size(), false), system.get());
}

TEST(Font, SameTextRendersIdenticallyFromTwoLoads) {
    std::string error;
    auto a = Font::load(Font::kDefaultPattern, 13, &error);
    auto b = Font::load(Font::kDefaultPattern, 13, &error);
    ASSERT_TRUE(a && b) << error;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 32; c < 256; ++c) {
        const Glyph& ga = a->glyph(static_cast<std::uint8_t>(c));
        const Glyph& gb = b->glyph(static_cast<std::uint8_t>(c));
        EXPECT_EQ(ga.coverage, gb.coverage) << c;
        EXPECT_EQ(ga.advance, gb.advance) << c;
    }
}

// ---- Drawing text -----------------------------------------------------------

TEST(TextDrawing, MnemonicUnderlinesTheMarkedGlyphOnly) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    const Point baseline{4, 8};
    // Subtracting moves down from the baseline, since y grows upwards.
    const std::int32_t underline_y = baseline.y - f->underline_offset();
    // Letters without descenders: any ink on the underline row is the underline.
    Framebuffer fb(Size{80, 24}, kPaper);
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, f);
    p.draw_text(baseline, "ab~cde", kInk, true);
    // The underline may cover only the advance of "c", which runs from the width of "ab" up to,
    // but not including, the width of "abc".
    const std::int32_t start = baseline.x + f->text_width("ab", false);
    const std::int32_t end = baseline.x + f->text_width("abc", false);
    int underline = 0;
    for (std::int32_t x = 0; x < fb.width(); ++x) {
        if (fb.pixel(x, underline_y) == kPaper)
            continue;
        EXPECT_GE(x, start) << "underline starts left of 'c'";
        EXPECT_LT(x, end) << "underline runs past 'c'";
        ++underline;
    }
    // The checks in the loop also pass when the row has no ink at all, so the count makes sure
    // that an underline was drawn.
    EXPECT_GE(underline, 2);

    Framebuffer plain(Size{80, 24}, kPaper);
    Painter q(plain, Region(plain.bounds()), Point{0, 0}, f);
    // The same string without markup leaves the row blank, which shows that the ink found above
    // came from the underline and not from the letters.
    q.draw_text(baseline, "ab~cde", kInk, false);
    for (std::int32_t x = 0; x < plain.width(); ++x)
        EXPECT_EQ(plain.pixel(x, underline_y), kPaper) << x;
}

TEST(TextDrawing, CentredTextIsCentredByItsInk) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    for (const char* text : {"OK", "Cancel", "Are you sure you want to exit?", "H"}) {
        Framebuffer fb(Size{240, 30}, kPaper);
        Painter p(fb, Region(fb.bounds()), Point{0, 0}, f);
        const Rect box{10, 2, 220, 26};
        p.draw_text_in_rect(box, text, kInk, kTextCenter | kTextVCenter);
        const auto ink = ink_box(fb);
        ASSERT_TRUE(ink) << text;
        const std::int32_t left_gap = ink->x - box.x;
        const std::int32_t right_gap = box.right() - ink->right();
        // Ink is narrower than the advance width by the side bearings, and an odd remainder cannot
        // be halved evenly, so the two gaps may differ by 2.
        EXPECT_LE(std::abs(left_gap - right_gap), 2) << text << ": " << left_gap << " vs " << right_gap;
    }
}

TEST(TextDrawing, TextWiderThanItsRectIsCentredAndCutAtTheRect) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    Framebuffer fb(Size{100, 30}, kPaper);
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, f);
    // The painter may draw on the whole framebuffer, and 30 columns are free on each side of the
    // box. Only the text call itself can therefore keep the ink inside.
    const Rect box{30, 5, 40, 20};
    p.draw_text_in_rect(box, "MMMMMMMMMMMMMMMMMMMM", kInk, kTextCenter | kTextVCenter);
    const auto ink = ink_box(fb);
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->intersect(box), *ink) << "ink outside the rectangle";
    // Cut at both edges: ink reaches them (up to the one-pixel gap between glyphs).
    EXPECT_LE(ink->x, box.x + 1) << "the overhang is cut on the left";
    EXPECT_GE(ink->right(), box.right() - 1) << "and on the right";
}

// Flags and where the ink of "H" (no side bearings to speak of, sits on the
// baseline) must land in the box.
struct FlagCase {
    const char* name;
    std::uint32_t flags;
    enum { Left, HCentre, Right } h;
    enum { Top, VCentre, Bottom } v;
};

TEST(TextDrawing, AlignmentFlagsTable) {
    const Font* f = test_font();
    ASSERT_NE(f, nullptr);
    // Left and top are the defaults: center_top passes no vertical flag and left_vcenter no
    // horizontal one.
    const FlagCase cases[] = {
        {"left_top", kTextLeft | kTextTop, FlagCase::Left, FlagCase::Top},
        {"center_top", kTextCenter, FlagCase::HCentre, FlagCase::Top},
        {"right_top", kTextRight, FlagCase::Right, FlagCase::Top},
        {"left_vcenter", kTextVCenter, FlagCase::Left, FlagCase::VCentre},
        {"center_vcenter", kTextCenter | kTextVCenter, FlagCase::HCentre, FlagCase::VCentre},
        {"right_bottom", kTextRight | kTextBottom, FlagCase::Right, FlagCase::Bottom},
        {"left_bottom_mnemonic", kTextBottom | kTextMnemonic, FlagCase::Left, FlagCase::Bottom},
    };
    const Rect box{20, 10, 60, 40};
    // The glyph's own bearing and advance turn the pen position into the column where ink should
    // start.
    const Glyph& h = f->glyph('H');
    for (const auto& c : cases) {
        Framebuffer fb(Size{100, 60}, kPaper);
        Painter p(fb, Region(fb.bounds()), Point{0, 0}, f);
        p.draw_text_in_rect(box, (c.flags & kTextMnemonic) ? "~H" : "H", kInk, c.flags);
        const auto ink = ink_box(fb);
        ASSERT_TRUE(ink) << c.name;
        // With the mnemonic the underline joins the ink: it starts at the pen
        // and lies underline_offset() rows below the baseline.
        const bool underlined = (c.flags & kTextMnemonic) != 0;
        const std::int32_t bearing = underlined ? 0 : h.left;
        switch (c.h) {
            case FlagCase::Left:
                EXPECT_EQ(ink->x, box.x + bearing) << c.name;
                break;
            case FlagCase::Right:
                // The pen starts one advance before the right edge, so the ink ends short of that
                // edge by the glyph's right bearing.
                EXPECT_EQ(ink->x, box.right() - h.advance + bearing) << c.name;
                break;
            case FlagCase::HCentre:
                EXPECT_LE(std::abs((ink->x - box.x) - (box.right() - ink->right())), 2) << c.name;
                break;
        }
        // ink->y is the lowest row with ink. For a plain H that is the baseline; with the mnemonic
        // it is the underline, so the offset is added back.
        const std::int32_t baseline = ink->y + (underlined ? f->underline_offset() : 0);  // 'H' stands on it
        switch (c.v) {
            case FlagCase::Top:
                // The line hangs from the top edge by its ascent. The box's top is 10 + 40 = 50,
                // so an ascent of 12 would put the baseline at 38.
                EXPECT_EQ(baseline, box.top() - f->ascent()) << c.name;
                break;
            case FlagCase::Bottom:
                EXPECT_EQ(baseline, box.y + f->descent()) << c.name;
                break;
            case FlagCase::VCentre: {
                // Vertical centring goes by the full line, from descent to ascent, not by the
                // height of the H. The two gaps may differ by one pixel when the free height is
                // odd.
                const std::int32_t below = baseline - f->descent() - box.y;
                const std::int32_t above = box.top() - (baseline + f->ascent());
                EXPECT_LE(std::abs(below - above), 1) << c.name;
                break;
            }
        }
        if (underlined) {
            EXPECT_NE(fb.pixel(ink->x + 1, baseline - f->underline_offset()), kPaper) << "underline missing";
            EXPECT_EQ(fb.pixel(ink->x + 1, baseline - f->underline_offset() - 1), kPaper);
        }
    }
}

TEST(TextLayout, PlacementArithmeticSaturates) {
    // The right edge is 10 above the int32 minimum, and taking the largest possible width from it
    // would pass far below the range, so x must stop at the minimum.
    const LineMetrics huge{std::numeric_limits<std::int32_t>::max(), 10, 3};
    const Point at = place_line(Rect{std::numeric_limits<std::int32_t>::min(), 0, 10, 20}, huge, kTextRight);
    EXPECT_EQ(at.x, std::numeric_limits<std::int32_t>::min());
    // Horizontally (10 - 4) / 2 = 3. Vertically the line is 10 + 3 = 13 high, which leaves 7 of
    // 20; half of that, rounded down, is 3, and the baseline lies another 3 of descent higher, at
    // 6.
    const Point centred = place_line(Rect{0, 0, 10, 20}, LineMetrics{4, 10, 3}, kTextCenter | kTextVCenter);
    EXPECT_EQ(centred, (Point{3, 3 + 3}));
}

TEST(TextDrawing, NoFontDrawsNothing) {
    Framebuffer fb(Size{20, 20}, kPaper);
    // Takes away any damage recorded so far, so the last check sees only what the two text calls
    // add.
    fb.take_damage();
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    p.draw_text(Point{2, 5}, "abc", kInk, false);
    p.draw_text_in_rect(fb.bounds(), "abc", kInk, kTextCenter);
    EXPECT_FALSE(ink_box(fb));
    EXPECT_TRUE(fb.damage().empty());
}

}  // namespace
}  // namespace vwm::gfx
