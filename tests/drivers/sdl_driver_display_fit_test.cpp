// The SDL host window on displays it does not simply fit: a display
// smaller than the screen, and one whose window manager's frame takes room.
#include <algorithm>

#include "gfx/framebuffer.h"
#include "sdl_driver_fixture.h"
#include "support/window_manager_process.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// A display smaller than the default screen, as on a small laptop or a
// virtual machine's console.
class SdlDriverSmallDisplayTest : public SdlDriverTest {
  protected:
    // Hides the base fixture's function of the same name, so this suite runs on its own 800x600
    // server and the 1280x1024 one is not started for it. start_display also points DISPLAY at the
    // new server, which is where SDL then opens.
    static void SetUpTestSuite() { small_ = start_display(800, 600); }
    static void TearDownTestSuite() { small_.reset(); }

    // Leaves out SdlDriverTest::SetUp on purpose of the check: that one tests server_, which this
    // suite never fills, and would skip every test here.
    void SetUp() override {
        if (!small_)
            GTEST_SKIP() << "Xvfb is not available";
    }

    static std::unique_ptr<testing::XServer> small_;
};

std::unique_ptr<testing::XServer> SdlDriverSmallDisplayTest::small_;

TEST_F(SdlDriverSmallDisplayTest, AScreenLargerThanTheDisplayIsShrunkToFitAndSaidOnce) {
    ::testing::internal::CaptureStderr();
    // With no scale given the driver may pick a size that fits; a fixed scale that does not fit is
    // refused instead, as the next test shows. The captured text is fetched before the assertion
    // so that a failed open still ends the capture.
    std::string error;
    const auto driver = SdlDriver::open(Size{1024, 768}, std::nullopt, false, &error);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(driver) << error;
    EXPECT_EQ(driver->window_size(), (Size{800, 600}));
    EXPECT_TRUE(driver->letterbox().shrunk());
    // The screen and the window differ in size here, so the screen's pixels cannot be the window's
    // own.
    EXPECT_FALSE(driver->draws_into_window());
    EXPECT_NE(said.find("1024x768"), std::string::npos) << said;
    EXPECT_NE(said.find("scaled down to 800x600"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Drains the events of the window's start, which could otherwise add a pointer move to the
    // exactly one expected below.
    settle(*driver);

    // A solid area keeps its colour; a line one pixel wide fades instead of vanishing.
    gfx::Framebuffer* screen = driver->surface(HWND_DESKTOP);
    screen->fill(screen->bounds(), 0x000000);
    // Screen y counts upwards, so y 704 to 767 is the top edge. At 800/1024 the 64 pixels become
    // 50 on the host, which leaves host pixel (10, 10) well inside. The line below ends at y 699
    // and stays clear of this square.
    screen->fill(Rect{0, 704, 64, 64}, 0xC00000);  // top-left corner
    screen->fill(Rect{33, 0, 1, 700}, 0xFFFFFF);   // host columns 25 and 26 each show half of it
    driver->present(HWND_DESKTOP, screen->take_damage());
    EXPECT_EQ(driver->host_pixel({10, 10}), 0xC00000u);
    EXPECT_EQ(driver->host_pixel({25, 300}), 0x808080u);
    EXPECT_EQ(driver->host_pixel({26, 300}), 0x808080u);
    // One host column spans 1.28 screen columns: 25 covers 32 to 33.28, 26 covers 33.28 to 34.56,
    // and 27 starts at 34.56, past the white column 33.
    EXPECT_EQ(driver->host_pixel({27, 300}), 0x000000u);

    // Pointer positions come back to the screen pixels shown there.
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 400, 300);
    push_button(*driver, SDL_MOUSEBUTTONUP, 799, 599);
    push_motion(*driver, 25, 0);
    const auto events = poll(*driver);
    const auto downs = only(events, InputKind::ButtonDown);
    const auto ups = only(events, InputKind::ButtonUp);
    const auto moves = only(events, InputKind::MouseMove);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    // Host positions are multiplied by 1.28, cut to whole pixels and flipped, since host y counts
    // downwards. (400, 300) gives (512, 384) and y 767 - 384 = 383; (799, 599) gives (1022, 766)
    // and y 1; (25, 0) gives (32, 0) and y 767.
    EXPECT_EQ(downs[0].pos, (Point{512, 383}));
    EXPECT_EQ(ups[0].pos, (Point{1022, 1}));
    EXPECT_EQ(moves[0].pos, (Point{32, 767}));
}

TEST_F(SdlDriverSmallDisplayTest, AScaleWhoseWindowDoesNotFitTheDisplayIsRefused) {
    struct Case {
        Size screen;
        int scale;
        bool fits;
    };
    const Case cases[] = {
        {{1024, 768}, 1, false},
        {{400, 300}, 2, true},  // exactly the display
        {{401, 300}, 2, false},
        {{320, 240}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy) + " at " +
                     std::to_string(c.scale));
        std::string error;
        const auto driver = SdlDriver::open(c.screen, c.scale, false, &error);
        EXPECT_EQ(driver != nullptr, c.fits) << error;
        if (c.fits) {
            EXPECT_EQ(driver->window_size(), (Size{c.screen.cx * c.scale, c.screen.cy * c.scale}));
            continue;
        }
        // rfind with position 0 can match only at the start, so this checks the message's prefix.
        EXPECT_EQ(error.rfind("VWM_SCALE=" + std::to_string(c.scale) + " makes the host window ", 0), 0u)
            << error;
        EXPECT_NE(error.find("usable display area of 800x600"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A display the size of the default screen under a window manager that
// frames its windows: the screen fits the display, the frame around it does not.
class SdlDriverFramedTest : public SdlDriverTest {
  protected:
    static void SetUpTestSuite() {
        // Returning early leaves framed_ null, which SetUp turns into a skip. A window manager
        // that is installed but fails to start leaves framing_ false and makes the tests fail
        // instead.
        if (!testing::WindowManagerProcess::available())
            return;
        framed_ = start_display(1024, 768);
        if (!framed_)
            return;
        std::string error;
        manager_ = std::make_unique<testing::WindowManagerProcess>();
        framing_ = manager_->start(framed_->display(), &error);
        if (!framing_)
            ADD_FAILURE() << error;
    }
    static void TearDownTestSuite() {
        // The window manager is a client of this server, so it goes first.
        manager_.reset();
        framed_.reset();
    }

    void SetUp() override {
        if (!framed_)
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        ASSERT_TRUE(framing_) << "openbox frames no windows";
    }

    // The frame's top-left corner on the display (y down) and its size.
    static Rect frame_of(const SdlDriver& driver) {
        // The position is that of the area inside the frame, so the left and top borders are
        // subtracted from it and all four borders are added to the size.
        SDL_Window* w = SDL_GetWindowFromID(driver.window_id());
        int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
        const Size inside = driver.window_size();
        return Rect{x - left, y - top, inside.cx + left + right, inside.cy + top + bottom};
    }

    static std::unique_ptr<testing::XServer> framed_;
    static std::unique_ptr<testing::WindowManagerProcess> manager_;
    static bool framing_;
};

std::unique_ptr<testing::XServer> SdlDriverFramedTest::framed_;
std::unique_ptr<testing::WindowManagerProcess> SdlDriverFramedTest::manager_;
bool SdlDriverFramedTest::framing_ = false;

TEST_F(SdlDriverFramedTest, TheWholeFrameFitsOnTheDisplay) {
    struct Case {
        Size screen;
        bool shrunk;
    };
    const Case cases[] = {
        {{1024, 768}, true},  // fits the display, not with its frame
        {{640, 480}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        ::testing::internal::CaptureStderr();
        std::string error;
        const auto driver = SdlDriver::open(c.screen, std::nullopt, false, &error);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(driver) << error;
        // Gives the window manager time to frame the window before the borders are read.
        settle(*driver);
        EXPECT_EQ(driver->letterbox().shrunk(), c.shrunk);
        EXPECT_EQ(said.find("inside the window's frame") != std::string::npos, c.shrunk) << said;
        const Rect frame = frame_of(*driver);
        EXPECT_GE(frame.x, 0);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.x + frame.cx, 1024);
        EXPECT_LE(frame.y + frame.cy, 768);
        // The shrunk size depends on how thick the window manager's borders are, so only the
        // unshrunk case has a size to compare.
        if (!c.shrunk) {
            EXPECT_EQ(driver->window_size(), c.screen);
        }
    }
}

TEST_F(SdlDriverFramedTest, AScaleThatFitsOnlyWithoutTheFrameIsRefused) {
    std::string error;
    EXPECT_FALSE(SdlDriver::open(Size{1024, 768}, 1, false, &error));
    // The window and the display are both 1024x768, so the frame alone causes the refusal. The
    // room left inside it varies with the borders, so the text between this prefix and the ending
    // checked next is not compared.
    EXPECT_EQ(error.rfind("VWM_SCALE=1 makes the host window 1024x768 pixels, larger than the usable "
                          "display area of 1024x768 (",
                          0),
              0u)
        << error;
    EXPECT_NE(error.find(" inside the window's frame)"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
}  // namespace vwm
