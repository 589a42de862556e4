/*
 * Checks writing screens and images as PNG and reading them back, through files and in memory.
 * Most tests start from sample_screen, a small picture of fills, edges, text and a line that comes
 * out the same on each call. They send it through write_png or encode_png and compare the decoded
 * pixels, or the bytes themselves. The last ones make sure that failures return nothing and leave
 * a message in the error string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/png_reader.h"
#include "gfx/png_writer.h"
#include "test_font.h"

namespace vwm::gfx {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps parallel runs apart. The folder is created if needed and
// stays afterwards, so each test uses file names of its own.
fs::path temp_file(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("vwm_gfx_png_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, which is why the caller checks for that before comparing.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

Framebuffer sample_screen() {
    // Both sides are odd, so rows do not end on a convenient boundary.
    Framebuffer fb(Size{37, 23}, 0x4D7F7A);
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, testing::test_font());
    p.fill_rect(Rect{3, 3, 20, 10}, 0xD9D6CD);
    p.draw_3d_edge(Rect{3, 3, 20, 10}, 0xFFFFFF, 0x3B3A36, 1);
    p.draw_text(Point{5, 6}, "Ok", 0x000000, false);
    p.line(Point{0, 22}, Point{36, 0}, 0xFF00FF);
    return fb;
}

TEST(Png, RoundTripKeepsEveryPixel) {
    const Framebuffer fb = sample_screen();
    const fs::path path = temp_file("round_trip.png");
    std::string error;
    ASSERT_TRUE(write_png(fb, path.string(), &error)) << error;
    const auto image = read_png(path.string(), &error);
    ASSERT_TRUE(image) << error;
    // The snapshot is top row first like the decoded image, so the two compare directly.
    EXPECT_EQ(*image, fb.snapshot());
}

TEST(Png, SameScreenGivesTheSameBytes) {
    const fs::path a = temp_file("same_a.png");
    const fs::path b = temp_file("same_b.png");
    std::string error;
    ASSERT_TRUE(write_png(sample_screen(), a.string(), &error)) << error;
    ASSERT_TRUE(write_png(sample_screen(), b.string(), &error)) << error;  // drawn afresh
    const auto bytes = file_bytes(a);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, file_bytes(b));
    const std::string as_text(bytes.begin(), bytes.end());
    // A time stamp would make two files of the same picture differ, and chunk names stand in the
    // file as plain letters, so a text search finds them.
    EXPECT_EQ(as_text.find("tIME"), std::string::npos) << "no time chunk";
    EXPECT_EQ(as_text.find("tEXt"), std::string::npos) << "no text chunk";
    const auto encoded = encode_png(sample_screen().snapshot(), &error);
    ASSERT_TRUE(encoded) << error;
    // Encoding in memory must give the very bytes that writing the framebuffer to a file gave.
    EXPECT_EQ(*encoded, bytes);
}

TEST(Png, SubRectangleWritesOnlyThatAreaClippedToTheScreen) {
    const Framebuffer fb = sample_screen();
    const fs::path path = temp_file("part.png");
    std::string error;
    ASSERT_TRUE(write_png(fb, Rect{30, 15, 20, 20}, path.string(), &error)) << error;
    const auto image = read_png(path.string(), &error);
    ASSERT_TRUE(image) << error;
    // From x = 30 only 37 - 30 = 7 columns remain, and from y = 15 only 23 - 15 = 8 rows, of the
    // 20 by 20 asked for.
    EXPECT_EQ(*image, fb.snapshot(Rect{30, 15, 7, 8}));

    // This rectangle misses the screen, so nothing is left after clipping and the call must fail
    // instead of writing an image without pixels.
    EXPECT_FALSE(write_png(fb, Rect{100, 100, 5, 5}, temp_file("none.png").string(), &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

TEST(Png, TransparencyRoundTripsAndAnOpaqueFileReadsAsOpaque) {
    const Image picture = sample_screen().snapshot();
    std::vector<std::uint8_t> alpha(picture.pixels.size(), 255);
    // Every third pixel changes: index 0 gets 128, index 3 gets 0, index 6 gets 128 again. The
    // others stay at 255, so all three kinds occur.
    for (std::size_t i = 0; i < alpha.size(); i += 3)
        alpha[i] = static_cast<std::uint8_t>(i % 2 ? 0 : 128);  // clear and half-clear pixels
    const fs::path path = temp_file("alpha.png");
    std::string error;
    ASSERT_TRUE(write_png(picture, alpha, path.string(), &error)) << error;
    const auto back = read_png_with_alpha(path.string(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->image, picture);  // colours stay even where the pixel is clear
    EXPECT_EQ(back->alpha, alpha);
    // Reading without alpha gives the stored colours as they are, not blended with anything.
    EXPECT_EQ(*read_png(path.string(), &error), picture);

    ASSERT_TRUE(write_png(picture, path.string(), &error)) << error;
    const auto opaque = read_png_with_alpha(path.string(), &error);
    ASSERT_TRUE(opaque) << error;
    // The file was just overwritten without alpha, and reading fills in 255 for each pixel.
    EXPECT_EQ(opaque->alpha, std::vector<std::uint8_t>(picture.pixels.size(), 255));

    // One alpha value fewer than there are pixels has to be refused.
    const std::vector<std::uint8_t> too_short(alpha.begin(), alpha.end() - 1);
    EXPECT_FALSE(encode_png(picture, too_short, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Png, WriteFailureIsReported) {
    std::string error;
    EXPECT_FALSE(write_png(sample_screen(), "/nonexistent-dir-vwm/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir-vwm/x.png"), std::string::npos) << error;
}

TEST(Png, BadFilesAreRefusedWithAMessage) {
    std::string error;
    const auto good = encode_png(sample_screen().snapshot(), &error);
    ASSERT_TRUE(good);
    std::vector<std::uint8_t> truncated(good->begin(),
                                        good->begin() + static_cast<std::ptrdiff_t>(good->size() / 2));
    std::vector<std::uint8_t> garbage(100, 0x5A);
    std::vector<std::uint8_t> corrupt = *good;
    // Starts behind the PNG signature and header chunk, which take the first 33 bytes, and stops
    // before the end, so the damage lies in the data and the file still begins like a good one.
    for (std::size_t i = 40; i < corrupt.size() - 20; i += 7)
        corrupt[i] ^= 0xA5;
    // A header claiming 100000 x 1 pixels.
    std::vector<std::uint8_t> huge = *good;
    // PNG stores the width in bytes 16 to 19, highest byte first: 0x000186A0 is 100000.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    for (const auto* bytes : {&truncated, &garbage, &corrupt, &huge}) {
        // Emptied each time, so that a message from the previous input cannot pass for one about
        // this input.
        error.clear();
        EXPECT_FALSE(decode_png(*bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(read_png("/nonexistent-dir-vwm/missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

}  // namespace
}  // namespace vwm::gfx
