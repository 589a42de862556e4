// A frame whose icon resource is malformed is still made, without an icon.
// These tests run their own window manager over a resource table that
// holds only the broken icon.
#include <gtest/gtest.h>

#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/frame/window.h"
#include "resources/embedded_resources.h"
#include "resources/resource_table.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

// Gets its manager from current() because the window procedure's arguments do not carry one.
MRESULT plain_client_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return WindowManager::current()->default_window_proc(hwnd, msg, mp1, mp2);
}

// Copies the bytes of icon 100, or returns an empty vector if the program has none.
std::vector<std::uint8_t> program_icon() {
    const res::Resource* icon = res::embedded_resources().find(RT_POINTER, 100);
    return icon ? std::vector<std::uint8_t>(icon->bytes.begin(), icon->bytes.end())
                : std::vector<std::uint8_t>{};
}

struct BrokenIcon {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Two cases are no icon data at all, and two are the real icon cut short: its first 60 bytes, and
// everything but the last 4. std::min keeps the iterators in range when the icon is shorter than
// that.
std::vector<BrokenIcon> broken_icons() {
    const std::vector<std::uint8_t> good = program_icon();
    std::vector<BrokenIcon> out;
    out.push_back({"empty", {}});
    out.push_back({"not a bitmap array", std::vector<std::uint8_t>(64, 0x5A)});
    out.push_back(
        {"cut after the headers", {good.begin(), good.begin() + std::min<std::size_t>(60, good.size())}});
    out.push_back(
        {"missing its last row", {good.begin(), good.end() - std::min<std::size_t>(4, good.size())}});
    return out;
}

TEST(MalformedIcon, TheFrameIsMadeWithoutAnIcon) {
    // With no icon to start from, the cut cases would be as empty as the first one and test
    // nothing new.
    ASSERT_FALSE(program_icon().empty()) << "the test program carries icon 100";
    for (const BrokenIcon& broken : broken_icons()) {
        SCOPED_TRACE(broken.name);
        // The container around the broken bytes is well formed, so parsing the table succeeds and
        // only the icon itself can fail.
        const std::vector<std::uint8_t> container =
            res::build_resource_container({res::ResourceData{RT_POINTER, 100, {}, broken.bytes}});
        auto table = res::ResourceTable::parse(container);
        ASSERT_TRUE(table.ok());
        HeadlessDriver* headless = nullptr;
        // Each case gets its own manager, which takes over the table; headless is set to its
        // driver for the check at the end.
        const auto owned = headless_window_manager(Size{320, 240}, std::move(*table), &headless);
        ASSERT_TRUE(owned);
        WindowManager& wm = *owned;
        wm.classes().add(WindowClass{"PlainClient", plain_client_proc, 0, 0, false});

        HWND client = 0;
        const HWND frame = controls::create_std_window(wm, HWND_DESKTOP, WS_VISIBLE,
                                                       FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX | FCF_ICON,
                                                       "PlainClient", "Broken", 0, 0, 100, &client);
        ASSERT_NE(frame, 0u);
        EXPECT_NE(client, 0u);
        EXPECT_FALSE(controls::frame_extra(wm, frame)->icon.has_value());
        EXPECT_NE(wm.tree().child_by_id(frame, controls::FID_TITLEBAR), 0u);
        // Activated first, so that an icon, if the frame had one, could reach the host window
        // before the check.
        wm.activation().activate(frame);
        EXPECT_FALSE(headless->has_icon());
    }
}

}  // namespace
}  // namespace vwm::test
