#include "controls/dialog/extra.h"

#include <nlohmann/json.hpp>

namespace vwm::controls {

void DialogExtra::dump(nlohmann::ordered_json& entry) const {
    FrameExtra::dump(entry);
    entry["dialog"] = true;
}

DialogExtra* dialog_extra(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    return w ? w->extra_as<DialogExtra>() : nullptr;
}

}  // namespace vwm::controls
