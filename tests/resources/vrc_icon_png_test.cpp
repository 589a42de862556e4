// vrc --icon-png: the pointer resource as the PNG a desktop shows, pixel for
// pixel the icon the window manager draws, clear where the icon is, and
// larger by whole pixels for the desktops that want 64 or 128.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png_reader.h"
#include "icon_png.h"
#include "resource_bytes.h"
#include "resources/bitmap_array.h"
#include "resources/resource_types.h"
#include "support/child_process.h"
#include "support/icon_picture_compare.h"

namespace vwm::res::test {

using vwm::test::shows_icon;
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test processes running at the same time from overwriting
// each other's files. The folder is made if absent, but the named file is not created.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("vrc_icon_png_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// vrc's exit status (-1 when it cannot start or run to its end); its
// messages go to `messages`.
int vrc(const std::vector<std::string>& args, const fs::path& messages) {
    testing::Launch launch;
    launch.args = {VRC_PATH};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.error_file = messages.string();
    const auto status = testing::run_to_end(launch, std::chrono::seconds(60));
    return status ? *status : -1;
}

std::string joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args)
        line += (line.empty() ? "" : " ") + a;
    return line;
}

// A file that cannot be opened gives an empty string, so a missing message file shows up as a
// failed search in the caller.
std::string text_of(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each size from the container and from an executable that embeds it; ""
// is the icon's own.
TEST(VrcIconPng, ThePictureIsTheIconTheWindowManagerDrawsEachPixelASquare) {
    // The expected icon comes from the resource embedded in this program and is decoded here by
    // to_icon_image, while vrc does its own work in a separate process on the file it is given.
    const auto bitmaps = parse_pointer_resource(embedded(RT_POINTER, 100));
    ASSERT_TRUE(bitmaps);
    const IconImage icon = to_icon_image(*bitmaps);
    ASSERT_TRUE(icon.valid());
    ASSERT_EQ(icon.width, 32);
    const fs::path png = scratch("icon.png");
    for (const std::string& file : {std::string(VWM_RESOURCE_CONTAINER), std::string(TEST_EXECUTABLE)}) {
        // Factor 0 passes no size argument and 1 passes "32" outright; both must give a picture 32
        // pixels wide. Factors 2 and 4 ask for 64 and 128.
        for (const int factor : {0, 1, 2, 4}) {
            const std::string size = factor == 0 ? "" : std::to_string(icon.width * factor);
            SCOPED_TRACE(file + " at " + (size.empty() ? "its own size" : size));
            // The path is reused for all rounds, so the last picture must go first, or a run that
            // wrote nothing would be judged by its predecessor's file.
            fs::remove(png);
            std::vector<std::string> args{"--icon-png", file, "100", png.string()};
            if (!size.empty())
                args.push_back(size);
            ASSERT_EQ(vrc(args, scratch("err.txt")), 0) << text_of(scratch("err.txt"));
            std::string error;
            const auto picture = gfx::read_png_with_alpha(png.string(), &error);
            ASSERT_TRUE(picture) << error;
            // Factor 0 still means one picture pixel per icon pixel, hence the lower bound of 1.
            const int scale = std::max(factor, 1);
            EXPECT_EQ(picture->image.width, icon.width * scale);
            EXPECT_TRUE(shows_icon(*picture, icon));
        }
    }
}

// An opaque pixel keeps its colour with alpha 255. A transparent one loses its colour, here
// 0xABCDEF, and becomes 0 with alpha 0. An inverted one also becomes 0 whatever colour it had, but
// with alpha 255, so it stays visible.
TEST(VrcIconPng, ClearInvertedAndOpaquePixelsKeepTheirMeaning) {
    IconImage icon;
    icon.width = 3;
    icon.height = 1;
    icon.color = {0x123456, 0xABCDEF, 0xFFFFFF};
    icon.kind = {IconPixelKind::Opaque, IconPixelKind::Transparent, IconPixelKind::Inverted};
    const vrc::IconPixels pixels = vrc::icon_pixels(icon);
    EXPECT_EQ(pixels.image.pixels, (std::vector<gfx::Color>{0x123456, 0, 0}));
    EXPECT_EQ(pixels.alpha, (std::vector<std::uint8_t>{255, 0, 255}));
    // Twice as large: each pixel two by two, in both rows.
    const vrc::IconPixels twice = vrc::icon_pixels(icon, 2);
    // These must stop the test on failure, because the loop reads two rows of six pixels through
    // raw pointers.
    ASSERT_EQ(twice.image.width, 6);
    ASSERT_EQ(twice.image.height, 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(std::vector<gfx::Color>(twice.image.row(row), twice.image.row(row) + 6),
                  (std::vector<gfx::Color>{0x123456, 0x123456, 0, 0, 0, 0}));
        // Alpha is one flat array without row access, so row 1 starts at index 6.
        EXPECT_EQ(std::vector<std::uint8_t>(twice.alpha.begin() + row * 6, twice.alpha.begin() + row * 6 + 6),
                  (std::vector<std::uint8_t>{255, 255, 0, 0, 255, 255}));
    }
}

// Each case gives the arguments after --icon-png. Many causes share status 1, so the message is
// compared too, to show that the intended check refused the command.
TEST(VrcIconPng, WhatCannotBeWrittenIsReportedAndLeavesNoFile) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        int status;  // 2: a bad command line; 1: what it names cannot be written
    };
    const std::string container = VWM_RESOURCE_CONTAINER;
    // Shared by all cases and looked for after each of them, so a file written by one case would
    // make the later ones fail as well.
    const fs::path out = scratch("never.png");
    // Of the sizes, 48 would be one and a half times the icon and 16 half of it. 2048 is a whole
    // multiple, 64 times 32, and is refused for its range instead, which is why its message
    // differs. "64px" shows that digits followed by other text are not read as 64.
    const Case cases[] = {
        {{container, "900", out.string()}, "no resource RT_POINTER (1) 900", 1},
        {{container, "x1", out.string()}, "bad resource type or id", 1},
        {{"/nonexistent-vrc/none.res", "100", out.string()}, "cannot read /nonexistent-vrc/none.res", 1},
        {{container, "100", "/nonexistent-vrc/icon.png"}, "/nonexistent-vrc/icon.png", 1},
        {{container, "100"}, "usage: vrc", 2},
        {{container, "100", out.string(), "64", "128"}, "usage: vrc", 2},
        // Sizes: not whole pixels of the 32-pixel icon, or no size at all.
        {{container, "100", out.string(), "48"}, "would not scale it by whole pixels", 1},
        {{container, "100", out.string(), "16"}, "would not scale it by whole pixels", 1},
        {{container, "100", out.string(), "0"}, "bad icon size \"0\"", 1},
        {{container, "100", out.string(), "64px"}, "bad icon size \"64px\"", 1},
        {{container, "100", out.string(), "-64"}, "bad icon size", 1},
        {{container, "100", out.string(), "2048"}, "from 1 to 1024", 1},
    };
    for (const Case& c : cases) {
        const std::string line = joined(c.args);
        std::vector<std::string> args{"--icon-png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fs::path messages = scratch("err.txt");
        EXPECT_EQ(vrc(args, messages), c.status) << line;
        EXPECT_NE(text_of(messages).find(c.message), std::string::npos) << line << ": " << text_of(messages);
        EXPECT_FALSE(fs::exists(out)) << line;
    }
}

}  // namespace
}  // namespace vwm::res::test
