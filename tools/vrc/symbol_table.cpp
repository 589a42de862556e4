/*
 * Seeds a map of named integer constants with the built-in ones, then lets scripts look names up,
 * add to them and remove them. Built-in and script symbols share that one map, told apart only by
 * an empty file in their location. A definition goes through the lookup first, so a repeat with an
 * equal value is accepted and a conflicting one throws before the map changes.
 */
#include "symbol_table.h"

#include <utility>

#include "vwm/wm.h"

namespace vrc {
namespace {

// The constants resource scripts use for styles, attributes, flags and
// class numbers (the menu flags are the interface's own).
constexpr std::pair<const char*, std::int64_t> kBuiltins[] = {
    {"MIS_TEXT", MIS_TEXT},
    {"MIS_BITMAP", MIS_BITMAP},
    {"MIS_SEPARATOR", MIS_SEPARATOR},
    {"MIS_OWNERDRAW", MIS_OWNERDRAW},
    {"MIS_SUBMENU", MIS_SUBMENU},
    {"MIS_SYSCOMMAND", MIS_SYSCOMMAND},
    {"MIS_HELP", MIS_HELP},
    {"MIS_STATIC", MIS_STATIC},
    {"MIS_BREAK", MIS_BREAK},
    {"MIA_NODISMISS", MIA_NODISMISS},
    {"MIA_FRAMED", MIA_FRAMED},
    {"MIA_CHECKED", MIA_CHECKED},
    {"MIA_DISABLED", MIA_DISABLED},
    {"MIA_HILITED", MIA_HILITED},
    {"WS_VISIBLE", 0x80000000},
    {"WS_DISABLED", 0x40000000},
    {"WS_CLIPCHILDREN", 0x20000000},
    {"WS_CLIPSIBLINGS", 0x10000000},
    {"WS_PARENTCLIP", 0x08000000},
    {"WS_SAVEBITS", 0x04000000},
    {"WS_SYNCPAINT", 0x02000000},
    {"WS_GROUP", 0x00010000},
    {"WS_TABSTOP", 0x00020000},
    {"FS_ICON", 0x0001},
    {"FS_ACCELTABLE", 0x0002},
    {"FS_SHELLPOSITION", 0x0004},
    {"FS_TASKLIST", 0x0008},
    {"FS_NOBYTEALIGN", 0x0010},
    {"FS_NOMOVEWITHOWNER", 0x0020},
    {"FS_SYSMODAL", 0x0040},
    {"FS_DLGBORDER", 0x0080},
    {"FS_BORDER", 0x0100},
    {"FS_SCREENALIGN", 0x0200},
    {"FS_MOUSEALIGN", 0x0400},
    {"FS_SIZEBORDER", 0x0800},
    {"FCF_TITLEBAR", 0x0001},
    {"FCF_SYSMENU", 0x0002},
    {"FCF_MENU", 0x0004},
    {"FCF_SIZEBORDER", 0x0008},
    {"FCF_MINBUTTON", 0x0010},
    {"FCF_MAXBUTTON", 0x0020},
    {"FCF_MINMAX", 0x0030},
    {"FCF_DLGBORDER", 0x0100},
    {"FCF_BORDER", 0x0200},
    {"FCF_ICON", 0x4000},
    {"SS_TEXT", 0x0001},
    {"SS_GROUPBOX", 0x0002},
    {"SS_ICON", 0x0003},
    {"SS_BITMAP", 0x0004},
    {"DT_LEFT", 0x0000},
    {"DT_CENTER", 0x0100},
    {"DT_RIGHT", 0x0200},
    {"DT_TOP", 0x0000},
    {"DT_VCENTER", 0x0400},
    {"DT_BOTTOM", 0x0800},
    {"DT_MNEMONIC", 0x2000},
    {"DT_WORDBREAK", 0x4000},
    {"BS_PUSHBUTTON", 0x0000},
    {"BS_CHECKBOX", 0x0001},
    {"BS_AUTOCHECKBOX", 0x0002},
    {"BS_RADIOBUTTON", 0x0003},
    {"BS_AUTORADIOBUTTON", 0x0004},
    {"BS_DEFAULT", 0x0400},
    {"WC_FRAME", 1},
    {"WC_COMBOBOX", 2},
    {"WC_BUTTON", 3},
    {"WC_MENU", 4},
    {"WC_STATIC", 5},
    {"WC_ENTRYFIELD", 6},
    {"WC_LISTBOX", 7},
    {"WC_SCROLLBAR", 8},
    {"WC_TITLEBAR", 9},
    {"DID_OK", 1},
    {"DID_CANCEL", 2},
};

// Two names without a value compare equal, but no value differs from 0: a bare define followed by
// one with value 0 is a conflict.
bool same(const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b) {
    return a == b;
}

}  // namespace

SymbolTable::SymbolTable() {
    for (const auto& [name, value] : kBuiltins) {
        // The empty location marks the symbol as built in, which define() relies on when it words
        // its error.
        symbols_[name] = Symbol{value, {}};
    }
}

// The pointer refers into the map: adding other symbols leaves it valid, undefining this name does
// not.
const Symbol* SymbolTable::find(const std::string& name) const {
    const auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : &it->second;
}

void SymbolTable::define(const std::string& name, Symbol symbol) {
    const Symbol* existing = find(name);
    // Built-ins get no exemption: DID_OK as 1 passes, DID_OK as 3 throws. After undefine() the
    // name is free to take any value.
    if (existing != nullptr && !same(existing->value, symbol.value)) {
        const std::string where =
            existing->defined_at.file.empty()
                ? std::string("built in")
                : "defined at " + existing->defined_at.file + ":" + std::to_string(existing->defined_at.line);
        // The error is placed at the new definition, while the text names the earlier one.
        throw CompileError(symbol.defined_at,
                           "symbol " + name + " redefined with a different value (" + where + ")");
    }
    // An equal repeat keeps the first entry, so later errors still point to the original location.
    if (existing == nullptr) {
        symbols_[name] = std::move(symbol);
    }
}

}  // namespace vrc
