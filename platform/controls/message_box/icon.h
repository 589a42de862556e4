// The icon a message box shows beside its text.
#pragma once

#include "base/geometry.h"
#include "controls/message_box/style.h"
#include "gfx/framebuffer.h"
#include "gfx/painter.h"

namespace vwm::controls {

// Question: the renderer's round "?" badge. Exclamation, information and
// error: a square badge with rounded corners carrying "!", "i" or "x".
// None draws nothing.
void draw_message_icon(gfx::Painter& painter, MessageIcon icon, Rect where);

}  // namespace vwm::controls
