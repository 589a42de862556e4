// The default font found without fontconfig is the font fontconfig finds.
#include "gfx/font_default_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gfx/font.h"
#include "gfx/font_locator.h"

namespace vwm::gfx {
namespace {

// Looks up the default pattern at size 12 in regular weight. An empty result depends on the
// machine and not on the code under test, so both tests skip instead of failing.
bool default_family_installed() {
    return default_font_location(FontRequest{Font::kDefaultPattern, 12, false, false}, Font::kDefaultPattern)
        .has_value();
}

TEST(DefaultFontFile, OnlyTheDefaultPatternItselfIsLookedUpDirectly) {
    if (!default_family_installed())
        GTEST_SKIP() << "the default family is not where its package installs it";
    struct Case {
        const char* pattern;
        bool direct;
    };
    const Case cases[] = {
        {"DejaVu Sans", true},
        {"DejaVu Sans:bold", false},  // a style: fontconfig decides
        {"DejaVu Sans:pixelsize=14", false},
        {"DejaVu Sans-14", false},
        {"dejavu sans", false},
        {"DejaVu Sans Mono", false},
        {"sans-serif", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The second argument stays the default pattern in each case, so the request's own pattern
        // alone decides. Near misses such as other capitals or an added "Mono" must give an empty
        // result.
        EXPECT_EQ(default_font_location(FontRequest{c.pattern, 12, false, false}, Font::kDefaultPattern)
                      .has_value(),
                  c.direct)
            << c.pattern;
    }
}

TEST(DefaultFontFile, GivesTheFileFamilyAndPixelsFontconfigGives) {
    if (!default_family_installed())
        GTEST_SKIP() << "the default family is not where its package installs it";
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const FontRequest request{Font::kDefaultPattern, 13, true, bold};
        const std::optional<FontLocation> direct = default_font_location(request, Font::kDefaultPattern);
        std::string error;
        const std::optional<FontLocation> matched = locate_font(request, &error);
        // These two must be ASSERT and not EXPECT, because the lines below dereference both
        // optionals.
        ASSERT_TRUE(direct);
        ASSERT_TRUE(matched) << error;
        EXPECT_EQ(direct->file, matched->file);
        EXPECT_EQ(direct->family, matched->family);
        EXPECT_EQ(direct->face_index, matched->face_index);
        EXPECT_EQ(direct->bold, matched->bold);
        EXPECT_EQ(direct->pixel_size, matched->pixel_size);
    }

    // The same glyphs as the same face found through a pattern fontconfig resolves.
    std::string error;
    // The size comes from the argument here. Below, the pattern carries pixelsize=12 and the
    // argument is 0, so equal heights and coverage show that both routes end at the same size.
    const auto by_default = Font::load(Font::kDefaultPattern, 12, &error);
    ASSERT_TRUE(by_default) << error;
    const auto by_pattern = Font::load("DejaVu Sans:pixelsize=12", 0, &error);
    ASSERT_TRUE(by_pattern) << error;
    EXPECT_EQ(by_default->file(), by_pattern->file());
    EXPECT_EQ(by_default->family(), by_pattern->family());
    EXPECT_EQ(by_default->height(), by_pattern->height());
    EXPECT_EQ(by_default->average_char_width(), by_pattern->average_char_width());
    for (std::uint8_t c : {'A', 'g', 'W', '&'})
        EXPECT_EQ(by_default->glyph(c).coverage, by_pattern->glyph(c).coverage) << c;
    // Asks the loaded regular font for its bold counterpart at the same size. The differing file
    // name shows that the regular face was not simply handed back.
    const Font* bold = by_default->variant(12, true);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold());
    EXPECT_NE(bold->file(), by_default->file());
}

}  // namespace
}  // namespace vwm::gfx
