// A person's session in a real host window: File > Exit > No, Help >
// About... > OK, File > Exit > Yes, with the mouse and the keyboard going
// through the X server into the SDL2 driver. Each picture of the host window
// must equal what the headless driver draws for the same input.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gfx/png_reader.h"
#include "support/image_compare.h"
#include "vantrel_runner.h"
#include "x_session.h"

namespace vwm::test {
namespace {

// One thing the person does, as an input-script line and as xdotool input,
// and whether a picture is compared afterwards.
struct Step {
    std::string script;  // for the headless run
    std::function<bool(XSession&)> act;
    std::string picture;  // empty: none
};

bool same_pixels(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::string error;
    const auto ia = gfx::read_png(a.string(), &error);
    const auto ib = gfx::read_png(b.string(), &error);
    return ia && ib && ia->width == ib->width && ia->height == ib->height && ia->pixels == ib->pixels;
}

TEST(RealWindow, ExitNoAboutOkExitYesLooksAndEndsAsHeadless) {
    if (!XSession::tools_available())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";

    // Where the File menu is: from a dump of the same screen.
    const VantrelRun probe = run_vantrel({.script = {"dump d.json"}, .env = {{"VWM_SCREEN", "1024x768"}}});
    const auto bar = find_window(probe.dump("d.json")["desktop"], "WC_MENU");
    ASSERT_TRUE(bar) << "no menu bar in the dump";
    const int file_x = (*bar)["rect"]["x"].get<int>() + 12;
    const int file_y = (*bar)["rect"]["y"].get<int>() + (*bar)["rect"]["cy"].get<int>() / 2;
    const std::string click_file = "click " + std::to_string(file_x) + " " + std::to_string(file_y);

    const std::vector<Step> steps = {
        {"wait", [](XSession&) { return true; }, "main"},
        {click_file, [&](XSession& x) { return x.click(file_x, file_y); }, "file_menu"},
        {"key e", [](XSession& x) { return x.key("e"); }, "exit_question"},
        {"key n", [](XSession& x) { return x.key("n"); }, "main_again"},
        {"key Alt+H", [](XSession& x) { return x.key("alt+h"); }, ""},
        {"key a", [](XSession& x) { return x.key("a"); }, "about"},
        {"key Enter", [](XSession& x) { return x.key("Return"); }, "about_closed"},
        {click_file, [&](XSession& x) { return x.click(file_x, file_y); }, ""},
        {"key e", [](XSession& x) { return x.key("e"); }, ""},
        {"key y", [](XSession& x) { return x.key("y"); }, ""},
    };

    // The headless run draws the references.
    std::vector<std::string> script;
    for (const Step& s : steps) {
        script.push_back(s.script);
        if (!s.picture.empty())
            script.push_back("screenshot " + s.picture + ".png");
    }
    const VantrelRun headless = run_vantrel({.script = script, .env = {{"VWM_SCREEN", "1024x768"}}});
    ASSERT_EQ(headless.exit_status, 1) << headless.standard_error;

    XSession x;
    ASSERT_TRUE(x.started()) << "Xvfb did not start";
    const auto dir = headless.dir / "window";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(x.start_vantrel(dir)) << "VANTREL's window did not appear";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.script);
        ASSERT_TRUE(s.act(x));
        if (s.picture.empty())
            continue;
        // The host window catches up in its own time: look until it shows
        // the same picture, or give up after a while.
        const auto reference = headless.dir / (s.picture + ".png");
        const auto actual = dir / (s.picture + ".png");
        bool same = false;
        for (int attempt = 0; attempt < 100 && !same; ++attempt) {
            same = x.capture(actual) && same_pixels(actual, reference);
            if (!same)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(png_matches_reference(actual.string(), reference.string())) << s.picture;
    }
    const auto status = x.wait_for_exit(20);
    ASSERT_TRUE(status.has_value()) << "VANTREL did not end after Yes";
    EXPECT_EQ(*status, 1);
}

}  // namespace
}  // namespace vwm::test
