// The twenty window-manager operations by name, as VWM_FAIL and the trace
// spell them. Failure plans index their counters by position in this table.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vwm {

inline constexpr std::array<std::string_view, 20> kOperationNames = {
    "WinInitialize",   "WinCreateMsgQueue", "WinRegisterClass", "WinCreateStdWindow", "WinQuerySysValue",
    "WinSetWindowPos", "WinGetMsg",         "WinDispatchMsg",   "WinDestroyWindow",   "WinDestroyMsgQueue",
    "WinTerminate",    "WinDlgBox",         "WinDefWindowProc", "WinBeginPaint",      "WinFillRect",
    "WinEndPaint",     "WinMessageBox",     "WinPostMsg",       "WinDismissDlg",      "WinDefDlgProc",
};

// Position of `name` in kOperationNames (exact spelling), or nullopt.
std::optional<std::size_t> operation_index(std::string_view name);

}  // namespace vwm
