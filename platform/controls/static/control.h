// WC_STATIC: text, an icon, a group box or a filled rectangle that a dialog
// shows and that never answers input. The low byte of the style picks the
// kind (SS_TEXT, SS_GROUPBOX, SS_ICON, SS_FGNDRECT); SS_TEXT takes the DT_
// alignment flags and DT_MNEMONIC from the style word as they are. An icon
// static's text names a pointer resource: the byte 0xFF and a 16-bit id.
#pragma once

#include <optional>
#include <string_view>

#include "base/icon_image.h"
#include "core/window_manager.h"

namespace vwm::controls {

class StaticExtra : public WindowExtra {
  public:
    std::optional<USHORT> icon_id;  // SS_ICON: the pointer resource its text names
    std::optional<IconImage> icon;  // SS_ICON: that picture, if it could be loaded

    // An icon static's entry names its resource ("icon": 100) where others
    // show their text: the text is only the reference's bytes.
    void dump(nlohmann::ordered_json& entry) const override;
};

MRESULT static_control_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Text as a label, an icon as an icon, a group box as a named panel.
extern const AccessibleClass kStaticAccessible;

// The kind bits of a static's style (SS_TEXT, SS_ICON, ...).
ULONG static_kind(ULONG style);
// The pointer id an icon static's text names ("\xFF" and the id, low byte first).
std::optional<USHORT> icon_reference(std::string_view text);
// Where an icon of `natural` size is drawn in `box`: at its natural size,
// shrunk to fit when the box is smaller (keeping its proportions), centred.
Rect icon_place(Rect box, Size natural);

}  // namespace vwm::controls
