// Push buttons inside the logging client ("TestClient") of a frame, which
// owns them and so receives their WM_COMMANDs and the keys they pass on.
#pragma once

#include "controls/button/push_button.h"
#include "controls/class_names.h"
#include "controls/controls.h"
#include "support/framed_client_fixture.h"

namespace vwm::test {

class PushButtonTest : public FramedClientTest {
  protected:
    void SetUp() override {
        start_framed(FramedClient{FCF_TITLEBAR | FCF_DLGBORDER, Rect{0, 0, 320, 200}, "Buttons", {}},
                     Size{320, 200});
    }

    HWND add_button(USHORT id, std::string_view text, Rect rect, ULONG style = BS_PUSHBUTTON,
                    bool owned = true) {
        CreateWindowParams p;
        p.parent = client();
        p.owner = owned ? client() : 0;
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
        for (const Entry& e : log().only({"msg"})) {
            if (e.fields.at(1) == Value(WM_COMMAND) || e.fields.at(1) == Value(WM_CHAR))
                out.push_back(e);
        }
        return out;
    }

    bool pressed(HWND button) { return wm().find(button)->extra_as<controls::PushButtonExtra>()->pressed; }
};

}  // namespace vwm::test
