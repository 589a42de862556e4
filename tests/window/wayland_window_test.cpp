// VANTREL on the native Wayland display of a real compositor (headless
// sway, and weston), seen from outside as a person and their desktop see
// it: its toplevels in sway's tree, what the output shows (grim), what keys
// (wtype), clicks (a pointer in the seat) and the compositor's own actions
// do, compared with what the headless driver draws for the same input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gfx/png_reader.h"
#include "gfx/png_writer.h"
#include "support/child_process.h"
#include "support/image_compare.h"
#include "support/sway_desktop.h"
#include "support/wayland_compositor.h"
#include "support/weston_desktop.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

using testing::ChildProcess;
using testing::SwayDesktop;
using testing::WaylandCompositor;
using Kind = WaylandCompositor::Kind;
using Toplevel = SwayDesktop::Toplevel;
using testing::WestonDesktop;

const std::string kTitle = "VANTREL Version 1.0  ";
const std::string kFloating = "for_window [app_id=vantrel] floating enable";
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path scratch(const std::string& name) {
    const auto dir = std::filesystem::path(artifacts_dir()) / "wayland" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A dump's rectangle (origin at the lower left) in image rows (y down).
Rect image_rect(const nlohmann::json& w, int screen_height) {
    const auto& r = w["rect"];
    const int cy = r["cy"].get<int>();
    return Rect{r["x"].get<int>(), screen_height - r["y"].get<int>() - cy, r["cx"].get<int>(), cy};
}

gfx::Image crop(const gfx::Image& image, Rect r) {
    gfx::Image out(r.cx, r.cy);
    for (int y = 0; y < r.cy; ++y) {
        for (int x = 0; x < r.cx; ++x) {
            const int sx = r.x + x, sy = r.y + y;
            out.at(x, y) = sx >= 0 && sy >= 0 && sx < image.width && sy < image.height ? image.at(sx, sy) : 0;
        }
    }
    return out;
}

bool is_main(const Toplevel& t) {
    return t.title == kTitle;
}

const Toplevel* find_titled(const std::vector<Toplevel>& list, const std::string& title) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const Toplevel& t) { return t.title == title; });
    return it == list.end() ? nullptr : &*it;
}

// What the headless driver draws on a screen of the output's size.
struct Reference {
    VantrelRun run;
    nlohmann::json dump(const std::string& name) const { return run.dump(name + ".json"); }
    std::string png(const std::string& name) const { return (run.dir / (name + ".png")).string(); }
};

Reference headless(const std::vector<std::string>& steps, std::map<std::string, std::string> env = {}) {
    std::vector<std::string> script;
    for (const auto& s : steps) {
        if (s.rfind("shot ", 0) == 0) {
            script.push_back("screenshot " + s.substr(5) + ".png");
            script.push_back("dump " + s.substr(5) + ".json");
        } else {
            script.push_back(s);
        }
    }
    env["VWM_SCREEN"] = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    return Reference{run_vantrel({.script = script, .env = env})};
}

// One sway with VANTREL on it (by default its main window floating at its
// own size), and the desktop's tools.
struct SwaySession {
    WaylandCompositor sway;
    std::unique_ptr<SwayDesktop> desktop;
    ChildProcess vantrel;
    Toplevel main;
    std::filesystem::path dir;

    ::testing::AssertionResult start(const std::string& name, std::vector<std::string> lines = {kFloating},
                                     int scale = 1, std::vector<std::string> env = {}) {
        dir = scratch(name);
        std::string error;
        if (!sway.start(
                {.kind = Kind::Sway, .width = kWidth, .height = kHeight, .scale = scale, .sway_lines = lines},
                &error))
            return ::testing::AssertionFailure() << error;
        desktop = std::make_unique<SwayDesktop>(sway);
        if (!desktop->ready())
            return ::testing::AssertionFailure() << desktop->why();
        // sway draws the pointer into the output: it waits in a corner no window covers.
        if (!desktop->pointer().move_to(kWidth / scale - 1, kHeight / scale - 1))
            return ::testing::AssertionFailure() << "cannot move the pointer aside";
        env.push_back("VWM_TRACE=" + (dir / "trace.txt").string());
        if (!vantrel.start_silent({VANTREL_BINARY}, sway.environment_for_client(env),
                                  (dir / "stderr.txt").string()))
            return ::testing::AssertionFailure() << "cannot start vantrel";
        const auto shown = desktop->wait_for(
            "vantrel", [](const auto& list) { return std::any_of(list.begin(), list.end(), is_main); });
        if (!shown)
            return ::testing::AssertionFailure() << "no main window\n"
                                                 << desktop->describe() << stderr_text();
        main = *std::find_if(shown->begin(), shown->end(), is_main);
        return ::testing::AssertionSuccess();
    }

    std::string stderr_text() const { return read_file(dir / "stderr.txt"); }

    // Waits until `count` vantrel toplevels are in the tree.
    std::optional<std::vector<Toplevel>> wait_count(std::size_t count) {
        return desktop->wait_for("vantrel", [count](const auto& list) { return list.size() == count; });
    }

    // Waits until the output shows `expected` at `where` (output pixels);
    // the comparison's result, with artifacts when it fails.
    ::testing::AssertionResult shows(Rect where, const gfx::Image& expected, const std::string& name) {
        gfx::Image seen;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (const auto shot = desktop->screenshot()) {
                seen = crop(*shot, where);
                if (seen == expected)
                    return ::testing::AssertionSuccess();
            }
            ::usleep(50000);
        }
        const std::string reference = (dir / (name + ".expected.png")).string();
        std::string error;
        gfx::write_png(expected, reference, &error);
        return matches_reference(seen, reference);
    }
};

class WaylandWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!WaylandCompositor::available(Kind::Sway) || !SwayDesktop::tools_available())
            GTEST_SKIP() << "sway, swaymsg, wtype or grim is not installed";
    }
    SwaySession s_;
};

// The main window says who it is and keeps its asked size (60 % by 50 % of
// the output) where the compositor lets it, drawing its own frame (sway
// adds none).
TEST_F(WaylandWindowTest, TheMainWindowSaysWhoItIsAndKeepsItsSize) {
    ASSERT_TRUE(s_.start("identity")) << s_.stderr_text();
    EXPECT_EQ(s_.main.app_id, "vantrel");
    EXPECT_EQ(s_.main.pid, s_.vantrel.pid());
    EXPECT_TRUE(s_.main.floating);
    EXPECT_EQ((Size{s_.main.rect.cx, s_.main.rect.cy}), (Size{768, 512})) << s_.desktop->describe();
    EXPECT_EQ(s_.main.geometry, (Size{768, 512})) << s_.desktop->describe();
    EXPECT_TRUE(s_.main.border == "csd" || s_.main.border == "none") << "sway adds " << s_.main.border;
    EXPECT_TRUE(s_.stderr_text().empty()) << s_.stderr_text();
}

// Tiled, from the start (sway's default) or floating first and then tiled
// by the user's command, the main window takes the tile's size: the output
// shows our frame filling the tile, its caption's ends and its bottom
// edge's corners where the headless driver draws them for the window at its
// own size. (sway's tree cannot tell: its "geometry" stays the size first
// committed, for a tiled window too.)
TEST_F(WaylandWindowTest, TiledTheMainWindowFillsItsTile) {
    const Reference ref = headless({"wait", "shot main"});
    const Rect main_ref = image_rect(*find_window(ref.dump("main")["desktop"], "WC_FRAME", kTitle), kHeight);
    std::string error;
    const gfx::Image picture = *gfx::read_png(ref.png("main"), &error);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* command;  // run once the main window is shown
    };
    for (const Case& c : {Case{"tiled", {}, nullptr}, Case{"tiled_later", {kFloating}, "floating disable"}}) {
        SCOPED_TRACE(c.name);
        SwaySession s;
        ASSERT_TRUE(s.start(c.name, c.lines)) << s.stderr_text();
        if (c.command != nullptr) {
            ASSERT_TRUE(s.desktop->command(std::string("[app_id=vantrel] ") + c.command));
        }
        const auto tiled = s.desktop->wait_for("vantrel", [](const auto& list) {
            return list.size() == 1 && !list[0].floating && list[0].rect.cx > 768 && list[0].rect.cy > 512;
        });
        ASSERT_TRUE(tiled) << s.desktop->describe();
        // The tile covers the output's corner the pointer waits in; sway's title bar does not.
        ASSERT_TRUE(s.desktop->pointer().move_to(0, 0));

        // The caption's two ends (icon and title; the buttons), and the
        // frame's bottom edge at both corners, where the tree has the
        // window now: sway may still be adding its title bar.
        constexpr int kCorner = 64;
        constexpr int kCaption = 24;
        constexpr int kEdge = 4;
        const auto parts = [&](Rect at) {
            return std::vector<std::pair<Rect, Rect>>{
                {{at.x, at.y, kCorner, kCaption}, {main_ref.x, main_ref.y, kCorner, kCaption}},
                {{at.right() - kCorner, at.y, kCorner, kCaption},
                 {main_ref.right() - kCorner, main_ref.y, kCorner, kCaption}},
                {{at.x, at.y + at.cy - kEdge, kCorner, kEdge},
                 {main_ref.x, main_ref.y + main_ref.cy - kEdge, kCorner, kEdge}},
                {{at.right() - kCorner, at.y + at.cy - kEdge, kCorner, kEdge},
                 {main_ref.right() - kCorner, main_ref.y + main_ref.cy - kEdge, kCorner, kEdge}},
            };
        };
        std::vector<gfx::Image> seen, expected;
        for (const auto& [here, there] : parts(Rect{}))
            expected.push_back(crop(picture, there));
        for (int attempt = 0; attempt < 100 && seen != expected; ++attempt) {
            const auto list = s.desktop->toplevels_of("vantrel");
            const auto shot = s.desktop->screenshot();
            if (list.size() == 1 && shot) {
                seen.clear();
                for (const auto& [here, there] : parts(list[0].rect))
                    seen.push_back(crop(*shot, here));
            }
            if (seen != expected)
                ::usleep(50000);
        }
        ASSERT_EQ(seen.size(), expected.size()) << s.desktop->describe();
        const char* names[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string reference = (s.dir / (std::string(names[i]) + ".expected.png")).string();
            gfx::write_png(expected[i], reference, &error);
            EXPECT_TRUE(matches_reference(seen[i], reference)) << names[i] << "\n" << s.desktop->describe();
        }
    }
}

// A person's session by keys and clicks: the main window, the File menu
// (a popup standing under its menu bar item), the exit question and About
// (toplevels of their own), each showing exactly what the headless driver
// draws for the same input, and the exit question's Yes ending the run.
TEST_F(WaylandWindowTest, ASessionLooksAsTheHeadlessDriverDrawsIt) {
    const Reference probe = headless({"shot probe"});
    const auto bar = find_window(probe.dump("probe")["desktop"], "WC_MENU");
    ASSERT_TRUE(bar) << probe.run.standard_error;
    const Rect bar_r = image_rect(*bar, kHeight);
    const Point file{bar_r.x + 12, bar_r.y + bar_r.cy / 2};  // image coordinates on the headless screen
    const Reference ref = headless(
        {"wait", "shot main", "click " + std::to_string(file.x) + " " + std::to_string(kHeight - 1 - file.y),
         "move " + std::to_string(kWidth - 1) + " 0", "shot file_menu", "key Escape", "key Escape",
         "key Alt+H", "key a", "shot about", "key Enter", "key Alt+F4", "shot exit_question", "key y"});
    ASSERT_EQ(ref.run.exit_status, 1) << ref.run.standard_error;

    ASSERT_TRUE(s_.start("session")) << s_.stderr_text();
    // Where the headless run has the main window, and how far sway put it from there.
    const nlohmann::json main_dump = *find_window(ref.dump("main")["desktop"], "WC_FRAME", kTitle);
    const Rect main_ref = image_rect(main_dump, kHeight);
    ASSERT_EQ((Size{s_.main.rect.cx, s_.main.rect.cy}), (Size{main_ref.cx, main_ref.cy}));
    const Point shift{s_.main.rect.x - main_ref.x, s_.main.rect.y - main_ref.y};
    std::string error;
    const auto picture = [&](const std::string& name) { return *gfx::read_png(ref.png(name), &error); };

    EXPECT_TRUE(s_.shows(s_.main.rect, crop(picture("main"), main_ref), "main"));

    // Then the pointer goes aside, in both runs: sway draws it into the output.
    ASSERT_TRUE(s_.desktop->click_at(Point{file.x + shift.x, file.y + shift.y}));
    ASSERT_TRUE(s_.desktop->pointer().move_to(kWidth - 1, kHeight - 1));
    std::vector<nlohmann::json> popups;
    const nlohmann::json menu_dump = ref.dump("file_menu");
    for (const auto& w : menu_dump["desktop"]["children"]) {
        if (w["visible"].get<bool>() && w["class"] == "WC_MENU")
            popups.push_back(w);
    }
    ASSERT_EQ(popups.size(), 1u) << "the headless run shows one pull-down";
    const Rect popup_ref = image_rect(popups[0], kHeight);
    const Rect popup_here{popup_ref.x + shift.x, popup_ref.y + shift.y, popup_ref.cx, popup_ref.cy};
    EXPECT_TRUE(s_.shows(popup_here, crop(picture("file_menu"), popup_ref), "file_menu"))
        << "the pull-down stands where the headless driver draws it beside the main window";
    EXPECT_TRUE(s_.shows(s_.main.rect, crop(picture("file_menu"), main_ref), "file_menu_main"));
    EXPECT_EQ(s_.desktop->toplevels_of("vantrel").size(), 1u) << "a popup is no toplevel";

    ASSERT_TRUE(s_.desktop->keys({"Escape", "Escape"}));
    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "h", "-m", "alt", "a"}));
    const auto about = s_.wait_count(2);
    ASSERT_TRUE(about) << s_.desktop->describe();
    const Toplevel* box = find_titled(*about, "About");
    ASSERT_NE(box, nullptr) << s_.desktop->describe();
    EXPECT_EQ(box->app_id, "vantrel");
    EXPECT_TRUE(box->floating) << "sway floats a dialog";
    const Rect about_ref =
        image_rect(*find_window(ref.dump("about")["desktop"], "WC_FRAME", "About"), kHeight);
    EXPECT_EQ((Size{box->rect.cx, box->rect.cy}), (Size{about_ref.cx, about_ref.cy}));
    EXPECT_TRUE(s_.shows(box->rect, crop(picture("about"), about_ref), "about"));

    ASSERT_TRUE(s_.desktop->keys({"Return"}));
    ASSERT_TRUE(s_.wait_count(1)) << "About did not close\n" << s_.desktop->describe();
    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "-k", "F4", "-m", "alt"}));
    const auto asked = s_.wait_count(2);
    ASSERT_TRUE(asked) << s_.desktop->describe();
    const Toplevel* question = find_titled(*asked, "Exit Dialog");
    ASSERT_NE(question, nullptr) << s_.desktop->describe();
    const Rect question_ref =
        image_rect(*find_window(ref.dump("exit_question")["desktop"], "WC_FRAME", "Exit Dialog"), kHeight);
    EXPECT_TRUE(s_.shows(question->rect, crop(picture("exit_question"), question_ref), "exit_question"));
    ASSERT_TRUE(s_.desktop->type({"y"}));
    const auto status = s_.vantrel.wait_for_exit(20);
    ASSERT_TRUE(status) << "VANTREL did not end after Yes";
    EXPECT_EQ(*status, 1) << s_.stderr_text();
}

// The compositor moves the main window: a click on the File menu where it
// now stands opens the pull-down, under the menu bar there, exactly as the
// headless driver draws it beside the main window.
TEST_F(WaylandWindowTest, AfterTheCompositorsMoveClicksAndPopupsFollowTheWindow) {
    const Reference probe = headless({"shot probe"});
    const auto bar = find_window(probe.dump("probe")["desktop"], "WC_MENU");
    ASSERT_TRUE(bar) << probe.run.standard_error;
    const Rect bar_r = image_rect(*bar, kHeight);
    const Point file{bar_r.x + 12, bar_r.y + bar_r.cy / 2};
    const Reference ref = headless(
        {"wait", "shot main", "click " + std::to_string(file.x) + " " + std::to_string(kHeight - 1 - file.y),
         "move " + std::to_string(kWidth - 1) + " 0", "shot file_menu"});
    const Rect main_ref =
        image_rect(*find_window(ref.dump("file_menu")["desktop"], "WC_FRAME", kTitle), kHeight);

    ASSERT_TRUE(s_.start("moved")) << s_.stderr_text();
    ASSERT_TRUE(s_.desktop->command("[con_id=" + std::to_string(s_.main.id) + "] move position 100 60"));
    const auto moved = s_.desktop->wait_for("vantrel", [](const auto& list) {
        return list.size() == 1 && list[0].rect.x == 100 && list[0].rect.y == 60;
    });
    ASSERT_TRUE(moved) << s_.desktop->describe();
    const Rect here = (*moved)[0].rect;
    const Point shift{here.x - main_ref.x, here.y - main_ref.y};
    std::string error;
    // The tree has the move at once; the output and the pointer once sway
    // has carried it out.
    ASSERT_TRUE(s_.shows(here, crop(*gfx::read_png(ref.png("main"), &error), main_ref), "moved_main"));
    ASSERT_TRUE(s_.desktop->click_at(Point{file.x + shift.x, file.y + shift.y}));
    ASSERT_TRUE(s_.desktop->pointer().move_to(kWidth - 1, kHeight - 1));
    const gfx::Image picture = *gfx::read_png(ref.png("file_menu"), &error);
    const nlohmann::json dump = ref.dump("file_menu");
    const auto popup = std::find_if(dump["desktop"]["children"].begin(), dump["desktop"]["children"].end(),
                                    [](const auto& w) { return w["class"] == "WC_MENU"; });
    ASSERT_NE(popup, dump["desktop"]["children"].end()) << "the headless run shows a pull-down";
    const Rect popup_ref = image_rect(*popup, kHeight);
    EXPECT_TRUE(s_.shows(Rect{popup_ref.x + shift.x, popup_ref.y + shift.y, popup_ref.cx, popup_ref.cy},
                         crop(picture, popup_ref), "moved_file_menu"));
}

// A dialog's parent is the main window: with the main window fullscreen,
// sway shows a new toplevel above it only when it is the main window's
// child (another program's window stays hidden behind it).
TEST_F(WaylandWindowTest, DialogsHaveTheMainWindowAsParent) {
    ASSERT_TRUE(s_.start("parent")) << s_.stderr_text();
    ASSERT_TRUE(s_.desktop->command("[con_id=" + std::to_string(s_.main.id) + "] fullscreen enable"));
    ASSERT_TRUE(s_.desktop->wait_for("vantrel", [](const auto& list) {
        return list.size() == 1 && list[0].fullscreen;
    })) << s_.desktop->describe();
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* title;
        const char* dismiss;
    };
    for (const Case& c :
         {Case{"About", {"-M", "alt", "h", "-m", "alt", "a"}, "About", "Return"},
          Case{"the exit question", {"-M", "alt", "-k", "F4", "-m", "alt"}, "Exit Dialog", "n"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s_.desktop->type(c.keys));
        const auto open = s_.wait_count(2);
        ASSERT_TRUE(open) << s_.desktop->describe();
        const Toplevel* dialog = find_titled(*open, c.title);
        ASSERT_NE(dialog, nullptr) << s_.desktop->describe();
        EXPECT_TRUE(dialog->visible) << "shown above its fullscreen parent\n" << s_.desktop->describe();
        const auto main = std::find_if(open->begin(), open->end(), is_main);
        ASSERT_NE(main, open->end());
        EXPECT_TRUE(main->fullscreen) << "the main window stayed fullscreen: the dialog is its child\n"
                                      << s_.desktop->describe();
        ASSERT_TRUE(s_.desktop->keys({c.dismiss}));
        ASSERT_TRUE(s_.wait_count(1)) << s_.desktop->describe();
    }
    // The same for another program's window, which is no child of it.
    ChildProcess other;
    ASSERT_TRUE(other.start_silent({YARDSTICK_BINARY, "--stay"}, s_.sway.environment_for_client()));
    const auto shown = s_.desktop->wait_for("yardstick", [](const auto& list) { return list.size() == 1; });
    ASSERT_TRUE(shown) << s_.desktop->describe();
    EXPECT_FALSE((*shown)[0].visible) << s_.desktop->describe();
}

// The compositor's close on the main window is its Close: the exit
// question; No keeps VANTREL, Yes ends it.
TEST_F(WaylandWindowTest, TheCompositorsCloseAsksTheExitQuestion) {
    ASSERT_TRUE(s_.start("compositor_close")) << s_.stderr_text();
    for (const char* answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(s_.desktop->command("[con_id=" + std::to_string(s_.main.id) + "] kill"));
        const auto asked = s_.wait_count(2);
        ASSERT_TRUE(asked) << "no question appeared\n" << s_.desktop->describe();
        ASSERT_NE(find_titled(*asked, "Exit Dialog"), nullptr) << s_.desktop->describe();
        ASSERT_TRUE(s_.desktop->type({answer}));
        if (std::string(answer) == "n") {
            ASSERT_TRUE(s_.wait_count(1)) << "the question did not go away";
        }
    }
    const auto status = s_.vantrel.wait_for_exit(20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1) << s_.stderr_text();
}

// At output scale 2 the main window is as large in the layout as at 1 with
// twice the pixels: those the headless driver draws with the default font
// at twice its size, crisp, not magnified.
TEST_F(WaylandWindowTest, AtScaleTwoThePixelsAreTheHeadlessOnesWithTheFontAtTwiceItsSize) {
    const Reference ref = headless({"wait", "shot main"}, {{"VWM_FONT", "DejaVu Sans:pixelsize=24"}});
    ASSERT_TRUE(ref.run.exit_status == 3 || ref.run.exit_status == 0) << ref.run.standard_error;
    const Rect main_ref = image_rect(*find_window(ref.dump("main")["desktop"], "WC_FRAME", kTitle), kHeight);
    ASSERT_TRUE(s_.start("scale2", {kFloating}, 2)) << s_.stderr_text();
    EXPECT_EQ((Size{s_.main.rect.cx * 2, s_.main.rect.cy * 2}), (Size{main_ref.cx, main_ref.cy}))
        << s_.desktop->describe();
    std::string error;
    const Rect pixels{s_.main.rect.x * 2, s_.main.rect.y * 2, s_.main.rect.cx * 2, s_.main.rect.cy * 2};
    EXPECT_TRUE(s_.shows(pixels, crop(*gfx::read_png(ref.png("main"), &error), main_ref), "scale2_main"));
}

// The compositor going away with About open ends VANTREL at once with one
// line of its own and the status of a lost display.
TEST_F(WaylandWindowTest, TheCompositorKilledWithAboutOpenEndsWithStatus4) {
    ASSERT_TRUE(s_.start("killed")) << s_.stderr_text();
    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "h", "-m", "alt", "a"}));
    ASSERT_TRUE(s_.wait_count(2)) << "About did not open\n" << s_.desktop->describe();
    s_.desktop.reset();
    s_.sway.kill();
    const auto status = s_.vantrel.wait_for_exit(3);
    ASSERT_TRUE(status) << "VANTREL is still running without its compositor";
    EXPECT_EQ(*status, 4);
    const std::string err = s_.stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("vantrel: ", 0), 0u) << err;
}

// On weston (no seat, so no keys or pointer from outside) an input script
// drives the native windows as it drives headless ones: the same
// screenshots and the same windows in the dumps, at output scale 1, and at
// scale 2 with the font at twice its size.
TEST(WaylandOnWeston, AScriptGivesTheHeadlessPicturesAndDumps) {
    if (!WaylandCompositor::available(Kind::Weston))
        GTEST_SKIP() << "weston is not installed";
    const std::vector<std::string> steps = {"wait",       "shot main", "key Alt+H",  "key a",
                                            "shot about", "key Enter", "key Alt+F4", "key y"};
    struct Case {
        int scale;
        std::map<std::string, std::string> font;
    };
    for (const Case& c : {Case{1, {}}, Case{2, {{"VWM_FONT", "DejaVu Sans:pixelsize=24"}}}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        const Reference ref = headless(steps, c.font);
        ASSERT_EQ(ref.run.exit_status, 1) << ref.run.standard_error;
        WaylandCompositor weston;
        std::string error;
        ASSERT_TRUE(weston.start({.kind = Kind::Weston, .width = kWidth, .height = kHeight, .scale = c.scale},
                                 &error))
            << error;
        const auto dir = scratch("weston_scale" + std::to_string(c.scale));
        {
            std::ofstream file(dir / "script.txt");
            for (const auto& s : steps) {
                if (s.rfind("shot ", 0) == 0)
                    file << "screenshot " << (dir / (s.substr(5) + ".png")).string() << "\ndump "
                         << (dir / (s.substr(5) + ".json")).string() << "\n";
                else
                    file << s << "\n";
            }
        }
        ChildProcess vantrel;
        ASSERT_TRUE(vantrel.start_silent(
            {VANTREL_BINARY}, weston.environment_for_client({"VWM_SCRIPT=" + (dir / "script.txt").string()}),
            (dir / "stderr.txt").string()));
        const auto status = vantrel.wait_for_exit(30);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 1) << read_file(dir / "stderr.txt");
        for (const char* picture : {"main", "about"}) {
            SCOPED_TRACE(picture);
            EXPECT_TRUE(
                png_matches_reference((dir / (std::string(picture) + ".png")).string(), ref.png(picture)));
            std::ifstream dump_file(dir / (std::string(picture) + ".json"));
            const nlohmann::json dump = nlohmann::json::parse(dump_file, nullptr, false);
            ASSERT_FALSE(dump.is_discarded());
            EXPECT_EQ(dump["desktop"]["children"], ref.dump(picture)["desktop"]["children"]);
        }
    }
}

// On weston the main window says who it is and keeps its asked size, at
// output scale 1 and at 2 (there in twice the pixels, so half the layout
// size); the compositor killed under it ends VANTREL with the status of a
// lost display.
TEST(WaylandOnWeston, TheMainWindowSaysWhoItIsAndEndsWithItsCompositor) {
    if (!WaylandCompositor::available(Kind::Weston) || !WestonDesktop::tools_available())
        GTEST_SKIP() << "weston or weston-debug is not installed";
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        WaylandCompositor weston;
        std::string error;
        ASSERT_TRUE(
            weston.start({.kind = Kind::Weston, .width = kWidth, .height = kHeight, .scale = scale}, &error))
            << error;
        WestonDesktop desktop(weston);
        const auto dir = scratch("weston_main_scale" + std::to_string(scale));
        ChildProcess vantrel;
        ASSERT_TRUE(vantrel.start_silent({VANTREL_BINARY}, weston.environment_for_client(),
                                         (dir / "stderr.txt").string()));
        const auto shown = desktop.wait_for([](const auto& list) {
            return std::any_of(list.begin(), list.end(), [](const auto& t) { return t.title == kTitle; });
        });
        ASSERT_TRUE(shown) << desktop.scene_graph() << read_file(dir / "stderr.txt");
        const WestonDesktop::Toplevel main = (*shown)[0];
        EXPECT_EQ(main.app_id, "vantrel");
        EXPECT_EQ(main.pid, vantrel.pid());
        EXPECT_EQ((Size{main.rect.cx * scale, main.rect.cy * scale}), (Size{768, 512}))
            << desktop.scene_graph();

        weston.kill();
        const auto status = vantrel.wait_for_exit(3);
        ASSERT_TRUE(status) << "VANTREL is still running without its compositor";
        EXPECT_EQ(*status, 4);
        const std::string err = read_file(dir / "stderr.txt");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// What weston's own renderer shows of the main window (its screenshooter)
// is what the headless driver draws: the window is opaque, not taken for
// one with a clear alpha byte.
TEST(WaylandOnWeston, TheOutputShowsTheMainWindowAsTheHeadlessDriverDrawsIt) {
    if (!WaylandCompositor::available(Kind::Weston) || !WestonDesktop::tools_available())
        GTEST_SKIP() << "weston, weston-debug or weston-screenshooter is not installed";
    const Reference ref = headless({"wait", "shot main"});
    const nlohmann::json main_dump = *find_window(ref.dump("main")["desktop"], "WC_FRAME", kTitle);
    const Rect main_ref = image_rect(main_dump, kHeight);
    std::string error;
    const gfx::Image expected = crop(*gfx::read_png(ref.png("main"), &error), main_ref);

    WaylandCompositor weston;
    ASSERT_TRUE(weston.start({.kind = Kind::Weston, .width = kWidth, .height = kHeight}, &error)) << error;
    WestonDesktop desktop(weston);
    const auto dir = scratch("weston_output");
    ChildProcess vantrel;
    ASSERT_TRUE(vantrel.start_silent({VANTREL_BINARY}, weston.environment_for_client(),
                                     (dir / "stderr.txt").string()));
    const auto shown = desktop.wait_for([](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& t) { return t.title == kTitle; });
    });
    ASSERT_TRUE(shown) << desktop.scene_graph() << read_file(dir / "stderr.txt");
    const Rect where = (*shown)[0].rect;
    ASSERT_EQ((Size{where.cx, where.cy}), (Size{main_ref.cx, main_ref.cy})) << desktop.scene_graph();
    gfx::Image seen;
    for (int attempt = 0; attempt < 100 && seen != expected; ++attempt) {
        if (const auto shot = desktop.screenshot())
            seen = crop(*shot, where);
        if (seen != expected)
            ::usleep(100000);
    }
    const std::string reference = (dir / "main.expected.png").string();
    gfx::write_png(expected, reference, &error);
    EXPECT_TRUE(matches_reference(seen, reference));
}

}  // namespace
}  // namespace vwm::test
