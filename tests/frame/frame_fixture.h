// A shown, active frame with a logging client ("TestClient") and the parts
// of it the frame tests press, drag and look at.
#pragma once

#include <string>
#include <vector>

#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/frame/metrics.h"
#include "controls/frame/window.h"
#include "support/wm_fixture.h"

namespace vwm::test {

inline constexpr ULONG kSizeableFrame = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX;
inline constexpr Rect kFrameRect{200, 150, 400, 300};

class FrameTest : public WmFixture {
  protected:
    void SetUp() override { open_screen(Size{1024, 768}); }

    // Starts the window manager on a screen of `size`, with the clients' class.
    void open_screen(Size size) {
        start(size);
        // The clients paint like an application's and keep a record of their WM_SIZE.
        register_test_client([this](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT*) {
            if (msg == WM_SIZE) {
                sizes_.push_back({hwnd, Size{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)},
                                  Size{SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)}});
            }
            return false;
        });
    }

    HWND open_frame(ULONG flags = kSizeableFrame, Rect rect = kFrameRect, const std::string& title = "Test") {
        frame_ = create_frame(flags, rect, &client_, title);
        pump();
        log().clear();
        sizes_.clear();
        return frame_;
    }

    // The pointer shape last asked for; the arrow until anything else was.
    CursorShape cursor() { return driver().last_cursor().value_or(CursorShape::Arrow); }

    HWND frame() const { return frame_; }
    HWND client() const { return client_; }
    HWND child(USHORT id) { return wm().child_by_id(frame_, id); }
    controls::FrameExtra& extra() { return *controls::frame_extra(wm(), frame_); }
    controls::FrameMetrics metrics() { return controls::FrameMetrics::for_font(wm().font()); }

    // Screen points on the title strip's buttons: [minimise][maximise].
    Point min_button() { return button_centre(0); }
    Point max_button() { return button_centre(1); }
    Point title_point() { return centre_of(child(controls::FID_TITLEBAR)); }

    // The desktop icons that stand for minimised frames.
    std::vector<HWND> icon_windows() { return top_level_windows_of(controls::kIconClass); }

    // How many times the logging client procedure saw `msg` for `hwnd`.
    int messages_seen(HWND hwnd, USHORT msg) {
        int n = 0;
        for (const Entry& e : with_message(log().entries(), msg)) {
            if (e.fields[0] == Value(hwnd))
                ++n;
        }
        return n;
    }

    struct SizeMessage {
        HWND hwnd;
        Size old_size;  // mp1
        Size new_size;  // mp2
    };
    // The WM_SIZE messages the clients received since the frame was opened.
    const std::vector<SizeMessage>& client_sizes() const { return sizes_; }

  private:
    Point button_centre(int index) {
        const Rect r = screen_rect(child(controls::FID_MINMAX));
        return Point{r.x + r.cy * index + r.cy / 2, r.y + r.cy / 2};
    }

    HWND frame_ = 0;
    HWND client_ = 0;
    std::vector<SizeMessage> sizes_;
};

}  // namespace vwm::test
