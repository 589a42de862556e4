// Frames whose menu template is missing, in another module or malformed
// are made without a menu bar; everything else about them still works.
#include <gtest/gtest.h>

#include <memory>

#include "controls/class_names.h"
#include "controls/controls.h"
#include "core/window_manager.h"
#include "resources/embedded_resources.h"
#include "resources/resource_table.h"
#include "resources/resource_types.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

// FCF_MENU is always among the flags, so a frame without a bar means that its template was not
// found or not accepted.
constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER;

// Leaves every message to the default procedure, so the client adds no behaviour of its own to
// these tests.
MRESULT plain_client_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return WindowManager::current()->default_window_proc(hwnd, msg, mp1, mp2);
}

// Returns a copy, so that tests can damage the bytes freely. If the resource is not found the
// result is empty, which the size checks in the tests catch.
std::vector<std::uint8_t> program_menu() {
    const res::Resource* menu = res::embedded_resources().find(res::RT_MENU, 100);
    return menu ? std::vector<std::uint8_t>(menu->bytes.begin(), menu->bytes.end())
                : std::vector<std::uint8_t>{};
}

// Stores the value with its low byte first: 246 is 0x00F6 and becomes F6 00. Both offset and
// offset + 1 must lie inside the vector, as nothing here checks them.
void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A window manager whose program resources are exactly the given menu bytes
// (as RT_MENU `id`), or none at all.
class MenuLoading {
  public:
    // The bytes are wrapped in a resource container and parsed again, so a malformed template
    // reaches the window manager as an ordinary resource. The container itself stays well formed,
    // and only the menu inside it is damaged.
    MenuLoading(std::optional<std::vector<std::uint8_t>> menu, USHORT id) {
        std::vector<res::ResourceData> data;
        // No value means a container without resources; an empty vector still adds a menu
        // resource, of zero bytes.
        if (menu)
            data.push_back(res::ResourceData{res::RT_MENU, id, {}, *menu});
        container_ = res::build_resource_container(data);
        auto table = res::ResourceTable::parse(container_);
        EXPECT_TRUE(table.ok());
        wm_ = headless_window_manager(Size{800, 600},
                                      table.ok() ? std::move(table).value() : res::ResourceTable());
        // create() and wm() use wm_ without a check, so they need a window manager to have been
        // made here.
        if (!wm_)
            return;
        wm_->classes().add(WindowClass{"PlainClient", plain_client_proc, 0, 0, false});
    }

    // The frame asks for menu 100 in the given module, whatever id the constructor stored. A
    // template kept under 101 is therefore not found.
    HWND create(HMODULE module = 0) {
        HWND client = 0;
        const HWND frame = controls::create_std_window(*wm_, HWND_DESKTOP, 0, kFlags, "PlainClient",
                                                       "Loading", 0, module, 100, &client);
        // The frame is placed, raised, shown and activated in one call, which gives the F10 check
        // below an active frame to work on.
        controls::set_window_pos(*wm_, frame, HWND_TOP, Rect{50, 50, 400, 300},
                                 SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
        return frame;
    }
    WindowManager& wm() { return *wm_; }

  private:
    // Declared before wm_, so it is destroyed after it: members go in reverse order, and the table
    // inside the window manager keeps its bytes until the end.
    std::vector<std::uint8_t> container_;  // the table points into it
    std::unique_ptr<WindowManager> wm_;
};

TEST(MenuLoadingTest, TheProgramTemplateGivesABarWithItsTwoItems) {
    const auto bytes = program_menu();
    ASSERT_EQ(bytes.size(), 245u);
    MenuLoading loading(bytes, 100);
    const HWND frame = loading.create();
    ASSERT_NE(frame, 0u);
    const HWND bar = loading.wm().tree().child_by_id(frame, controls::FID_MENU);
    ASSERT_NE(bar, 0u);
    const auto dump = loading.wm().dump();
    // Without this flag a dump that lacks the bar would pass, because the checks inside the loop
    // would not run.
    bool found = false;
    // This manager has one frame, so it is read as the desktop's first child, and the bar is then
    // picked out by its handle.
    for (const auto& child : dump["desktop"]["children"][0]["children"]) {
        if (child["hwnd"] == bar) {
            found = true;
            EXPECT_EQ(child["class"], "WC_MENU");
            EXPECT_EQ(child["menu"]["items"].size(), 2u);
        }
    }
    EXPECT_TRUE(found);
}

TEST(MenuLoadingTest, MissingForeignOrMalformedTemplatesGiveAFrameWithoutMenu) {
    const auto good = program_menu();
    // The offsets patched below fit this exact template, so a menu of another size must stop the
    // test here.
    ASSERT_EQ(good.size(), 245u);
    auto longer = good;
    put16(longer, 0, 246);  // claims a byte more than there is
    auto nested_overrun = good;
    put16(nested_overrun, 22, 200);  // File's template reaches past the bar's
    auto too_many_items = good;
    // The bar holds two items, so a count of 3 promises one that is not stored.
    put16(too_many_items, 8, 3);
    auto no_terminator = good;
    no_terminator.resize(242);  // cuts "~About..." before its NUL
    // The stored length is cut to 242 along with the data, so the two agree and the missing
    // terminator is the only thing wrong.
    put16(no_terminator, 0, 242);
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> menu;
        USHORT id;
        HMODULE module;
    };
    const Case cases[] = {
        {"no menu resource", std::nullopt, 100, 0},
        {"another id only", good, 101, 0},
        {"another module", good, 100, 0x1234},
        {"empty", std::vector<std::uint8_t>{}, 100, 0},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 7), 100, 0},
        {"cut in the middle", std::vector<std::uint8_t>(good.begin(), good.begin() + 120), 100, 0},
        {"length beyond the data", longer, 100, 0},
        {"nested length beyond its parent", nested_overrun, 100, 0},
        {"more items than stored", too_many_items, 100, 0},
        {"text without terminator", no_terminator, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuLoading loading(c.menu, c.id);
        const HWND frame = loading.create(c.module);
        // A bad template costs the frame its menu bar only: the frame is still made, with its
        // title bar, system menu and client.
        ASSERT_NE(frame, 0u);
        EXPECT_EQ(loading.wm().tree().child_by_id(frame, controls::FID_MENU), 0u);
        EXPECT_NE(loading.wm().tree().child_by_id(frame, controls::FID_TITLEBAR), 0u);
        EXPECT_NE(loading.wm().tree().child_by_id(frame, controls::FID_SYSMENU), 0u);
        EXPECT_NE(loading.wm().tree().child_by_id(frame, controls::FID_CLIENT), 0u);
        // F10 then finds only the system menu.
        loading.wm().send(frame, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_F10));
        // In a frame with a menu bar F10 moves the focus to the bar; here the system button has to
        // take it instead.
        EXPECT_EQ(loading.wm().activation().focus(),
                  loading.wm().tree().child_by_id(frame, controls::FID_SYSMENU));
    }
}

}  // namespace
}  // namespace vwm::test
