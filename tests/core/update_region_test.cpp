// What needs painting after windows are shown, moved, sized, raised and
// hidden, and that painting never reaches past what a window shows.
#include "controls/controls.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

class UpdateRegionTest : public WmFixture {
  protected:
    void SetUp() override {
        start(Size{400, 300});
        // Plain windows on the desktop that log the rectangle they are asked
        // to paint and fill it; the second class redraws all of itself on size.
        const auto handler = [this](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
            return paint_and_log(hwnd, msg, r);
        };
        register_logging_class("Paper", 0, handler);
        register_logging_class("PaperRedraw", CS_SIZEREDRAW, handler);
    }
    bool paint_and_log(HWND hwnd, USHORT msg, MRESULT* r) {
        if (msg != WM_PAINT)
            return false;
        RECTL rcl{};
        const HPS hps = wm().painting().begin_paint(hwnd, &rcl);
        painted_.add("paint", {hwnd, rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop});
        wm().painting().fill_rect(hps, rcl, 2);
        wm().painting().end_paint(hps);
        *r = 0;
        return true;
    }
    HWND paper(Rect r, bool redraw_on_size = false) {
        CreateWindowParams p;
        p.class_name = redraw_on_size ? "PaperRedraw" : "Paper";
        p.style = WS_VISIBLE;
        p.rect = r;
        return wm().create_window(std::move(p));
    }
    // Paints everything pending and returns what was painted, in order.
    std::vector<Entry> paint() {
        painted_.clear();
        pump();
        return painted_.entries();
    }
    MessageLog painted_;
};

TEST_F(UpdateRegionTest, AShownWindowPaintsAllOfItselfOnce) {
    const HWND a = paper(Rect{10, 20, 100, 50});
    EXPECT_TRUE(check(paint(), {{"paint", {a, 0, 0, 100, 50}}}));
    EXPECT_TRUE(check(paint(), {}));
}

TEST_F(UpdateRegionTest, UncoveringAndExposingInvalidateExactlyWhatTheyReveal) {
    struct Case {
        const char* what;
        std::function<void(WindowManager&, HWND top)> change;
        std::vector<Expected> expected;  // paints of the lower window; the top one is filtered out
    };
    // The lower window sits at (0,0) 200x200; the top one at (150,150) 100x100
    // overlaps its corner (150..199, 150..199).
    const std::vector<Case> cases = {
        {"hide",
         [](WindowManager& wm, HWND top) { wm.show_window(top, false); },
         {{"paint", {any, 150, 150, 200, 200}}}},
        {"move away",
         [](WindowManager& wm, HWND top) {
             wm.set_window_pos(top, 0, Rect{300, 0, 100, 100}, SWP_MOVE);
         },
         {{"paint", {any, 150, 150, 200, 200}}}},
        {"move partly",
         [](WindowManager& wm, HWND top) {
             wm.set_window_pos(top, 0, Rect{175, 150, 100, 100}, SWP_MOVE);
         },
         {{"paint", {any, 150, 150, 175, 200}}}},
        {"shrink",
         [](WindowManager& wm, HWND top) {
             wm.set_window_pos(top, 0, Rect{0, 0, 100, 25}, SWP_SIZE);
         },
         {{"paint", {any, 150, 175, 200, 200}}}},
        {"destroy",
         [](WindowManager& wm, HWND top) { wm.destroy_window(top); },
         {{"paint", {any, 150, 150, 200, 200}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND low = paper(Rect{0, 0, 200, 200});
        const HWND top = paper(Rect{150, 150, 100, 100});
        paint();
        c.change(wm(), top);
        std::vector<Entry> lows;
        for (const Entry& e : paint()) {
            if (e.fields[0] == Value(low))
                lows.push_back(e);
        }
        EXPECT_TRUE(check(lows, c.expected));
        wm().destroy_window(low);
        if (wm().find(top))
            wm().destroy_window(top);
        paint();
    }
}

TEST_F(UpdateRegionTest, RaisingAWindowPaintsOnlyWhatWasCovered) {
    const HWND low = paper(Rect{0, 0, 200, 200});
    paper(Rect{150, 150, 100, 100});
    paint();
    wm().set_window_pos(low, HWND_TOP, Rect{}, SWP_ZORDER);
    EXPECT_TRUE(check(paint(), {{"paint", {low, 150, 150, 200, 200}}}));
}

TEST_F(UpdateRegionTest, GrowingPaintsTheNewPartUnlessTheClassRedrawsOnSize) {
    const HWND plain = paper(Rect{0, 0, 100, 100});
    paint();
    wm().set_window_pos(plain, 0, Rect{0, 0, 150, 100}, SWP_SIZE);
    EXPECT_TRUE(check(paint(), {{"paint", {plain, 100, 0, 150, 100}}}));

    const HWND redraw = paper(Rect{200, 0, 100, 100}, true);
    paint();
    wm().set_window_pos(redraw, 0, Rect{0, 0, 150, 100}, SWP_SIZE);
    EXPECT_TRUE(check(paint(), {{"paint", {redraw, 0, 0, 150, 100}}}));
}

TEST_F(UpdateRegionTest, PaintingNeverReachesPastWhatTheWindowShows) {
    const HWND low = paper(Rect{0, 0, 200, 200});
    const HWND top = paper(Rect{150, 150, 100, 100});
    paint();
    // Cover the top window's pixels in a colour of their own, then make the
    // lower window repaint all of itself.
    const gfx::Color before_top = wm().framebuffer().pixel(175, 175);
    wm().painting().invalidate_window(low);
    paint();
    EXPECT_EQ(wm().framebuffer().pixel(175, 175), before_top);
    const gfx::Color desktop = wm().framebuffer().pixel(390, 290);
    EXPECT_NE(wm().framebuffer().pixel(100, 100), desktop);  // the lower window did paint
    EXPECT_EQ(wm().framebuffer().pixel(100, 100), wm().framebuffer().pixel(5, 5));
    EXPECT_EQ(wm().framebuffer().pixel(210, 100), desktop);  // and nothing beside it
    // A presentation space is only good between begin and end.
    RECTL rcl{};
    const HPS hps = wm().painting().begin_paint(top, &rcl);
    EXPECT_EQ(rcl.xRight - rcl.xLeft, 0);  // nothing is invalid
    EXPECT_TRUE(wm().painting().end_paint(hps));
    const RECTL all{0, 0, 100, 100};
    EXPECT_FALSE(wm().painting().fill_rect(hps, all, 2));
}

TEST_F(UpdateRegionTest, OnlyChangedPixelsReachTheDriver) {
    paper(Rect{0, 0, 200, 200});
    const HWND small = paper(Rect{250, 250, 20, 10});
    paint();
    wm().driver().surface(HWND_DESKTOP)->take_damage();
    wm().painting().invalidate_window(small);
    // Paint by hand: the idle loop would hand the damage to the driver.
    QMSG msg{};
    ASSERT_TRUE(wm().get_message(msg));
    ASSERT_EQ(msg.hwnd, small);
    wm().dispatch(msg);
    const gfx::Region damage = wm().driver().surface(HWND_DESKTOP)->take_damage();
    EXPECT_EQ(damage.bounds(), (Rect{250, 250, 20, 10}));
}

}  // namespace
}  // namespace vwm::test
