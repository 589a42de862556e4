// VANTREL on the native X11 display of a private X server, seen from
// outside as a person and their desktop see it: its windows, where they
// stand, what their properties tell the window manager, what they show,
// and what the person's and the manager's actions do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "gfx/png_reader.h"
#include "support/image_compare.h"
#include "test_display.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

const std::string kTitle = "VANTREL Version 1.0  ";

bool is_main(const TestDisplay::XWindow& w) {
    return w.name == kTitle;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch directory per test.
std::filesystem::path scratch(const std::string& name) {
    const auto dir = std::filesystem::path(artifacts_dir()) / "native" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The top-level windows a dump shows, topmost first, with their rectangles.
std::vector<nlohmann::json> shown_top_levels(const nlohmann::json& dump) {
    std::vector<nlohmann::json> out;
    for (const auto& w : dump["desktop"]["children"]) {
        if (w["visible"].get<bool>())
            out.push_back(w);
    }
    return out;
}

Rect rect_of(const nlohmann::json& w) {
    return Rect{w["rect"]["x"].get<int>(), w["rect"]["y"].get<int>(), w["rect"]["cx"].get<int>(),
                w["rect"]["cy"].get<int>()};
}

class NativeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TestDisplay::tools_available())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    // Starts VANTREL (the default driver) and waits for its main window.
    std::optional<TestDisplay::XWindow> start(TestDisplay& x, const std::filesystem::path& dir,
                                              std::vector<std::string> env = {}) {
        env.push_back("VWM_TRACE=" + (dir / "trace.txt").string());
        pid_ = x.spawn(VANTREL_BINARY, env, dir / "stderr.txt");
        if (!pid_)
            return std::nullopt;
        const auto windows = x.wait_for_windows(
            "vantrel", [](const auto& list) { return std::any_of(list.begin(), list.end(), is_main); });
        if (!windows)
            return std::nullopt;
        for (const auto& w : *windows) {
            if (is_main(w))
                return w;
        }
        return std::nullopt;
    }
    pid_t pid_ = 0;
};

struct ScreenCase {
    int width, height;
    Rect main;  // root coordinates
};

// The main window is 60 % by 50 % of the real screen, centred, and tells
// the window manager who it is.
TEST_F(NativeWindowTest, MainWindowIsCentredOnTheRealScreenAndSaysWhoItIs) {
    const ScreenCase cases[] = {
        {1280, 1024, Rect{256, 256, 768, 512}},
        {1920, 1080, Rect{384, 270, 1152, 540}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestDisplay x({.width = c.width, .height = c.height});
        ASSERT_TRUE(x.started());
        const auto dir = scratch("geometry_" + std::to_string(c.width));
        const auto main = start(x, dir);
        ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
        EXPECT_EQ(main->rect, c.main);
        EXPECT_FALSE(main->override_redirect);

        EXPECT_EQ(x.text_property(main->id, "WM_CLASS"), std::string("vantrel\0Vantrel\0", 16));
        EXPECT_EQ(x.text_property(main->id, "WM_NAME"), kTitle);
        EXPECT_EQ(x.cardinals(main->id, "_NET_WM_PID"),
                  std::vector<std::uint32_t>{static_cast<std::uint32_t>(pid_)});
        EXPECT_FALSE(x.text_property(main->id, "WM_CLIENT_MACHINE").empty());
        const auto motif = x.cardinals(main->id, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3u);
        EXPECT_TRUE(motif[0] & 2) << "decorations are given";
        EXPECT_EQ(motif[2], 0u) << "and there are none: VANTREL draws its own frame";
        const auto icon = x.cardinals(main->id, "_NET_WM_ICON");
        ASSERT_GE(icon.size(), 2u);
        EXPECT_EQ(icon.size(), 2 + static_cast<std::size_t>(icon[0]) * icon[1]);
        EXPECT_GT(icon[0], 0u);
        const auto protocols = x.atom_names(main->id, "WM_PROTOCOLS");
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end());
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), "_NET_WM_PING"), protocols.end());
        EXPECT_TRUE(read_file(dir / "stderr.txt").empty()) << read_file(dir / "stderr.txt");
    }
}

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

// The window manager's close on the main window is its Close: the exit
// question; No keeps VANTREL, Yes ends it.
TEST_F(NativeWindowTest, TheHostsCloseAsksTheExitQuestion) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const auto dir = scratch("host_close");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
    const auto two = [](const auto& list) { return list.size() == 2; };
    const auto one = [](const auto& list) { return list.size() == 1; };
    for (const char* answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(x.send_delete_window(main->id));
        const auto asked = x.wait_for_windows("vantrel", two);
        ASSERT_TRUE(asked) << "no question appeared";
        EXPECT_EQ(x.transient_for((*asked)[0].id), main->id);
        ASSERT_EQ(x.xdotool(std::string("key ") + answer), 0);
        if (std::string(answer) == "n") {
            ASSERT_TRUE(x.wait_for_windows("vantrel", one)) << "the question did not go away";
        }
    }
    const auto status = x.wait_for_exit(pid_, 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
}

// Another program moves the main window: VANTREL's frame is where the X
// server says, so a click on the File menu there opens it under the bar.
TEST_F(NativeWindowTest, AMoveByAnotherProgramReachesTheFrame) {
    const VantrelRun probe = run_vantrel({.script = {"dump d.json"}, .env = {{"VWM_SCREEN", "1280x1024"}}});
    const auto bar = find_window(probe.dump("d.json")["desktop"], "WC_MENU");
    ASSERT_TRUE(bar);
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const auto dir = scratch("host_move");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
    ASSERT_EQ(x.xdotool("windowmove " + std::to_string(main->id) + " 100 60"), 0);
    const Point delta{100 - main->rect.x, 60 - main->rect.y};  // root coordinates
    ASSERT_TRUE(x.wait_for_windows("vantrel", [&](const auto& list) {
        return list.size() == 1 && list[0].rect == Rect{100, 60, main->rect.cx, main->rect.cy};
    }));
    const Rect bar_root = x.to_root(rect_of(*bar));
    const int click_x = bar_root.x + 12 + delta.x;
    const int click_y = bar_root.y + bar_root.cy / 2 + delta.y;
    ASSERT_EQ(x.xdotool("mousemove " + std::to_string(click_x) + " " + std::to_string(click_y) + " click 1"),
              0);
    const auto opened = x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; });
    ASSERT_TRUE(opened) << "no pull-down opened";
    const TestDisplay::XWindow& pulldown = (*opened)[0];
    EXPECT_TRUE(pulldown.override_redirect);
    EXPECT_EQ(pulldown.rect.y, bar_root.y + bar_root.cy + delta.y) << "right under the moved menu bar";
    EXPECT_GE(pulldown.rect.x, bar_root.x + delta.x);
    EXPECT_LT(pulldown.rect.x, bar_root.x + delta.x + 40);
}

// The display going away ends VANTREL at once, with a line and a status of
// its own, whatever is open, with either driver that talks to a display.
TEST_F(NativeWindowTest, LosingTheDisplayEndsWithItsOwnStatus) {
    struct LostCase {
        const char* what;
        std::vector<std::string> env;
        bool about;
    };
    const LostCase cases[] = {
        {"x11, main window only", {}, false},
        {"x11, About open", {}, true},
        {"sdl, main window only", {"VWM_DRIVER=sdl"}, false},
        {"sdl, About open", {"VWM_DRIVER=sdl"}, true},
    };
    int n = 0;
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestDisplay x({});
        ASSERT_TRUE(x.started());
        const auto dir = scratch("lost_" + std::to_string(n++));
        const auto main = start(x, dir, c.env);
        ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
        if (c.about) {
            // Without a window manager nobody gives the host window the keyboard.
            const std::string focus = "windowfocus --sync " + std::to_string(main->id) + " ";
            ASSERT_EQ(x.xdotool(focus + "key alt+h"), 0);
            ASSERT_EQ(x.xdotool(focus + "key a"), 0);
            // The About box is a window of its own, or the one host window's title.
            ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) {
                return std::any_of(list.begin(), list.end(), [](const auto& w) { return w.name == "About"; });
            })) << "About did not open";
        }
        x.kill_server();
        const auto status = x.wait_for_exit(pid_, 3);
        ASSERT_TRUE(status) << "VANTREL is still running without its display";
        EXPECT_EQ(*status, 4);
        const std::string err = read_file(dir / "stderr.txt");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("vantrel: "), std::string::npos) << err;
    }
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

// Under a real window manager: no decorations added, the asked position
// kept, iconify and restore through the manager, and its close asking the
// exit question.
TEST_F(NativeWindowTest, UnderAWindowManager) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    if (!testing::WindowManagerProcess::available())
        GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(x.start_window_manager()) << "openbox did not start taking windows in";
    const auto dir = scratch("window_manager");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt") << x.describe_tree();
    EXPECT_EQ(main->rect, (Rect{256, 256, 768, 512})) << "the asked position is kept";
    const Rect frame = x.geometry_in_root(x.parent_of(main->id));
    EXPECT_EQ(frame, main->rect) << "the manager's frame adds nothing around it";

    ASSERT_EQ(x.xdotool("windowminimize " + std::to_string(main->id)), 0);
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) { return list.empty(); }))
        << "not iconified";
    EXPECT_EQ(x.wm_state(main->id), 3u);
    ASSERT_EQ(x.xdotool("windowactivate " + std::to_string(main->id)), 0);
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 1; }))
        << "not restored";
    EXPECT_EQ(x.wm_state(main->id), 1u);

    ASSERT_TRUE(x.send_root_message(main->id, "_NET_CLOSE_WINDOW", {0, 2}));
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; }))
        << "the manager's close did not ask";
    ASSERT_EQ(x.xdotool("key y"), 0);
    const auto status = x.wait_for_exit(pid_, 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
}

}  // namespace
}  // namespace vwm::test
