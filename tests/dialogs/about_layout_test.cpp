// Where the About box and its controls stand: the template's dialog units
// converted through the system font, the box counted from the screen's
// lower-left corner wherever its owner is, the controls from the box's.
#include "controls/class_names.h"
#include "controls/frame/metrics.h"
#include "dialog_fixture.h"
#include "gfx/system_colors.h"
#include "support/case_name.h"

namespace vwm::test {
namespace {

// A rectangle in dialog units, kept as a type of its own so that it cannot be compared with a
// pixel Rect before du_to_px has converted it.
struct DuRect {
    int x, y, cx, cy;
};

// Position and size are converted separately, each along its own axis. The expected right edge is
// therefore px(x) + px(cx), which need not equal px(x + cx) where the conversion rounds.
Rect du_to_px(const gfx::Font& f, DuRect r) {
    return Rect{f.du_to_px_x(r.x), f.du_to_px_y(r.y), f.du_to_px_x(r.cx), f.du_to_px_y(r.cy)};
}

struct PlacementCase {
    Size screen;
    Rect owner;
};

class AboutPlacementTest : public DialogTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(AboutPlacementTest, BoxStandsAtItsDialogUnitsFromTheScreenCornerWhereverTheOwnerIs) {
    start_with_owner(GetParam().screen, GetParam().owner);
    Rect box{};
    std::string title;
    // The callback is registered before open_dialog because that call returns only once the dialog
    // has ended. Position and title must be read in here, while the window still exists; Enter
    // then lets open_dialog return.
    at_idle([&] {
        box = screen_rect(dialog());
        if (const Window* w = wm().find(dialog()))
            title = w->text;
        key("Enter");
    });
    EXPECT_EQ(open_dialog(), 0);
    const gfx::Font& f = wm().font();
    const int title_strip = controls::FrameMetrics::for_font(f).title_height;
    // The template gives the working area, not the whole frame. The title strip is added to the
    // height alone: y grows upwards, so the strip lies above the 74 units and the lower-left
    // corner stays at (170, 110) in dialog units. The owner's rectangle does not enter into the
    // expected value.
    const Rect working_area = du_to_px(f, {170, 110, 198, 74});
    EXPECT_EQ(box, (Rect{working_area.x, working_area.y, working_area.cx, working_area.cy + title_strip}));
    EXPECT_EQ(title, "About");
}

// The 1024 x 768 and 1600 x 1200 screens each appear with two owners, so a box that moved with its
// owner would fail at least one case of each pair.
INSTANTIATE_TEST_SUITE_P(ScreensAndOwners, AboutPlacementTest,
                         ::testing::Values(PlacementCase{{640, 480}, {128, 120, 384, 240}},
                                           PlacementCase{{1024, 768}, {204, 192, 614, 384}},
                                           PlacementCase{{1024, 768}, {0, 0, 300, 200}},
                                           PlacementCase{{1600, 1200}, {320, 300, 960, 600}},
                                           PlacementCase{{1600, 1200}, {900, 700, 600, 400}}),
                         [](const auto& info) {
                             // The name is built from the screen size and the owner's corner, as
                             // in Screen640x480OwnerAt128x120. The owner's size is left out, so
                             // two cases that differ in nothing else would get the same name, and
                             // GoogleTest demands unique ones.
                             const PlacementCase& c = info.param;
                             return "Screen" + std::to_string(c.screen.cx) + "x" +
                                    std::to_string(c.screen.cy) + "OwnerAt" + std::to_string(c.owner.x) +
                                    "x" + std::to_string(c.owner.y);
                         });

TEST_F(DialogTest, EveryControlStandsWhereTheTemplatePutsItInsideTheBox) {
    start_with_owner();
    struct Expected {
        USHORT id;
        std::string_view cls;
        DuRect rect;
    };
    // Rows follow the template's order, because the window's children are compared with them index
    // by index. Each rectangle counts from the box's lower-left corner, in dialog units.
    const std::vector<Expected> table = {
        {kIconId, controls::kStaticClass, {14, 53, 20, 16}},
        {kTitleLineId, controls::kStaticClass, {50, 56, 92, 8}},
        {kAuthorLineId, controls::kStaticClass, {4, 44, 186, 8}},
        {kCompanyLineId, controls::kStaticClass, {6, 34, 183, 8}},
        {kKindLineId, controls::kStaticClass, {6, 24, 183, 8}},
        {DID_OK, controls::kButtonClass, {67, 6, 69, 13}},
    };
    std::vector<USHORT> order;
    std::vector<Rect> rects;
    std::vector<std::string> classes;
    Rect box{};
    Rect title_bar{};
    at_idle([&] {
        box = screen_rect(dialog());
        title_bar = screen_rect(wm().tree().child_by_id(dialog(), controls::FID_TITLEBAR));
        for (HWND c : wm().find(dialog())->children) {
            const Window* w = wm().find(c);
            // Counting these children would shift the indexes and break the row-by-row comparison
            // with the table.
            if (w->id >= 0x8000)
                continue;  // the frame's own controls
            order.push_back(w->id);
            rects.push_back(screen_rect(c));
            classes.push_back(w->cls->name);
        }
        key("Enter");
    });
    open_dialog();
    // This has to stop the test on a mismatch: the loop below indexes order, rects and classes by
    // the table's size and would read past their end if a control were missing.
    ASSERT_EQ(order.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].id);
        EXPECT_EQ(order[i], table[i].id) << "controls keep the template's order";
        // Converted first, then moved by the box's corner in pixels. The title strip needs no
        // correction here since it is at the top and the controls count from the bottom.
        EXPECT_EQ(rects[i], du_to_px(wm().font(), table[i].rect).translated(box.x, box.y));
        EXPECT_EQ(classes[i], table[i].cls);
        // top() is the first row above the rectangle, so a control that just touches the title bar
        // is still allowed.
        EXPECT_LE(rects[i].top(), title_bar.y) << "no control hides under the title bar";
    }
}

// The horizontal and vertical centre of the pixels drawn in a rectangle
// that differ from the background, in doubled coordinates (no halves).
struct InkCentre {
    int x2 = 0;
    int y2 = 0;
    // False when no pixel differed from the background; x2 and y2 are then 0 and say nothing about
    // a position.
    bool any = false;
};

InkCentre ink_centre(const gfx::Framebuffer& fb, Rect r, gfx::Color background) {
    // The bounds start inside out so that the first drawn pixel sets all four. For x 10 and width
    // 10 they begin as left 20 and right 9; if nothing is drawn, or the rectangle is empty, right
    // stays below left.
    int left = r.right(), right = r.x - 1, bottom = r.top(), top = r.y - 1;
    for (int y = r.y; y < r.top(); ++y) {
        for (int x = r.x; x < r.right(); ++x) {
            if (fb.pixel(x, y) == background)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    if (right < left)
        return {};
    // The bounds are inclusive, hence the extra 1: ink in columns 12 to 15 gives 12 + 15 + 1 = 28,
    // twice the middle 14 of the span from 12 up to 16.
    return InkCentre{left + right + 1, bottom + top + 1, true};
}

TEST_F(DialogTest, EachTextLineIsCentredInItsRectangle) {
    start_with_owner();
    struct Line {
        USHORT id;
        Rect rect;
        InkCentre ink;
    };
    std::vector<Line> lines = {
        {kTitleLineId, {}, {}}, {kAuthorLineId, {}, {}}, {kCompanyLineId, {}, {}}, {kKindLineId, {}, {}}};
    at_idle([&] {
        // The pixels are read while the box is on the screen; after Enter they belong to whatever
        // it covered.
        for (Line& line : lines) {
            line.rect = screen_rect(control(line.id));
            line.ink =
                ink_centre(wm().framebuffer(), line.rect, gfx::sys_color(gfx::SysColor::DialogBackground));
        }
        key("Enter");
    });
    open_dialog();
    for (const Line& line : lines) {
        SCOPED_TRACE(line.id);
        ASSERT_TRUE(line.ink.any) << "the line is drawn";
        // Both sides are doubled, so a tolerance of 2 is one pixel. A rectangle at x 100 with
        // width 51 has its doubled middle at 251, which a whole pixel could not express.
        EXPECT_NEAR(line.ink.x2, 2 * line.rect.x + line.rect.cx, 2);
        // Glyphs sit on a baseline, so the ink of a line is a little off the
        // middle up and down; a line at the top or bottom would be far more.
        EXPECT_NEAR(line.ink.y2, 2 * line.rect.y + line.rect.cy, 6);
    }
}

}  // namespace
}  // namespace vwm::test
