// A shown, active frame with a logging client ("TestClient") and the parts
// of it the frame tests press, drag and look at.
#pragma once

#include <string>
#include <vector>

#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/frame/metrics.h"
#include "controls/frame/window.h"
#include "support/framed_client_fixture.h"

namespace vwm::test {

inline constexpr ULONG kSizeableFrame = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX;
inline constexpr Rect kFrameRect{200, 150, 400, 300};

class FrameTest : public FramedClientTest {
  protected:
    void SetUp() override { open_screen(Size{1024, 768}); }

    // Starts the window manager on a screen of `size`, with the clients' class;
    // the tests open their frames.
    void open_screen(Size size) {
        start(size);
        register_test_client(record_sizes());
    }

    HWND open_frame(ULONG flags = kSizeableFrame, Rect rect = kFrameRect, const std::string& title = "Test") {
        FramedClientTest::open_frame(FramedClient{flags, rect, title, record_sizes()});
        sizes_.clear();
        return frame();
    }

    // The pointer shape last asked for; the arrow until anything else was.
    CursorShape cursor() { return driver().last_cursor().value_or(CursorShape::Arrow); }

    HWND child(USHORT id) { return wm().tree().child_by_id(frame(), id); }
    controls::FrameExtra& extra() { return *controls::frame_extra(wm(), frame()); }
    controls::FrameMetrics metrics() { return controls::FrameMetrics::for_font(wm().font()); }

    // Screen points on the title strip's buttons: [minimise][maximise].
    Point min_button() { return button_centre(0); }
    Point max_button() { return button_centre(1); }
    Point title_point() { return centre_of(child(controls::FID_TITLEBAR)); }

    // The desktop icons that stand for minimised frames.
    std::vector<HWND> icon_windows() { return top_level_windows_of(controls::kIconClass); }

    // How many times the logging client procedure saw `msg` for `hwnd`.
    int messages_seen(HWND hwnd, USHORT msg) {
        return static_cast<int>(with_message(messages_to(hwnd), msg).size());
    }

    struct SizeMessage {
        HWND hwnd;
        Size old_size;  // mp1
        Size new_size;  // mp2
    };
    // The WM_SIZE messages the clients received since the frame was opened.
    const std::vector<SizeMessage>& client_sizes() const { return sizes_; }

  private:
    // The clients paint like an application's and keep a record of their WM_SIZE.
    MessageHandler record_sizes() {
        return [this](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT*) {
            if (msg == WM_SIZE) {
                sizes_.push_back({hwnd, Size{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)},
                                  Size{SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)}});
            }
            return false;
        };
    }
    Point button_centre(int index) {
        const Rect r = screen_rect(child(controls::FID_MINMAX));
        return Point{r.x + r.cy * index + r.cy / 2, r.y + r.cy / 2};
    }

    std::vector<SizeMessage> sizes_;
};

}  // namespace vwm::test
