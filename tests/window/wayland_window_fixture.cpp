/*
 * Starts VANTREL on sway or weston and works out the pictures the tests expect to see there. The
 * expected pixels come from a headless run that saves a screenshot and a dump under one name: the
 * dump gives a window's rectangle, and the screenshot is cut to it. Dumps and script input count y
 * from the bottom, images from the top, so coordinates are flipped on the way in and out. A
 * session makes its folder first, then the compositor, then VANTREL, because each step uses what
 * the one before it left; the waiting calls need that start to have succeeded.
 */
#include "wayland_window_fixture.h"

#include <algorithm>
#include <fstream>

#include "gfx/png_reader.h"
#include "gfx/png_writer.h"
#include "support/image_compare.h"

namespace vwm::test {

std::filesystem::path scratch(const std::string& name) {
    return scratch_folder("wayland", name);
}

// The dump's y is the window's lower edge, so its height comes off as well: y 100 and cy 412 on a
// screen 1024 high give the image row 1024 - 100 - 412 = 512.
Rect image_rect(const nlohmann::json& w, int screen_height) {
    const auto& r = w["rect"];
    const int cy = r["cy"].get<int>();
    return Rect{r["x"].get<int>(), screen_height - r["y"].get<int>() - cy, r["cx"].get<int>(), cy};
}

// The result has r's full size even where r reaches past the image, so a window partly off the
// screen still compares pixel for pixel.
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
    // An exact match, the title's two trailing blanks included.
    return t.title == kTitle;
}

const Toplevel* find_titled(const std::vector<Toplevel>& list, const std::string& title) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const Toplevel& t) { return t.title == title; });
    // Points into the caller's list, so it is good only as long as that list lives unchanged.
    return it == list.end() ? nullptr : &*it;
}

std::vector<std::string> script_lines(const std::vector<std::string>& steps,
                                      const std::filesystem::path& dir) {
    std::vector<std::string> script;
    for (const auto& s : steps) {
        // With an empty dir, "shot main" becomes "screenshot main.png" and "dump main.json"; any
        // other step passes through as it is.
        if (s.rfind("shot ", 0) == 0) {
            script.push_back("screenshot " + (dir / (s.substr(5) + ".png")).string());
            script.push_back("dump " + (dir / (s.substr(5) + ".json")).string());
        } else {
            script.push_back(s);
        }
    }
    return script;
}

::testing::AssertionResult matches_written(const gfx::Image& seen, const gfx::Image& expected,
                                           const std::filesystem::path& dir, const std::string& name) {
    // The expected picture goes to disk first because matches_reference compares against a file.
    const std::string reference = (dir / (name + ".expected.png")).string();
    std::string error;
    gfx::write_png(expected, reference, &error);
    return matches_reference(seen, reference);
}

::testing::AssertionResult ends_as_display_lost(ChildProcess& vantrel,
                                                const std::filesystem::path& stderr_file) {
    const auto status = vantrel.wait_for_exit(3);
    if (!status)
        return ::testing::AssertionFailure() << "VANTREL is still running without its compositor";
    // Read only after the exit, so the text holds all that VANTREL wrote. One newline together
    // with the prefix at position 0 rules out extra lines before or after the message.
    const std::string err = read_file(stderr_file);
    if (*status != 4 || std::count(err.begin(), err.end(), '\n') != 1 || err.rfind("vantrel: ", 0) != 0)
        return ::testing::AssertionFailure()
               << "status " << *status << " (not 4), or not one line of its own:\n"
               << err;
    return ::testing::AssertionSuccess();
}

// An empty rectangle when the dump has no such frame. The flip uses kHeight, so the run must have
// kept the default screen height.
Rect Reference::frame(const std::string& name, const std::string& title) const {
    const auto w = find_window(dump(name)["desktop"], "WC_FRAME", title);
    return w ? image_rect(*w, kHeight) : Rect{};
}

gfx::Image Reference::picture(const std::string& name, Rect r) const {
    std::string error;
    const auto image = gfx::read_png(png(name), &error);
    // An unreadable picture still gives an image of r's size.
    return image ? crop(*image, r) : gfx::Image(r.cx, r.cy);
}

Reference headless(const std::vector<std::string>& steps, std::map<std::string, std::string> env) {
    env.emplace("VWM_SCREEN", std::to_string(kWidth) + "x" + std::to_string(kHeight));  // unless given
    return Reference{run_vantrel({.script = script_lines(steps), .env = env})};
}

std::optional<Point> file_item(std::string* why) {
    const Reference probe = headless({"shot probe"});
    const auto bar = find_window(probe.dump("probe")["desktop"], "WC_MENU");
    if (!bar) {
        *why = probe.run.standard_error;
        return std::nullopt;
    }
    const Rect bar_r = image_rect(*bar, kHeight);
    // A point 12 pixels in from the bar's left end, halfway down its height.
    return Point{bar_r.x + 12, bar_r.y + bar_r.cy / 2};
}

std::vector<std::string> open_file_menu(Point file) {
    // Back to the script's upward y. A point names a pixel, not an edge, hence the extra 1: image
    // row 10 is script row 1024 - 1 - 10 = 1013.
    return {"click " + std::to_string(file.x) + " " + std::to_string(kHeight - 1 - file.y),
            "move " + std::to_string(kWidth - 1) + " 0"};
}

::testing::AssertionResult SwaySession::start(const std::string& name, std::vector<std::string> lines,
                                              int scale, std::vector<std::string> env) {
    dir = scratch(name);
    std::string error;
    if (!sway.start(
            {.kind = Kind::Sway, .width = kWidth, .height = kHeight, .scale = scale, .sway_lines = lines},
            &error))
        return ::testing::AssertionFailure() << error;
    // Made only now, as it needs the running compositor.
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
    // Waits for the main window by its title, not for the first toplevel to appear.
    const auto shown = desktop->wait_for(
        VANTREL_APP_ID, [](const auto& list) { return std::any_of(list.begin(), list.end(), is_main); });
    if (!shown)
        return ::testing::AssertionFailure() << "no main window\n" << desktop->describe() << stderr_text();
    // A copy from this moment: later moves, resizes or state changes don't show in it, so ask the
    // desktop again for those.
    main = *std::find_if(shown->begin(), shown->end(), is_main);
    return ::testing::AssertionSuccess();
}

std::optional<std::vector<Toplevel>> SwaySession::wait_count(std::size_t count) {
    // The count is exact and includes the main window: 2 means one dialog is open beside it.
    return desktop->wait_for(VANTREL_APP_ID, [count](const auto& list) { return list.size() == count; });
}

::testing::AssertionResult SwaySession::shows(Rect where, const gfx::Image& expected,
                                              const std::string& name) {
    // Qualified because this member hides the free function of the same name. The lambda takes a
    // new screenshot for each attempt.
    return test::shows([this] { return desktop->screenshot(); }, where, expected, dir, name);
}

::testing::AssertionResult WestonSession::start(const std::string& name, int scale,
                                                const std::vector<std::string>& steps) {
    dir = scratch(name);
    std::string error;
    if (!weston.start({.kind = Kind::Weston, .width = kWidth, .height = kHeight, .scale = scale}, &error))
        return ::testing::AssertionFailure() << error;
    std::vector<std::string> env;
    if (!steps.empty()) {
        // The stream closes at the end of this block, so the whole script is on disk before
        // VANTREL starts and reads it.
        std::ofstream file(dir / "script.txt");
        for (const auto& line : script_lines(steps, dir))
            file << line << "\n";
        env.push_back("VWM_SCRIPT=" + (dir / "script.txt").string());
    }
    if (!vantrel.start_silent({VANTREL_BINARY}, weston.environment_for_client(env),
                              (dir / "stderr.txt").string()))
        return ::testing::AssertionFailure() << "cannot start vantrel";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WestonSession::wait_for_main(WestonDesktop::Toplevel* main) {
    const auto shown = desktop.wait_for([](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& t) { return t.title == kTitle; });
    });
    // On failure *main stays as the caller left it.
    if (!shown)
        return ::testing::AssertionFailure() << desktop.scene_graph() << stderr_text();
    *main = (*shown)[0];
    return ::testing::AssertionSuccess();
}

}  // namespace vwm::test
