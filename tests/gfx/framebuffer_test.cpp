/*
 * Checks the pixel store that drawing goes into: how coordinates with y pointing up map to rows
 * kept top first, what access outside the bounds does, and how changed areas gather as damage
 * until take_damage returns and empties them. Tests about damage draw, then compare the gathered
 * region with the clipped area. Saved bits and snapshots are rectangles copied out, and restore
 * puts saved bits back through a region. The last tests settle who owns the pixels: a copy has its
 * own, while a framebuffer built on the caller's memory writes straight into it.
 */
#include "gfx/framebuffer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vwm::gfx {
namespace {

TEST(Framebuffer, PlatformYPointsUpRowsCountFromTheTop) {
    Framebuffer fb(Size{4, 3});
    fb.set_pixel(0, 0, 0x112233);  // lower-left
    fb.set_pixel(3, 2, 0x445566);  // upper-right
    EXPECT_EQ(fb.row(2)[0], 0x112233u) << "y = 0 is the bottom storage row";
    EXPECT_EQ(fb.row(0)[3], 0x445566u) << "the top row comes first";
    EXPECT_EQ(fb.pixel(0, 0), 0x112233u);
    EXPECT_EQ(fb.pixel(3, 2), 0x445566u);
    EXPECT_EQ(fb.stride(), 4 * sizeof(std::uint32_t));
    // Rows lie one after another without padding, so the bottom row of this 4 by 3 buffer starts 2
    // * 4 = 8 pixels in.
    EXPECT_EQ(fb.data() + 2 * 4, fb.row(2));
}

TEST(Framebuffer, OutOfRangeAccessIsHarmless) {
    Framebuffer fb(Size{2, 2}, 0x010101);
    // Empties the damage record, so that the check after the loop can only fail because of the
    // writes in it.
    fb.take_damage();
    for (const Point p :
         {Point{-1, 0}, Point{0, -1}, Point{2, 0}, Point{0, 2}, Point{INT32_MIN, INT32_MAX}}) {
        fb.set_pixel(p.x, p.y, 0xFFFFFF);
        // A read outside gives 0 and not the initial colour 0x010101, so the two cannot be
        // confused here.
        EXPECT_EQ(fb.pixel(p.x, p.y), 0u);
    }
    EXPECT_TRUE(fb.damage().empty());
    EXPECT_EQ(fb.row(-1), nullptr);
    EXPECT_EQ(fb.row(2), nullptr);
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(fb.pixel(x, y), 0x010101u);
    }
}

TEST(Framebuffer, BadSizesAreClamped) {
    EXPECT_EQ(Framebuffer(Size{-5, 10}).size(), (Size{0, 10}));
    // The side limit itself is still allowed; one more is cut back to it.
    EXPECT_EQ(Framebuffer(Size{Framebuffer::kMaxSide + 1, 1}).size(), (Size{Framebuffer::kMaxSide, 1}));
    Framebuffer empty(Size{0, 0});
    empty.fill(Rect{0, 0, 10, 10}, 0xFF);
    EXPECT_TRUE(empty.damage().empty());
}

TEST(Framebuffer, FillTouchesOnlyTheOnScreenPartAndDamagesIt) {
    Framebuffer fb(Size{6, 5});
    // The rectangle covers x from -2 to 1 and y from 3 to 12. On a 6 by 5 screen that leaves x 0
    // to 1 and y 3 to 4, the 2 by 2 area expected as damage below.
    fb.fill(Rect{-2, 3, 4, 10}, 0xABCDEF);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            const bool inside = x < 2 && y >= 3;
            EXPECT_EQ(fb.pixel(x, y), inside ? 0xABCDEFu : 0u) << x << "," << y;
        }
    }
    // Nothing emptied the damage before the fill, so this also shows that a new framebuffer starts
    // without any.
    EXPECT_EQ(fb.damage(), Region(Rect{0, 3, 2, 2}));
    const Region taken = fb.take_damage();
    EXPECT_EQ(taken, Region(Rect{0, 3, 2, 2}));
    EXPECT_TRUE(fb.damage().empty());
}

TEST(Framebuffer, SaveAndRestoreBringBackOnlyTheAskedPart) {
    Framebuffer fb(Size{8, 8}, 0x000010);
    fb.fill(Rect{2, 2, 4, 4}, 0x00FF00);
    const SavedBits saved = fb.save(Rect{1, 1, 6, 6});
    EXPECT_EQ(saved.where, (Rect{1, 1, 6, 6}));
    fb.fill(fb.bounds(), 0xFF0000);  // a menu covers everything
    fb.take_damage();

    Region where(Rect{0, 0, 4, 8});  // restore only the left half, and more than was saved
    fb.restore(saved, where);
    // Damage is the overlap of both areas: the saved bits span x 1 to 6 and the region x 0 to 3,
    // which leaves x 1 to 3, three columns, over the six saved rows.
    EXPECT_EQ(fb.damage(), Region(Rect{1, 1, 3, 6}));
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            Color expected = 0xFF0000;
            // Inside the restored strip the old picture returns: green where the first fill
            // reached, x and y from 2 to 5, and the initial colour around it. Everything else
            // keeps the red of the later fill.
            if (x >= 1 && x < 4 && y >= 1 && y < 7)
                expected = (x >= 2 && y >= 2 && y < 6) ? 0x00FF00 : 0x000010;
            EXPECT_EQ(fb.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Framebuffer, SaveClipsToTheScreenAndMalformedBitsAreRefused) {
    Framebuffer fb(Size{4, 4}, 0x123456);
    const SavedBits saved = fb.save(Rect{-2, 2, 10, 10});
    EXPECT_EQ(saved.where, (Rect{0, 2, 4, 2}));
    EXPECT_EQ(saved.pixels.width, 4);
    EXPECT_EQ(saved.pixels.height, 2);

    // The rectangle claims 4 by 4 pixels but the image holds 2 by 2. Restore must refuse it whole,
    // changing no pixel and recording no damage.
    SavedBits bogus{Rect{0, 0, 4, 4}, Image(2, 2, 0xFFFFFF)};
    fb.take_damage();
    fb.restore(bogus, Region(fb.bounds()));
    EXPECT_EQ(fb.pixel(0, 0), 0x123456u);
    EXPECT_TRUE(fb.damage().empty());
}

TEST(Framebuffer, SnapshotIsTopRowFirst) {
    Framebuffer fb(Size{3, 2});
    // With a height of 2, y = 1 is the upper row, which an image numbers as row 0.
    fb.set_pixel(1, 1, 0x0000FF);
    const Image all = fb.snapshot();
    EXPECT_EQ(all.at(1, 0), 0x0000FFu);
    const Image part = fb.snapshot(Rect{1, 1, 1, 1});
    ASSERT_EQ(part.width, 1);
    EXPECT_EQ(part.at(0, 0), 0x0000FFu);
}

TEST(Framebuffer, StartsInItsInitialColour) {
    const Framebuffer black(Size{3, 2});
    const Framebuffer grey(Size{3, 2}, 0xFF808080u);  // the unused top byte is dropped
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(black.pixel(x, y), 0u);
            EXPECT_EQ(grey.pixel(x, y), 0x808080u);
        }
    }
}

TEST(Framebuffer, CopiesAndMovesKeepTheirOwnPixels) {
    Framebuffer original(Size{4, 4}, 0x112233);
    original.set_pixel(1, 2, 0x445566);
    Framebuffer copy = original;
    copy.set_pixel(1, 2, 0x778899);
    EXPECT_EQ(original.pixel(1, 2), 0x445566u);
    EXPECT_EQ(copy.pixel(1, 2), 0x778899u);
    EXPECT_EQ(copy.pixel(0, 0), 0x112233u);

    Framebuffer moved = std::move(copy);
    EXPECT_EQ(moved.size(), (Size{4, 4}));
    EXPECT_EQ(moved.pixel(1, 2), 0x778899u);
    copy = original;  // a moved-from framebuffer can be assigned again
    EXPECT_EQ(copy.pixel(1, 2), 0x445566u);
    EXPECT_EQ(copy.pixel(3, 3), 0x112233u);
}

TEST(Framebuffer, DrawsIntoBorrowedMemoryTopRowFirst) {
    std::vector<std::uint32_t> memory(4 * 3, 0x0000FFu);  // contents the caller put there are kept
    {
        // The length is counted in pixels, not bytes. The vector must outlive the framebuffer,
        // hence the inner scope.
        Framebuffer fb(Size{4, 3}, memory.data(), memory.size());
        EXPECT_TRUE(fb.borrows_memory());
        EXPECT_EQ(fb.data(), memory.data());
        EXPECT_EQ(fb.pixel(2, 1), 0x0000FFu);
        fb.set_pixel(0, 0, 0x112233);         // lower-left: the last row in memory
        fb.fill(Rect{0, 2, 4, 1}, 0x445566);  // the top row: the first in memory
        EXPECT_EQ(memory[2 * 4], 0x112233u);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(memory[static_cast<std::size_t>(x)], 0x445566u);

        Framebuffer copy = fb;  // a copy owns its pixels
        EXPECT_FALSE(copy.borrows_memory());
        copy.set_pixel(0, 0, 0x778899);
        EXPECT_EQ(memory[2 * 4], 0x112233u);
        EXPECT_EQ(copy.pixel(0, 2), 0x445566u);
    }
    // The value written through the framebuffer is still there after its destruction, so nothing
    // is cleared or freed with it.
    EXPECT_EQ(memory[2 * 4], 0x112233u) << "the memory outlives the framebuffer untouched";
}

TEST(Framebuffer, MemoryTooSmallToBorrowIsNotUsed) {
    std::vector<std::uint32_t> memory(5, 0xABCDEFu);
    // A 3 by 2 screen needs six pixels and the length given is five; the second round passes a
    // null pointer too. In both the framebuffer falls back to pixels of its own at the full size.
    for (std::uint32_t* p : {memory.data(), static_cast<std::uint32_t*>(nullptr)}) {
        Framebuffer fb(Size{3, 2}, p, memory.size());
        EXPECT_FALSE(fb.borrows_memory());
        EXPECT_EQ(fb.size(), (Size{3, 2}));
        fb.fill(fb.bounds(), 0x010203);
        EXPECT_EQ(fb.pixel(2, 1), 0x010203u);
    }
    // The fill went to the framebuffer's own pixels, so the caller's stay as they were.
    EXPECT_EQ(memory[0], 0xABCDEFu);
}

}  // namespace
}  // namespace vwm::gfx
