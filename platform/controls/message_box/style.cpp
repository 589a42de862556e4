/*
 * Splits a message-box style word into its fields. The lowest four bits choose the button row, the
 * next four the icon and the next four the default button, while the moveable flag is tested by
 * itself. An unknown button kind ends decoding with no result; an unknown icon or default falls
 * back instead. The default and the Escape answer are worked out from the finished button row, so
 * that row has to be in place first.
 */
#include "controls/message_box/style.h"

#include <cctype>

namespace vwm::controls {
namespace {

constexpr USHORT kButtonMask = 0x000F;
constexpr USHORT kIconMask = 0x00F0;
constexpr USHORT kDefaultMask = 0x0F00;

constexpr MessageBoxButton kOk{MBID_OK, "~OK"};
constexpr MessageBoxButton kCancel{MBID_CANCEL, "~Cancel"};
constexpr MessageBoxButton kYes{MBID_YES, "~Yes"};
constexpr MessageBoxButton kNo{MBID_NO, "~No"};
constexpr MessageBoxButton kRetry{MBID_RETRY, "~Retry"};
constexpr MessageBoxButton kAbort{MBID_ABORT, "~Abort"};
constexpr MessageBoxButton kIgnore{MBID_IGNORE, "~Ignore"};
constexpr MessageBoxButton kEnter{MBID_ENTER, "~Enter"};

std::optional<std::vector<MessageBoxButton>> buttons_for(USHORT kind) {
    switch (kind) {
        case MB_OK:
            return std::vector{kOk};
        case MB_OKCANCEL:
            return std::vector{kOk, kCancel};
        case MB_RETRYCANCEL:
            return std::vector{kRetry, kCancel};
        case MB_ABORTRETRYIGNORE:
            return std::vector{kAbort, kRetry, kIgnore};
        case MB_YESNO:
            return std::vector{kYes, kNo};
        case MB_YESNOCANCEL:
            return std::vector{kYes, kNo, kCancel};
        case MB_CANCEL:
            return std::vector{kCancel};
        case MB_ENTER:
            return std::vector{kEnter};
        case MB_ENTERCANCEL:
            return std::vector{kEnter, kCancel};
        default:
            return std::nullopt;
    }
}

MessageIcon icon_for(USHORT bits) {
    switch (bits) {
        case MB_ICONQUESTION:
            return MessageIcon::Question;
        case MB_ICONEXCLAMATION:
            return MessageIcon::Exclamation;
        case MB_ICONASTERISK:
            return MessageIcon::Information;
        case MB_ICONHAND:
            return MessageIcon::Error;
        default:
            return MessageIcon::None;
    }
}

// The outer loop runs over the answers in order of preference, not over the buttons: Yes, No,
// Cancel gives Cancel although No stands earlier.
USHORT escape_answer(const std::vector<MessageBoxButton>& buttons) {
    for (const USHORT neutral : {MBID_CANCEL, MBID_NO}) {
        for (const MessageBoxButton& b : buttons) {
            if (b.id == neutral)
                return neutral;
        }
    }
    return buttons.size() == 1 ? buttons.front().id : 0;
}

}  // namespace

std::optional<MessageBoxStyle> decode_message_box_style(USHORT style) {
    auto buttons = buttons_for(style & kButtonMask);
    if (!buttons)
        return std::nullopt;
    MessageBoxStyle out;
    out.buttons = std::move(*buttons);
    out.icon = icon_for(style & kIconMask);
    // The field counts from 0: 0x0100 becomes 1, the second button, while 0x0200 on a two-button
    // box is out of range and becomes 0.
    const std::size_t wanted = (style & kDefaultMask) >> 8;
    out.default_index = wanted < out.buttons.size() ? wanted : 0;
    out.moveable = (style & MB_MOVEABLE) != 0;
    out.escape_id = escape_answer(out.buttons);
    return out;
}

char mnemonic_of(std::string_view text) {
    const std::size_t tilde = text.find('~');
    if (tilde == std::string_view::npos || tilde + 1 >= text.size())
        return 0;
    // The cast matters because tolower is undefined for a negative char. "~Yes" gives 'y'.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[tilde + 1])));
}

}  // namespace vwm::controls
