// The window-manager interface: the twenty operations an application calls,
// with the types and constants they take. This header is all an application
// sees of the window manager; it declares nothing of its inner working.
#pragma once

#include <cstdint>

extern "C" {

// ---- Basic types ---------------------------------------------------------

using BOOL = std::uint32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using CHAR = char;
using PSZ = char*;
using PCSZ = const char*;

// Opaque 32-bit handles; 0 is the null handle.
using HAB = std::uint32_t;
using HMQ = std::uint32_t;
using HWND = std::uint32_t;
using HPS = std::uint32_t;
using HMODULE = std::uint16_t;

// Message parameters and results are exactly 32 bits wide.
using MPARAM = std::uint32_t;
using MRESULT = std::uint32_t;

// Window and dialog procedures.
using PFNWP = MRESULT (*)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Coordinates here are 32-bit signed, while WinSetWindowPos takes SHORT. A value carried from a
// POINTL to that call must fit -32768 to 32767 or it changes when narrowed.
struct POINTL {
    LONG x;
    LONG y;
};

// The queue-message record, filled by WinGetMsg and read back by WinDispatchMsg.
struct QMSG {
    HWND hwnd;
    // Being 16 bits wide, this field is followed by two bytes of padding under usual alignment.
    // mp1 therefore starts at offset 8 and the whole record takes 28 bytes.
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

// The bottom edge comes before the right and top edges. A brace initialiser must follow that
// order: {10, 20, 110, 70} is 100 wide and 50 high.
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

// ---- Fixed window handles ------------------------------------------------

inline constexpr HWND HWND_DESKTOP = 1;
// The fixed handles share one number space with real windows. With 0 as the null handle, the
// values 0 to 3 are taken and must not be given to a created window. HWND_BOTTOM and HWND_TOP
// serve as the insertBehind argument of WinSetWindowPos.
inline constexpr HWND HWND_BOTTOM = 2;
inline constexpr HWND HWND_TOP = 3;

// ---- Messages --------------------------------------------------------------

inline constexpr USHORT WM_NULL = 0x0000;
inline constexpr USHORT WM_CREATE = 0x0001;
inline constexpr USHORT WM_DESTROY = 0x0002;
inline constexpr USHORT WM_ENABLE = 0x0004;
inline constexpr USHORT WM_SHOW = 0x0005;
inline constexpr USHORT WM_MOVE = 0x0006;
inline constexpr USHORT WM_SIZE = 0x0007;
inline constexpr USHORT WM_ADJUSTWINDOWPOS = 0x0008;
inline constexpr USHORT WM_SETFOCUS = 0x000F;
inline constexpr USHORT WM_SETSELECTION = 0x0010;
// The list is not in strict numeric order: this value is lower than the two before it, and
// WM_INITDLG stands ahead of the lower WM_CONTROL. Search the whole list for a free number before
// adding a message.
inline constexpr USHORT WM_ACTIVATE = 0x000D;
inline constexpr USHORT WM_COMMAND = 0x0020;
inline constexpr USHORT WM_SYSCOMMAND = 0x0021;
inline constexpr USHORT WM_HELP = 0x0022;
inline constexpr USHORT WM_PAINT = 0x0023;
inline constexpr USHORT WM_CLOSE = 0x0029;
// By the Presentation Manager convention WinGetMsg returns 0 for this message, which is what ends
// the usual get-and-dispatch loop.
inline constexpr USHORT WM_QUIT = 0x002A;
inline constexpr USHORT WM_INITDLG = 0x003B;
inline constexpr USHORT WM_CONTROL = 0x0030;
inline constexpr USHORT WM_MOUSEMOVE = 0x0070;
inline constexpr USHORT WM_BUTTON1DOWN = 0x0071;
inline constexpr USHORT WM_BUTTON1UP = 0x0072;
inline constexpr USHORT WM_BUTTON1DBLCLK = 0x0073;
inline constexpr USHORT WM_CHAR = 0x007A;
inline constexpr USHORT WM_MENUSELECT = 0x0080;
inline constexpr USHORT WM_MENUEND = 0x0081;

// ---- System values ---------------------------------------------------------

inline constexpr SHORT SV_CXSCREEN = 20;
// System value indices are plain numbers for WinQuerySysValue, not flags. The answer comes back as
// a LONG, so it has to be narrowed before it can serve as a SHORT size in WinSetWindowPos.
inline constexpr SHORT SV_CYSCREEN = 21;

// ---- Window styles ----------------------------------------------------------

inline constexpr ULONG WS_VISIBLE = 0x80000000;
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG WS_PARENTCLIP = 0x08000000;
inline constexpr ULONG WS_SAVEBITS = 0x04000000;
inline constexpr ULONG WS_SYNCPAINT = 0x02000000;
inline constexpr ULONG WS_MINIMIZED = 0x01000000;
inline constexpr ULONG WS_MAXIMIZED = 0x00800000;
// The WS_ bits stay in the upper 16 bits and leave the lower 16 to the control's own style. A
// default push button that is a tab stop is WS_TABSTOP | BS_DEFAULT = 0x00020400, with no clash
// between the two groups.
inline constexpr ULONG WS_GROUP = 0x00010000;
inline constexpr ULONG WS_TABSTOP = 0x00020000;

// ---- Class styles -----------------------------------------------------------

inline constexpr ULONG CS_MOVENOTIFY = 0x00000001;
inline constexpr ULONG CS_SIZEREDRAW = 0x00000004;
inline constexpr ULONG CS_HITTEST = 0x00000008;
inline constexpr ULONG CS_PUBLIC = 0x00000010;
inline constexpr ULONG CS_FRAME = 0x00000020;
// This and the four styles below have the same values as the WS_ styles of the same name, so the
// bits mean the same in a class style and in a window style. Keep each pair equal.
inline constexpr ULONG CS_CLIPCHILDREN = 0x20000000;
inline constexpr ULONG CS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG CS_PARENTCLIP = 0x08000000;
inline constexpr ULONG CS_SAVEBITS = 0x04000000;
inline constexpr ULONG CS_SYNCPAINT = 0x02000000;

// ---- Frame creation flags ---------------------------------------------------

inline constexpr ULONG FCF_TITLEBAR = 0x00000001;
inline constexpr ULONG FCF_SYSMENU = 0x00000002;
inline constexpr ULONG FCF_MENU = 0x00000004;
inline constexpr ULONG FCF_SIZEBORDER = 0x00000008;
inline constexpr ULONG FCF_MINBUTTON = 0x00000010;
inline constexpr ULONG FCF_MAXBUTTON = 0x00000020;
// This is FCF_MINBUTTON and FCF_MAXBUTTON together (0x10 | 0x20). A nonzero result of flags &
// FCF_MINMAX shows that at least one button is wanted; compare the result with FCF_MINMAX to test
// for both.
inline constexpr ULONG FCF_MINMAX = 0x00000030;
inline constexpr ULONG FCF_VERTSCROLL = 0x00000040;
inline constexpr ULONG FCF_HORZSCROLL = 0x00000080;
inline constexpr ULONG FCF_DLGBORDER = 0x00000100;
inline constexpr ULONG FCF_BORDER = 0x00000200;
inline constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
inline constexpr ULONG FCF_TASKLIST = 0x00000800;
inline constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
inline constexpr ULONG FCF_NOMOVEWITHOWNER = 0x00002000;
inline constexpr ULONG FCF_ICON = 0x00004000;

// ---- Frame styles -----------------------------------------------------------

inline constexpr ULONG FS_ICON = 0x00000001;
inline constexpr ULONG FS_ACCELTABLE = 0x00000002;
// The FS_ and FCF_ sets name many of the same features with different bits, and no single shift
// converts them. FCF_SHELLPOSITION is 0x0400 against 0x0004 here, but FCF_SIZEBORDER is 0x0008
// against 0x0800. Don't pass a value of one set where the other is expected.
inline constexpr ULONG FS_SHELLPOSITION = 0x00000004;
inline constexpr ULONG FS_TASKLIST = 0x00000008;
inline constexpr ULONG FS_NOBYTEALIGN = 0x00000010;
inline constexpr ULONG FS_NOMOVEWITHOWNER = 0x00000020;
inline constexpr ULONG FS_SYSMODAL = 0x00000040;
inline constexpr ULONG FS_DLGBORDER = 0x00000080;
inline constexpr ULONG FS_BORDER = 0x00000100;
inline constexpr ULONG FS_SCREENALIGN = 0x00000200;
inline constexpr ULONG FS_MOUSEALIGN = 0x00000400;
inline constexpr ULONG FS_SIZEBORDER = 0x00000800;

// ---- Window positioning flags -------------------------------------------

inline constexpr USHORT SWP_SIZE = 0x0001;
inline constexpr USHORT SWP_MOVE = 0x0002;
// The flags select which arguments of WinSetWindowPos count: SWP_SIZE for cx and cy, SWP_MOVE for
// x and y, and this one for insertBehind. Sizing, moving and showing in one call is 0x0001 |
// 0x0002 | 0x0008 = 0x000B.
inline constexpr USHORT SWP_ZORDER = 0x0004;
inline constexpr USHORT SWP_SHOW = 0x0008;
inline constexpr USHORT SWP_HIDE = 0x0010;
inline constexpr USHORT SWP_NOREDRAW = 0x0020;
inline constexpr USHORT SWP_NOADJUST = 0x0040;
inline constexpr USHORT SWP_ACTIVATE = 0x0080;
inline constexpr USHORT SWP_DEACTIVATE = 0x0100;
inline constexpr USHORT SWP_MINIMIZE = 0x0400;
inline constexpr USHORT SWP_MAXIMIZE = 0x0800;
inline constexpr USHORT SWP_RESTORE = 0x1000;

// ---- Colours ------------------------------------------------------------------

inline constexpr LONG CLR_BACKGROUND = 0;

// ---- Message boxes ------------------------------------------------------------

inline constexpr USHORT MB_OK = 0x0000;
// A message box style is built of fields, not independent bits. The lowest hex digit is a button
// set number, the next an icon, the third the default button. MB_YESNO | MB_ICONQUESTION |
// MB_DEFBUTTON2 gives 0x0114. Mask with 0x000F and compare, since MB_YESNOCANCEL (5) also contains
// the bit of MB_OKCANCEL (1).
inline constexpr USHORT MB_OKCANCEL = 0x0001;
inline constexpr USHORT MB_RETRYCANCEL = 0x0002;
inline constexpr USHORT MB_ABORTRETRYIGNORE = 0x0003;
inline constexpr USHORT MB_YESNO = 0x0004;
inline constexpr USHORT MB_YESNOCANCEL = 0x0005;
inline constexpr USHORT MB_CANCEL = 0x0006;
inline constexpr USHORT MB_ENTER = 0x0007;
inline constexpr USHORT MB_ENTERCANCEL = 0x0008;
inline constexpr USHORT MB_NOICON = 0x0000;
inline constexpr USHORT MB_ICONQUESTION = 0x0010;
inline constexpr USHORT MB_ICONEXCLAMATION = 0x0020;
// The icon field is a number too: 0x0030 holds the bits of both the question and the exclamation
// icon, so it must be masked out and compared as a whole.
inline constexpr USHORT MB_ICONASTERISK = 0x0030;
inline constexpr USHORT MB_ICONHAND = 0x0040;
inline constexpr USHORT MB_DEFBUTTON1 = 0x0000;
inline constexpr USHORT MB_DEFBUTTON2 = 0x0100;
inline constexpr USHORT MB_DEFBUTTON3 = 0x0200;
inline constexpr USHORT MB_APPLMODAL = 0x0000;
// From here on each MB_ value is a single bit of its own that can be added to the fields above.
inline constexpr USHORT MB_SYSTEMMODAL = 0x1000;
inline constexpr USHORT MB_HELP = 0x2000;
inline constexpr USHORT MB_MOVEABLE = 0x4000;

// These are results, not styles, and the numbers differ from the MB_ button sets: MB_OK is 0 while
// MBID_OK is 1.
inline constexpr USHORT MBID_OK = 1;
inline constexpr USHORT MBID_CANCEL = 2;
inline constexpr USHORT MBID_ABORT = 3;
inline constexpr USHORT MBID_RETRY = 4;
inline constexpr USHORT MBID_IGNORE = 5;
inline constexpr USHORT MBID_YES = 6;
inline constexpr USHORT MBID_NO = 7;
inline constexpr USHORT MBID_HELP = 8;
inline constexpr USHORT MBID_ENTER = 9;
// The result type is unsigned, so this value compares equal to 0xFFFF but not to -1: a USHORT is
// promoted to the int 65535 first.
inline constexpr USHORT MBID_ERROR = 0xFFFF;

// ---- Dialogs ------------------------------------------------------------------

inline constexpr USHORT DID_OK = 1;
inline constexpr USHORT DID_CANCEL = 2;
// WinDlgBox hands back the number given to WinDismissDlg, so a dialog that dismisses itself with
// 0xFFFF cannot be told from one that failed to start.
inline constexpr USHORT DID_ERROR = 0xFFFF;

// Where a WM_COMMAND came from: the low word of its mp2.
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
// Sources are numbers to compare, not bits: 3 is an accelerator, not a push button combined with a
// menu.
inline constexpr USHORT CMDSRC_MENU = 2;
inline constexpr USHORT CMDSRC_ACCELERATOR = 3;
inline constexpr USHORT CMDSRC_OTHER = 0;

// ---- Predefined window classes (class numbers, used in dialog templates) ----

inline constexpr USHORT WC_FRAME = 1;
// In a dialog template an item whose class name length is 0 holds one of these numbers in its
// class offset field.
inline constexpr USHORT WC_COMBOBOX = 2;
inline constexpr USHORT WC_BUTTON = 3;
inline constexpr USHORT WC_MENU = 4;
inline constexpr USHORT WC_STATIC = 5;
inline constexpr USHORT WC_ENTRYFIELD = 6;
inline constexpr USHORT WC_LISTBOX = 7;
inline constexpr USHORT WC_SCROLLBAR = 8;
inline constexpr USHORT WC_TITLEBAR = 9;

// Static control styles.
inline constexpr ULONG SS_TEXT = 0x0001;
// The SS_ values number the kinds of static control, so SS_ICON (3) is not text plus group box.
// They stay within the lowest hex digit, leaving room for alignment flags: SS_TEXT | DT_CENTER |
// DT_VCENTER = 0x0501.
inline constexpr ULONG SS_GROUPBOX = 0x0002;
inline constexpr ULONG SS_ICON = 0x0003;
inline constexpr ULONG SS_BITMAP = 0x0004;
inline constexpr ULONG SS_FGNDRECT = 0x0005;

// Text alignment flags.
inline constexpr ULONG DT_LEFT = 0x0000;
// This bit equals SS_GROUPBOX, so it belongs in text drawing flags and not in a static control's
// style.
inline constexpr ULONG DT_QUERYEXTENT = 0x0002;
inline constexpr ULONG DT_UNDERSCORE = 0x0010;
inline constexpr ULONG DT_STRIKEOUT = 0x0020;
inline constexpr ULONG DT_TEXTATTRS = 0x0040;
inline constexpr ULONG DT_EXTERNALLEADING = 0x0080;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_RIGHT = 0x0200;
// DT_TOP and DT_LEFT are 0 and cannot be tested with &. Text is top-aligned when neither
// DT_VCENTER nor DT_BOTTOM is set, and left-aligned when neither DT_CENTER nor DT_RIGHT is.
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_VCENTER = 0x0400;
inline constexpr ULONG DT_BOTTOM = 0x0800;
inline constexpr ULONG DT_HALFTONE = 0x1000;
inline constexpr ULONG DT_MNEMONIC = 0x2000;
inline constexpr ULONG DT_WORDBREAK = 0x4000;

// Button styles.
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
// The button kind is a number in the low digit, with 0 for a push button; the values from BS_HELP
// on are separate bits. Mask the kind out before comparing, as BS_RADIOBUTTON (3) includes the
// bits of both checkbox kinds.
inline constexpr ULONG BS_CHECKBOX = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
inline constexpr ULONG BS_RADIOBUTTON = 0x0003;
inline constexpr ULONG BS_AUTORADIOBUTTON = 0x0004;
inline constexpr ULONG BS_HELP = 0x0100;
inline constexpr ULONG BS_SYSCOMMAND = 0x0200;
inline constexpr ULONG BS_DEFAULT = 0x0400;
inline constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;

// ---- Menus --------------------------------------------------------------------

inline constexpr USHORT MIS_TEXT = 0x0001;
inline constexpr USHORT MIS_BITMAP = 0x0002;
inline constexpr USHORT MIS_SEPARATOR = 0x0004;
inline constexpr USHORT MIS_OWNERDRAW = 0x0008;
inline constexpr USHORT MIS_SUBMENU = 0x0010;
// An item with this style sends WM_SYSCOMMAND instead of WM_COMMAND when chosen, and one with
// MIS_HELP sends WM_HELP.
inline constexpr USHORT MIS_SYSCOMMAND = 0x0040;
inline constexpr USHORT MIS_HELP = 0x0080;
inline constexpr USHORT MIS_STATIC = 0x0100;
inline constexpr USHORT MIS_BREAK = 0x0400;

// The MIA_ values are an item's attributes, its changing state, and belong in a different word
// from the MIS_ styles.
inline constexpr USHORT MIA_NODISMISS = 0x0020;
inline constexpr USHORT MIA_FRAMED = 0x1000;
inline constexpr USHORT MIA_CHECKED = 0x2000;
inline constexpr USHORT MIA_DISABLED = 0x4000;
inline constexpr USHORT MIA_HILITED = 0x8000;

inline constexpr USHORT MIT_NONE = 0xFFFF;  // separator id

// System commands (WM_SYSCOMMAND mp1).
inline constexpr USHORT SC_SIZE = 0x8000;
// System commands have the top bit set, so their numbers start at 0x8000. They are not contiguous:
// SC_RESTORE skips to 0x8008.
inline constexpr USHORT SC_MOVE = 0x8001;
inline constexpr USHORT SC_MINIMIZE = 0x8002;
inline constexpr USHORT SC_MAXIMIZE = 0x8003;
inline constexpr USHORT SC_CLOSE = 0x8004;
inline constexpr USHORT SC_RESTORE = 0x8008;

// ---- Resource types -----------------------------------------------------------

inline constexpr USHORT RT_POINTER = 1;
inline constexpr USHORT RT_BITMAP = 2;
inline constexpr USHORT RT_MENU = 3;
inline constexpr USHORT RT_DIALOG = 4;
inline constexpr USHORT RT_STRING = 5;
inline constexpr USHORT RT_ACCELTABLE = 8;
inline constexpr USHORT RT_DLGINCLUDE = 11;

// ---- WM_CHAR ------------------------------------------------------------------
// mp1: low word KC_* flags, byte 2 repeat count, byte 3 scan code.
// mp2: low word the character (code page 437), high word a VK_* virtual key.

inline constexpr USHORT KC_CHAR = 0x0001;
// The flags tell which parts of the message hold data, so test this one before reading the high
// word of mp2. With KC_VIRTUALKEY | KC_SCANCODE, a repeat count of 1 and scan code 0x1C, mp1 is
// 0x1C010006.
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SCANCODE = 0x0004;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;
inline constexpr USHORT KC_KEYUP = 0x0040;

inline constexpr USHORT VK_BUTTON1 = 0x01;
// Virtual keys are not character codes: backspace is 0x05 here but 0x08 as a character, and 0x08
// here is VK_NEWLINE.
inline constexpr USHORT VK_BACKSPACE = 0x05;
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
// This is the main Enter key; VK_ENTER is the one on the numeric keypad. Code that reacts to Enter
// usually has to accept both.
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_SHIFT = 0x09;
inline constexpr USHORT VK_CTRL = 0x0A;
inline constexpr USHORT VK_ALT = 0x0B;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_PAGEUP = 0x11;
inline constexpr USHORT VK_PAGEDOWN = 0x12;
inline constexpr USHORT VK_END = 0x13;
inline constexpr USHORT VK_HOME = 0x14;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
inline constexpr USHORT VK_INSERT = 0x1A;
inline constexpr USHORT VK_DELETE = 0x1B;
inline constexpr USHORT VK_ENTER = 0x1E;
// Function keys are numbered in a row, so key n is 0x20 + n - 1; F4 gives 0x23 and F10 gives 0x29.
inline constexpr USHORT VK_F1 = 0x20;
inline constexpr USHORT VK_F4 = 0x23;
inline constexpr USHORT VK_F10 = 0x29;

// ---- The twenty operations ---------------------------------------------------

HAB WinInitialize(USHORT options);
// A thread needs its queue before it creates windows or gets messages. Teardown runs in reverse:
// windows, then the queue, then WinTerminate.
HMQ WinCreateMsgQueue(HAB hab, SHORT queueSize);
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, USHORT windowDataBytes);
// Returns the frame window and stores the client window's handle through the last argument. The
// class named by clientClass must be registered first. Destroying the frame destroys the client
// with it.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, HMODULE module, USHORT resourceId, HWND* client);
LONG WinQuerySysValue(HWND desktop, SHORT index);
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT flags);
// A filter of 0 with first and last both 0 accepts messages for every window and of every number.
BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, USHORT first, USHORT last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinTerminate(HAB hab);
// Runs the dialog modally: the call does not return until the dialog procedure calls
// WinDismissDlg, whose result becomes the return value.
USHORT WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE module, USHORT dialogId, void* createParams);
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// Pair each call with WinEndPaint on the returned handle. This call validates the update region; a
// WM_PAINT handler that skips it would keep being sent the message.
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG color);
BOOL WinEndPaint(HPS hps);
USHORT WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, USHORT windowId, USHORT style);
// Queues the message and returns before it is handled, so the parameters must not refer to
// anything that ends with the caller.
BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL WinDismissDlg(HWND dialog, USHORT result);
// Dialog procedures pass unhandled messages here, not to WinDefWindowProc. Its default for
// WM_COMMAND dismisses the dialog with the command's id.
MRESULT WinDefDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // extern "C"

// Parameter packing helpers.
inline constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
    // Both halves are widened before the shift; a USHORT would otherwise be promoted to signed
    // int, and a high word of 0x8000 or more would not fit. lo 0x0010 and hi 0x1234 give
    // 0x12340010.
    return static_cast<MPARAM>(lo) | (static_cast<MPARAM>(hi) << 16);
}
inline constexpr USHORT SHORT1FROMMP(MPARAM mp) {
    return static_cast<USHORT>(mp & 0xFFFF);
}
inline constexpr USHORT SHORT2FROMMP(MPARAM mp) {
    // The result is unsigned, as in SHORT1FROMMP. A negative coordinate needs a cast to SHORT:
    // 0xFFFF comes out as 65535, not -1.
    return static_cast<USHORT>(mp >> 16);
}
