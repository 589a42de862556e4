// What VANTREL asks of sway for the person at the seat, read from its own
// protocol log: the launcher's activation token and no activation of its
// own without one, a dialog's activation naming the key that opened it and
// the owner's given back before the dialog goes, every configure committed,
// and an open pull-down staying open while the keyboard goes and comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/wayland_protocol_log.h"
#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

using testing::WaylandProtocolLog;

WaylandProtocolLog protocol(const SwaySession& s) {
    return WaylandProtocolLog::read((s.dir / "stderr.txt").string());
}

// The activation requests, in order: "token" for a token asked (with the
// surface it names, "" for none, and whether it names an input serial),
// "activate" with the surface activated.
struct Activation {
    std::string what;
    std::string surface;
    bool serial = false;
    std::size_t at = 0;  // its place in the log
};

std::vector<Activation> activations(const WaylandProtocolLog& log, std::string* launch_token_surface,
                                    const std::string& launch_token) {
    std::vector<Activation> out;
    const auto& m = log.messages();
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!m[i].request)
            continue;
        if (m[i].name == "get_activation_token") {
            out.push_back({"token", "", false, i});
        } else if (m[i].name == "set_surface" && m[i].object.rfind("xdg_activation_token_v1@", 0) == 0 &&
                   !out.empty()) {
            out.back().surface = m[i].args[0];
        } else if (m[i].name == "set_serial" && !out.empty()) {
            out.back().serial = true;
        } else if (m[i].name == "activate" && m[i].args.size() == 2) {
            if (m[i].args[0] == "\"" + launch_token + "\"")
                *launch_token_surface = m[i].args[1];
            else
                out.push_back({"activate", m[i].args[1], false, i});
        }
    }
    return out;
}

// The launcher's token activates the main window, and nothing else is asked
// until the person types: About, opened by keys, is activated with a token
// naming that key; closing it, the main window's activation is asked for
// while About still shows, naming About. Each configure acked is committed.
TEST_F(WaylandWindowTest, ActivationFollowsTheLauncherAndThePersonsInput) {
    const std::string token = "launch-token-1";
    ASSERT_TRUE(s_.start("activation", {kFloating}, 1, {"WAYLAND_DEBUG=1", "XDG_ACTIVATION_TOKEN=" + token}));
    std::string launched;
    WaylandProtocolLog log = protocol(s_);
    const std::string main = log.surface_titled(kTitle);
    EXPECT_TRUE(activations(log, &launched, token).empty()) << "no activation of its own at the start";
    EXPECT_EQ(launched, main) << "the launcher's token activates the main window";

    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "h", "-m", "alt", "a"}));
    ASSERT_TRUE(s_.wait_count(2)) << s_.desktop->describe();
    ASSERT_TRUE(s_.desktop->keys({"Return"}));
    ASSERT_TRUE(s_.wait_count(1)) << "About did not close\n" << s_.desktop->describe();
    log = protocol(s_);
    const std::string about = log.surface_titled("About");
    const std::vector<Activation> asked = activations(log, &launched, token);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_TRUE(asked[0].what == "token" && asked[0].serial && asked[0].surface == main)
        << "About's activation names the key typed into the main window";
    const auto given_back = std::find_if(asked.begin() + 1, asked.end(), [&](const Activation& a) {
        return a.what == "token" && a.surface == about && a.serial;
    });
    ASSERT_NE(given_back, asked.end()) << "the main window's activation, asked as About closes, names About";
    const auto about_gone = log.find(log.toplevel_titled("About"), "destroy");
    ASSERT_TRUE(about_gone);
    EXPECT_LT(given_back->at, *about_gone) << "asked while About still shows";

    // Every configure acked is committed before the next one is acked.
    const std::string xdg = log.xdg_surface_of(main);
    bool owed = false;
    std::size_t acks = 0;
    for (const auto& msg : log.messages()) {
        if (!msg.request)
            continue;
        if (msg.object == xdg && msg.name == "ack_configure") {
            EXPECT_FALSE(owed) << "a configure acked, and the next, without a commit between";
            owed = true;
            ++acks;
        } else if (msg.object == main && msg.name == "commit") {
            owed = false;
        }
    }
    EXPECT_GT(acks, 1u);
}

// A pull-down open while the seat's keyboard goes away and a new one comes
// (a keyboard unplugged and plugged in again) stays open; the new keyboard's
// Escape closes it.
TEST_F(WaylandWindowTest, APullDownStaysOpenWhileTheKeyboardGoesAndComesBack) {
    std::string why;
    const auto found = file_item(&why);
    ASSERT_TRUE(found) << why;
    ASSERT_TRUE(s_.start("keyboard_back", {kFloating}, 1, {"WAYLAND_DEBUG=1"}));
    const Reference ref = headless({"wait", "shot main"});
    const Rect main_ref = ref.frame("main");
    const Point shift{s_.main.rect.x - main_ref.x, s_.main.rect.y - main_ref.y};
    ASSERT_TRUE(s_.desktop->click_at(Point{found->x + shift.x, found->y + shift.y}));
    const auto popup_made = [](const WaylandProtocolLog& l) { return l.count("get_popup") > 0; };
    for (int i = 0; i < 100 && !popup_made(protocol(s_)); ++i)
        ::usleep(50000);
    ASSERT_TRUE(popup_made(protocol(s_))) << "no pull-down";
    ASSERT_TRUE(s_.desktop->replug_keyboard());
    ::usleep(500000);  // what the new keyboard's arrival would do has been done
    WaylandProtocolLog log = protocol(s_);
    const auto popups_gone = [](const WaylandProtocolLog& l) {
        std::size_t n = 0;
        for (const auto& msg : l.messages())
            n += msg.request && msg.name == "destroy" && msg.object.rfind("xdg_popup@", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(popups_gone(log), 0u) << "the pull-down stays open";
    ASSERT_TRUE(s_.desktop->keys({"Escape"}));
    for (int i = 0; i < 100 && popups_gone(protocol(s_)) == 0; ++i)
        ::usleep(50000);
    EXPECT_EQ(popups_gone(protocol(s_)), 1u) << "the new keyboard's Escape closes it";
}

}  // namespace
}  // namespace vwm::test
