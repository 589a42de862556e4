// Push buttons inside the logging client ("TestClient") of a frame, which
// owns them and so receives their WM_COMMANDs and the keys they pass on.
#pragma once

#include "controls/button/push_button.h"
#include "controls/class_names.h"
#include "controls/controls.h"
#include "support/wm_fixture.h"

namespace vwm::test {

class PushButtonTest : public WmFixture {
  protected:
    void SetUp() override {
        start(Size{320, 200});
        // The client paints its background; everything it receives is logged.
        register_test_client();
        frame_ = create_frame(FCF_TITLEBAR | FCF_DLGBORDER, Rect{0, 0, 320, 200}, &client_, "Buttons");
    }

    HWND add_button(USHORT id, std::string_view text, Rect rect, ULONG style = BS_PUSHBUTTON,
                    bool owned = true) {
        CreateWindowParams p;
        p.parent = client_;
        p.owner = owned ? client_ : 0;
        p.class_name = controls::kButtonClass;
        p.style = WS_VISIBLE | style;
        p.id = id;
        p.text = text;
        p.rect = rect;
        return wm().create_window(std::move(p));
    }

    // The client's log without the messages of painting and focus changes.
    std::vector<Entry> commands_and_keys() {
        std::vector<Entry> out;
        for (const Entry& e : log().entries()) {
            if (e.fields.at(1) == Value(WM_COMMAND) || e.fields.at(1) == Value(WM_CHAR))
                out.push_back(e);
        }
        return out;
    }

    bool pressed(HWND button) { return wm().find(button)->extra_as<controls::PushButtonExtra>()->pressed; }

    HWND frame_ = 0;
    HWND client_ = 0;
};

}  // namespace vwm::test
