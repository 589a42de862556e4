// What VANTREL's windows on a private X server show: a person's session
// and an input script give the pictures and dumps the headless driver
// gives, and text follows the desktop's resolution.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gfx/png_reader.h"
#include "native_window_fixture.h"
#include "support/image_compare.h"
#include "test_display.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

// One thing the person does: an input-script line for the headless run,
// the same through the X server, and whether the screens are compared.
struct Step {
    std::string script;
    std::function<bool(TestDisplay&)> act;
    std::string picture;  // empty: not compared
};

// A person's session: File > Exit > No, Help > About... > OK, File > Exit >
// Yes. After each step the X server's screen shows, inside VANTREL's
// windows, exactly what the headless driver draws for the same screen; the
// About box and the exit question are windows of their own, transient for
// the main window, standing where the headless run puts them.
TEST_F(NativeWindowTest, ASessionLooksAsTheHeadlessDriverDrawsIt) {
    const VantrelRun probe = run_vantrel({.script = {"dump d.json"}, .env = {{"VWM_SCREEN", "1280x1024"}}});
    const auto bar = find_window(probe.dump("d.json")["desktop"], "WC_MENU");
    ASSERT_TRUE(bar) << probe.standard_error;
    const int file_x = (*bar)["rect"]["x"].get<int>() + 12;
    const int file_y = (*bar)["rect"]["y"].get<int>() + (*bar)["rect"]["cy"].get<int>() / 2;
    const std::string click_file = "click " + std::to_string(file_x) + " " + std::to_string(file_y);
    const auto click = [&](TestDisplay& x) {
        const Point p = x.to_root(Point{file_x, file_y});
        return x.xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1") == 0;
    };
    const auto key = [](std::string k) { return [k](TestDisplay& x) { return x.xdotool("key " + k) == 0; }; };
    const std::vector<Step> steps = {
        {"wait", [](TestDisplay&) { return true; }, "main"},
        {click_file, click, "file_menu"},
        {"key e", key("e"), "exit_question"},
        {"key n", key("n"), "main_again"},
        {"key Alt+H", key("alt+h"), ""},
        {"key a", key("a"), "about"},
        {"key Enter", key("Return"), "about_closed"},
        {click_file, click, ""},
        {"key e", key("e"), ""},
        {"key y", key("y"), ""},
    };
    std::vector<std::string> script;
    for (const Step& s : steps) {
        script.push_back(s.script);
        if (!s.picture.empty()) {
            script.push_back("screenshot " + s.picture + ".png");
            script.push_back("dump " + s.picture + ".json");
        }
    }
    const VantrelRun headless = run_vantrel({.script = script, .env = {{"VWM_SCREEN", "1280x1024"}}});
    ASSERT_EQ(headless.exit_status, 1) << headless.standard_error;

    for (const bool shm : {true, false}) {
        SCOPED_TRACE(shm ? "with MIT-SHM" : "without MIT-SHM");
        TestDisplay x({.width = 1280, .height = 1024, .shared_memory = shm});
        ASSERT_TRUE(x.started());
        const auto dir = scratch(shm ? "session_shm" : "session_plain");
        const auto main = start(x, dir);
        ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
        for (const Step& s : steps) {
            SCOPED_TRACE(s.script);
            ASSERT_TRUE(s.act(x));
            if (s.picture.empty())
                continue;
            const nlohmann::json dump = headless.dump(s.picture + ".json");
            const std::vector<nlohmann::json> expected = shown_top_levels(dump);
            std::string error;
            const auto reference = gfx::read_png((headless.dir / (s.picture + ".png")).string(), &error);
            ASSERT_TRUE(reference) << error;

            // The X server catches up in its own time: look until its
            // windows and pixels are right, or give up after a while.
            std::vector<TestDisplay::XWindow> windows;
            gfx::Image seen;
            bool same = false;
            for (int attempt = 0; attempt < 150 && !same; ++attempt) {
                windows = x.windows_of("vantrel");
                same = windows.size() == expected.size();
                for (std::size_t i = 0; same && i < windows.size(); ++i)
                    same = windows[i].rect == x.to_root(rect_of(expected[i]));
                if (same) {
                    seen = x.screen_image();
                    // Inside VANTREL's windows the pixels are the headless ones.
                    gfx::Image masked = *reference;
                    for (const auto& w : windows) {
                        // Root rectangles grow downward: rect.top() is the row below the last.
                        const Rect on = w.rect.intersect(Rect{0, 0, x.width(), x.height()});
                        for (int row = on.y; row < on.top(); ++row) {
                            for (int col = on.x; col < on.right(); ++col)
                                masked.at(col, row) = seen.at(col, row);
                        }
                    }
                    seen = std::move(masked);
                    same = seen == *reference;
                }
                if (!same)
                    ::usleep(50000);
            }
            ASSERT_EQ(windows.size(), expected.size()) << "VANTREL's windows on the X screen";
            for (std::size_t i = 0; i < windows.size(); ++i) {
                SCOPED_TRACE(expected[i]["class"].get<std::string>() + " " +
                             expected[i]["text"].get<std::string>());
                EXPECT_EQ(windows[i].rect, x.to_root(rect_of(expected[i])));
                const bool popup = expected[i]["class"] == "WC_MENU";
                EXPECT_EQ(windows[i].override_redirect, popup);
                if (!popup && windows[i].id != main->id) {
                    EXPECT_EQ(x.transient_for(windows[i].id), main->id)
                        << "a dialog belongs to the main window";
                    const auto types = x.atom_names(windows[i].id, "_NET_WM_WINDOW_TYPE");
                    EXPECT_EQ(types, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
                }
            }
            EXPECT_TRUE(matches_reference(seen, (headless.dir / (s.picture + ".png")).string())) << s.picture;
        }
        const auto status = x.wait_for_exit(pid_, 20);
        ASSERT_TRUE(status) << "VANTREL did not end after Yes";
        EXPECT_EQ(*status, 1) << read_file(dir / "stderr.txt");
    }
}

// An input script drives the native windows as it drives headless ones:
// the same screenshots (the windows composed over the desktop colour), and
// dumps with the same windows where the X server shows them.
TEST_F(NativeWindowTest, AScriptGivesTheSamePicturesAndDumpsAsHeadless) {
    const std::vector<std::string> script = {"wait",      "screenshot main.png", "key Alt+H",
                                             "key a",     "dump about.json",     "screenshot about.png",
                                             "key Enter", "key Alt+F4",          "key y"};
    const VantrelRun headless = run_vantrel({.script = script, .env = {{"VWM_SCREEN", "1280x1024"}}});
    ASSERT_EQ(headless.exit_status, 1) << headless.standard_error;

    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const auto dir = scratch("script");
    {
        // The same lines, writing into this test's directory.
        std::ofstream file(dir / "script.txt");
        for (std::string line : script) {
            for (const char* command : {"screenshot ", "dump "}) {
                if (line.rfind(command, 0) == 0)
                    line = command + (dir / line.substr(std::strlen(command))).string();
            }
            file << line << "\n";
        }
    }
    pid_ = x.spawn(VANTREL_BINARY, {"VWM_SCRIPT=" + (dir / "script.txt").string()}, dir / "stderr.txt");
    ASSERT_TRUE(pid_);
    const auto status = x.wait_for_exit(pid_, 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1) << read_file(dir / "stderr.txt");
    for (const char* picture : {"main.png", "about.png"}) {
        SCOPED_TRACE(picture);
        std::string error;
        const auto actual = gfx::read_png((dir / picture).string(), &error);
        ASSERT_TRUE(actual) << error;
        EXPECT_TRUE(matches_reference(*actual, (headless.dir / picture).string()));
    }
    std::ifstream dump_file(dir / "about.json");
    const nlohmann::json dump = nlohmann::json::parse(dump_file, nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["screen"], headless.dump("about.json")["screen"]);
    EXPECT_EQ(dump["desktop"]["children"], headless.dump("about.json")["desktop"]["children"]);
}

// On a screen whose desktop asks for 192 dpi, text and everything laid out
// in dialog units come out twice as large; VWM_FONT still decides.
TEST_F(NativeWindowTest, TextFollowsTheDesktopsResolution) {
    struct DpiCase {
        const char* resources;
        std::vector<std::string> env;
        const char* what;
    };
    const DpiCase cases[] = {
        {"", {}, "no setting"},
        {"Xft.dpi:\t192\n", {}, "192 dpi"},
        {"Xft.dpi:\t192\n", {"VWM_FONT=DejaVu Sans:pixelsize=12"}, "192 dpi with VWM_FONT"},
    };
    std::vector<Rect> about;
    for (const DpiCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestDisplay x({});
        ASSERT_TRUE(x.started());
        ASSERT_TRUE(x.set_root_text("RESOURCE_MANAGER", c.resources));
        const auto dir = scratch(std::string("dpi_") + std::to_string(about.size()));
        ASSERT_TRUE(start(x, dir, c.env)) << read_file(dir / "stderr.txt");
        ASSERT_EQ(x.xdotool("key alt+h"), 0);
        ASSERT_EQ(x.xdotool("key a"), 0);
        const auto open = x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; });
        ASSERT_TRUE(open) << "no About box";
        about.push_back((*open)[0].rect);
    }
    ASSERT_EQ(about.size(), 3u);
    const double ratio = static_cast<double>(about[1].cx) / about[0].cx;
    EXPECT_NEAR(ratio, 2.0, 0.25) << about[0].cx << " -> " << about[1].cx;
    EXPECT_GT(about[1].cy, about[0].cy * 3 / 2);
    EXPECT_EQ(about[2].cx, about[0].cx) << "VWM_FONT overrides the resolution";
}

// The desktop's resolution set anew while VANTREL runs (xrdb loading
// another Xft.dpi into the root's RESOURCE_MANAGER): the main window is
// made for it as at the start, twice as large at 192 dpi with its top-left
// corner where it was, and a dialog opened afterwards is as large as at a
// start at 192 dpi.
TEST_F(NativeWindowTest, TheDesktopsResolutionSetAnewIsFollowed) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    ASSERT_TRUE(x.set_root_text("RESOURCE_MANAGER", "Xft.dpi:\t96\n"));
    const auto dir = scratch("dpi_at_run_time");
    const auto main = start(x, dir, {});
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
    ASSERT_TRUE(x.set_root_text("RESOURCE_MANAGER", "Xft.dpi:\t192\n"));
    const auto grown = x.wait_for_windows("vantrel", [&](const auto& list) {
        return list.size() == 1 && list[0].rect.cx == 2 * main->rect.cx;
    });
    ASSERT_TRUE(grown) << "the main window did not follow the new resolution";
    EXPECT_EQ((*grown)[0].rect.cy, 2 * main->rect.cy);
    EXPECT_EQ((*grown)[0].rect.x, main->rect.x);
    EXPECT_EQ((*grown)[0].rect.y, main->rect.y);
    ASSERT_EQ(x.xdotool("key alt+h"), 0);
    ASSERT_EQ(x.xdotool("key a"), 0);
    const auto open = x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; });
    ASSERT_TRUE(open) << "no About box";

    // The same About box at a start at 192 dpi.
    TestDisplay y({});
    ASSERT_TRUE(y.started());
    ASSERT_TRUE(y.set_root_text("RESOURCE_MANAGER", "Xft.dpi:\t192\n"));
    const auto dir_192 = scratch("dpi_192_at_start");
    ASSERT_TRUE(start(y, dir_192, {})) << read_file(dir_192 / "stderr.txt");
    ASSERT_EQ(y.xdotool("key alt+h"), 0);
    ASSERT_EQ(y.xdotool("key a"), 0);
    const auto at_start = y.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; });
    ASSERT_TRUE(at_start) << "no About box";
    EXPECT_EQ((Size{(*open)[0].rect.cx, (*open)[0].rect.cy}),
              (Size{(*at_start)[0].rect.cx, (*at_start)[0].rect.cy}));
}

}  // namespace
}  // namespace vwm::test
