// The pointer over our windows comes from the desktop's cursor theme, at
// the theme's size as the desktop names it or as Xft.dpi makes it; a shape
// the theme lacks still gets a pointer. Seen through XFixes, as the server
// shows it. The theme is one of the test's own, made with xcursorgen.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/image.h"
#include "gfx/png_writer.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

namespace fs = std::filesystem;

bool xcursorgen_available() {
    return testing::on_path("xcursorgen");
}

// A theme with only the arrow, in sizes 24 and 48.
bool make_theme(const fs::path& icons, std::string* error) {
    const fs::path cursors = icons / "vwmtest" / "cursors";
    fs::create_directories(cursors);
    std::ofstream(icons / "vwmtest" / "index.theme") << "[Icon Theme]\nName=vwmtest\n";
    std::ofstream config(icons / "arrow.cfg");
    for (const int size : {24, 48}) {
        const std::string png = (icons / ("arrow" + std::to_string(size) + ".png")).string();
        const std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size * size), 255);
        if (!gfx::write_png(gfx::Image(size, size, 0x00FF00), alpha, png, error))
            return false;
        config << size << " 1 1 " << png << "\n";
    }
    config.close();
    const auto status = testing::run_to_end(
        {.args = {"xcursorgen", (icons / "arrow.cfg").string(), (cursors / "left_ptr").string()},
         .keep_error = true},
        std::chrono::seconds(30));
    if (status != 0) {
        *error = "xcursorgen failed";
        return false;
    }
    return true;
}

struct ThemeCase {
    const char* name;
    const char* resources;             // RESOURCE_MANAGER, as xrdb leaves it
    std::optional<CursorShape> shape;  // none: the core has asked for no shape yet
    int size;                          // 0: any pointer, not the theme's
};

class X11CursorThemeTest : public X11DriverTest, public ::testing::WithParamInterface<ThemeCase> {
  protected:
    void adjust(X11Driver::Options&) override {
        icons_ = fs::path(::testing::TempDir()) / ("vwm-cursors-" + std::to_string(::getpid()));
        ::setenv("XCURSOR_PATH", icons_.c_str(), 1);
        ::unsetenv("XCURSOR_SIZE");
        ::unsetenv("XCURSOR_THEME");
    }
    void TearDown() override {
        X11DriverTest::TearDown();
        std::error_code ignored;
        fs::remove_all(icons_, ignored);
    }
    // The pointer's image as the server shows it: width and height.
    std::optional<std::pair<int, int>> pointer_image() {
        xcb_connection_t* c = observer_->get();
        auto* r = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
        std::optional<std::pair<int, int>> out;
        if (r != nullptr)
            out = std::pair<int, int>{r->width, r->height};
        std::free(r);
        return out;
    }
    fs::path icons_;
};

TEST_P(X11CursorThemeTest, ThePointerIsTheThemesAtItsSize) {
    if (!xcursorgen_available())
        GTEST_SKIP() << "xcursorgen is not installed";
    const ThemeCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(make_theme(icons_, &error)) << error;
    xcb_connection_t* o = observer_->get();
    std::free(xcb_xfixes_query_version_reply(o, xcb_xfixes_query_version(o, 4, 0), nullptr));
    const std::string resources = c.resources;
    xcb_change_property(o, XCB_PROP_MODE_REPLACE, observer_->root(), XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()), resources.data());
    xcb_warp_pointer(o, XCB_NONE, observer_->root(), 0, 0, 0, 0, 1000, 1000);
    observer_->sync();
    const auto before = pointer_image();
    ASSERT_TRUE(before);

    show(frame(1, Rect{100, 100, 400, 300}));
    if (c.shape)
        driver_->set_cursor(*c.shape);
    driver_->sync();
    xcb_warp_pointer(o, XCB_NONE, observer_->root(), 0, 0, 0, 0, 300, 800);  // inside the window
    observer_->sync();
    // The pointer's entry is news to the driver too.
    pump(*driver_, [&](const auto&) { return pointer_image() != before; });
    driver_->sync();
    const auto shown = pointer_image();
    ASSERT_TRUE(shown);
    if (c.size != 0) {
        EXPECT_EQ(*shown, (std::pair<int, int>{c.size, c.size}));
    } else {
        EXPECT_GT(shown->first, 0);
        EXPECT_NE(*shown, (std::pair<int, int>{24, 24})) << "not the theme's arrow";
        EXPECT_NE(*shown, (std::pair<int, int>{48, 48}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, X11CursorThemeTest,
    ::testing::Values(
        ThemeCase{"At96Dpi", "Xcursor.theme:\tvwmtest\nXft.dpi:\t96\n", CursorShape::Arrow, 24},
        ThemeCase{"ScaledAt192Dpi", "Xcursor.theme:\tvwmtest\nXft.dpi:\t192\n", CursorShape::Arrow, 48},
        ThemeCase{"TheDesktopsOwnSize", "Xcursor.theme:\tvwmtest\nXcursor.size:\t48\nXft.dpi:\t96\n",
                  CursorShape::Arrow, 48},
        ThemeCase{"AShapeTheThemeLacks", "Xcursor.theme:\tvwmtest\n", CursorShape::SizeNS, 0},
        ThemeCase{"TheArrowBeforeAnyShapeIsAsked", "Xcursor.theme:\tvwmtest\n", std::nullopt, 24}),
    [](const ::testing::TestParamInfo<ThemeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vwm
