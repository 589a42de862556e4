// The resource script's grammar, as this parser reads it. Tokens come from
// the preprocessor (#include, #define, #ifdef ... already applied); words
// are case-sensitive; `expr` is a constant expression (expression.h) of
// numbers, #defined names and the built-in constants, with | + - ( ).
//
//   script      := resource*
//   resource    := "MENU" expr load-flag* block(menu-item*)
//                | "DLGTEMPLATE" expr load-flag* "BEGIN" dialog "END"
//                | "POINTER" expr load-flag* STRING        (an icon picture file)
//                | "DLGINCLUDE" expr load-flag* STRING     (a header's file name)
//   load-flag   := "PRELOAD" | "LOADONCALL" | "MOVEABLE" | "FIXED" | "DISCARDABLE"
//   block(x)    := "BEGIN" x "END"
//   menu-item   := "MENUITEM" "SEPARATOR"
//                | "MENUITEM" STRING "," expr "," expr "," expr      (text, id, style, attribute)
//                | "SUBMENU" STRING "," expr "," expr "," expr block(menu-item*)
//   dialog      := "DIALOG" STRING "," expr "," expr "," expr "," expr "," expr "," expr
//                  ["," expr] [block(control*)]           (text, id, x, y, cx, cy, style, frame flags)
//   control     := "CONTROL" expr "," text "," expr "," expr "," expr "," expr "," expr "," expr
//                  [block(control*)]                      (class, text, id, x, y, cx, cy, style)
//   text        := STRING | "ICON" expr
//
// A SEPARATOR item gets id 0xFFFF, MIS_SEPARATOR and MIA_DISABLED; a SUBMENU
// gets MIS_SUBMENU added to its style, and a MENUITEM may not claim it. Menus
// and dialogs nest at most kMaxMenuDepth and kMaxDialogDepth deep. Errors
// are thrown as CompileError with the file, line and column of the token.
#include "script_parser.h"

#include <set>
#include <utility>

#include "expression.h"
#include "resources/resource_types.h"
#include "vwm/wm.h"

namespace vrc {
namespace {

using vwm::res::LoadFlags;

constexpr std::uint16_t kSeparatorId = 0xFFFF;
constexpr std::uint16_t kWcFrame = 1;

// Tells where a new resource starts. at_end_of_block() uses it to notice a missing END at the next
// resource instead of reading on through the rest of the script.
bool is_resource_keyword(const Token& token) {
    static const std::set<std::string> kKeywords{"MENU", "DLGTEMPLATE", "POINTER", "DLGINCLUDE"};
    return token.kind == TokenKind::Identifier && kKeywords.count(token.text) != 0;
}

// Recursive descent with one token of lookahead. Methods either consume what they recognise or
// throw, so there is no recovery and no partial script. It holds references to the token stream
// and symbols, which must outlive it.
class Parser {
  public:
    Parser(Preprocessor& tokens, SymbolTable& symbols) : tokens_(tokens), symbols_(symbols) {}

    // Reads resources until the main file ends. Identity is the pair of type and id, so MENU 1 and
    // POINTER 1 may coexist while a second MENU 1 is refused at its own keyword.
    Script script() {
        Script script;
        std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
        while (tokens_.peek().kind != TokenKind::End) {
            ResourceDef resource = resource_statement();
            if (!seen.insert({resource.type, resource.id}).second) {
                throw CompileError(resource.where,
                                   "resource " + std::string(vwm::res::resource_type_name(resource.type)) +
                                       " " + std::to_string(resource.id) + " is defined twice");
            }
            // Checked before the append: with a limit of 1024, that many are accepted and the next
            // one throws.
            if (script.resources.size() >= kMaxResources) {
                throw CompileError(resource.where, "too many resources");
            }
            script.resources.push_back(std::move(resource));
        }
        return script;
    }

  private:
    // The keyword fixes the type first, since id and load flags look the same for all four kinds;
    // the type then selects how the body is read and which variant alternative it fills.
    ResourceDef resource_statement() {
        const Token keyword = tokens_.next();
        if (keyword.kind != TokenKind::Identifier) {
            throw CompileError(keyword.where,
                               "expected a resource keyword (MENU, DLGTEMPLATE, POINTER or DLGINCLUDE) "
                               "but found " +
                                   describe(keyword));
        }
        ResourceDef resource;
        resource.where = keyword.where;
        if (keyword.text == "MENU") {
            resource.type = vwm::res::RT_MENU;
        } else if (keyword.text == "DLGTEMPLATE") {
            resource.type = vwm::res::RT_DIALOG;
        } else if (keyword.text == "POINTER") {
            resource.type = vwm::res::RT_POINTER;
        } else if (keyword.text == "DLGINCLUDE") {
            resource.type = vwm::res::RT_DLGINCLUDE;
        } else {
            throw CompileError(keyword.where, "unknown keyword '" + keyword.text +
                                                  "' (expected MENU, DLGTEMPLATE, POINTER or DLGINCLUDE)");
        }
        // The range is checked before the cast, so an id such as 65536 is an error rather than
        // becoming 0.
        resource.id =
            static_cast<std::uint16_t>(evaluate_in_range(tokens_, symbols_, 0, 0xFFFF, "resource id"));
        resource.flags = load_flags();
        if (resource.type == vwm::res::RT_MENU) {
            const Token begin = expect_begin("MENU");
            MenuDef menu;
            // The top-level items are depth 1; menu_items() counts up from there for each
            // pull-down.
            menu.items = menu_items(begin, 1);
            resource.body = std::move(menu);
        } else if (resource.type == vwm::res::RT_DIALOG) {
            resource.body = dialog();
        } else if (resource.type == vwm::res::RT_POINTER) {
            resource.body = pointer();
        } else {
            // Just the name is stored. The header is neither looked up nor opened here, unlike the
            // picture of a POINTER.
            const Token name = expect_string("the header's file name");
            resource.body = DlgIncludeDef{name.text};
        }
        return resource;
    }

    // Accepts the flags in any order and number, including none. A later flag overrides an earlier
    // opposite one: PRELOAD LOADONCALL leaves preload false. The first token that is not a flag
    // stays unread for the body.
    LoadFlags load_flags() {
        LoadFlags flags;
        for (;;) {
            const Token& token = tokens_.peek();
            if (token.kind != TokenKind::Identifier) {
                return flags;
            }
            if (token.text == "PRELOAD") {
                flags.preload = true;
            } else if (token.text == "LOADONCALL") {
                flags.preload = false;
            } else if (token.text == "MOVEABLE") {
                flags.moveable = true;
            } else if (token.text == "FIXED") {
                flags.moveable = false;
            } else if (token.text == "DISCARDABLE") {
                flags.discardable = true;
            } else {
                return flags;
            }
            // Consumed only after the comparisons, because token refers to the lookahead that this
            // call empties.
            tokens_.next();
        }
    }

    // Returns the BEGIN token itself, whose position missing_end() needs if the block is never
    // closed.
    Token expect_begin(const char* what) {
        Token token = tokens_.next();
        if (token.kind != TokenKind::Identifier || token.text != "BEGIN") {
            throw CompileError(token.where, std::string("expected BEGIN to open the ") + what +
                                                " but found " + describe(token));
        }
        return token;
    }

    Token expect_string(const char* what) {
        Token token = tokens_.next();
        if (token.kind != TokenKind::String) {
            throw CompileError(token.where,
                               std::string("expected ") + what + " in quotes but found " + describe(token));
        }
        return token;
    }

    void expect_comma() {
        const Token token = tokens_.next();
        if (token.kind != TokenKind::Comma) {
            throw CompileError(token.where, "expected ',' but found " + describe(token));
        }
    }

    // Reads one numeric field, by default with the comma in front of it. Pass false for the first
    // value after a keyword, or when the caller has already taken the comma. The limits let
    // callers narrow the result without losing bits.
    std::int64_t field(std::int64_t min, std::int64_t max, const char* what, bool comma_before = true) {
        if (comma_before) {
            expect_comma();
        }
        return evaluate_in_range(tokens_, symbols_, min, max, what);
    }

    // Reports the block a missing END leaves open.
    [[noreturn]] void missing_end(const Token& begin, const Token& found) {
        // The error is placed at the token that revealed the problem, while the message names the
        // BEGIN, which may be many lines earlier.
        throw CompileError(found.where, "missing END for the BEGIN at line " +
                                            std::to_string(begin.where.line) + " column " +
                                            std::to_string(begin.where.column) + " (found " +
                                            describe(found) + ")");
    }

    // Loop condition for every block. It consumes END and returns true, or leaves the token and
    // returns false. False also guarantees that the next token is an identifier, which is why
    // callers compare keyword.text without checking its kind.
    bool at_end_of_block(const Token& begin, const char* expected) {
        const Token& token = tokens_.peek();
        // Tested before anything else: both the end of the script and a resource keyword prove
        // that this block's END is missing.
        if (token.kind == TokenKind::End || is_resource_keyword(token)) {
            missing_end(begin, token);
        }
        if (token.kind == TokenKind::Identifier && token.text == "END") {
            tokens_.next();
            return true;
        }
        if (token.kind != TokenKind::Identifier) {
            throw CompileError(token.where,
                               std::string("expected ") + expected + " but found " + describe(token));
        }
        return false;
    }

    // Reads items up to and including the END that matches begin, which the caller has already
    // consumed. An empty block gives an empty list. Items keep script order, which is also the
    // order write_template() emits.
    std::vector<MenuItemDef> menu_items(const Token& begin, std::size_t depth) {
        std::vector<MenuItemDef> items;
        while (!at_end_of_block(begin, "MENUITEM, SUBMENU or END")) {
            const Token keyword = tokens_.next();
            MenuItemDef item;
            item.where = keyword.where;
            // SEPARATOR counts only as a bare word; the quoted string "SEPARATOR" is an ordinary
            // item text. A separator takes no further fields, so its text stays empty.
            if (keyword.text == "MENUITEM" && tokens_.peek().kind == TokenKind::Identifier &&
                tokens_.peek().text == "SEPARATOR") {
                tokens_.next();
                item.id = kSeparatorId;
                item.style = MIS_SEPARATOR;
                item.attribute = MIA_DISABLED;
            } else if (keyword.text == "MENUITEM" || keyword.text == "SUBMENU") {
                item.text = expect_string("the item's text").text;
                item.id = static_cast<std::uint16_t>(field(0, 0xFFFF, "menu item id"));
                // The comma is taken here rather than by field(), so that the peek below sees the
                // first token of the style and a bad style can be reported there.
                expect_comma();
                const SourceLocation style_at = tokens_.peek().where;
                item.style = static_cast<std::uint16_t>(field(0, 0xFFFF, "menu item style", false));
                item.attribute = static_cast<std::uint16_t>(field(0, 0xFFFF, "menu item attribute"));
                if (keyword.text == "SUBMENU") {
                    // Added after the range check and whether or not the script gave it, so the
                    // style agrees with the pull-down that follows.
                    item.style |= MIS_SUBMENU;
                    // With a limit of 8, a SUBMENU among items at depth 7 is accepted and one at
                    // depth 8 throws. This bounds the recursion here and in write_template(),
                    // which has no limit of its own.
                    if (depth + 1 > kMaxMenuDepth) {
                        throw CompileError(keyword.where,
                                           "menus nested deeper than " + std::to_string(kMaxMenuDepth));
                    }
                    const Token nested_begin = expect_begin("pull-down");
                    item.submenu = menu_items(nested_begin, depth + 1);
                } else if ((item.style & (MIS_SUBMENU | MIS_SEPARATOR)) != 0) {
                    // The writer acts on these bits: MIS_SEPARATOR would drop the item's text and
                    // MIS_SUBMENU would add an empty nested template.
                    throw CompileError(style_at,
                                       "MENUITEM style may not hold MIS_SUBMENU or MIS_SEPARATOR "
                                       "(use SUBMENU or MENUITEM SEPARATOR)");
                }
            } else {
                throw CompileError(keyword.where, "unknown keyword '" + keyword.text +
                                                      "' in a menu (expected MENUITEM, SUBMENU or END)");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    // Reads the outer BEGIN, the single DIALOG with its fields, its optional controls and the
    // outer END. The dialog becomes a ControlDef like its controls, so control_fields() and
    // children() serve both.
    DialogDef dialog() {
        const Token begin = expect_begin("DLGTEMPLATE");
        const Token keyword = tokens_.next();
        if (keyword.kind != TokenKind::Identifier || keyword.text != "DIALOG") {
            throw CompileError(keyword.where, "expected DIALOG but found " + describe(keyword));
        }
        DialogDef dialog;
        dialog.frame.where = keyword.where;
        dialog.frame.class_number = kWcFrame;
        // A title must be a string; the ICON form is accepted just for controls.
        dialog.frame.text = expect_string("the dialog's title").text;
        control_fields(dialog.frame);
        // After the style, a comma can only introduce the optional flags. Without one, ctl_data
        // stays empty.
        if (tokens_.peek().kind == TokenKind::Comma) {
            const auto flags = static_cast<std::uint32_t>(field(0, 0xFFFFFFFF, "frame creation flags"));
            // Stored low byte first whatever the host's byte order: 0x00000103 becomes 03 01 00
            // 00.
            for (int shift = 0; shift < 32; shift += 8) {
                dialog.frame.ctl_data.push_back(static_cast<std::uint8_t>(flags >> shift));
            }
        }
        children(dialog.frame, 1);
        // Other token kinds have already thrown inside the call, so what remains here is a word
        // other than END, such as a second DIALOG.
        if (!at_end_of_block(begin, "END after the dialog")) {
            const Token& extra = tokens_.peek();
            throw CompileError(extra.where,
                               "a DLGTEMPLATE holds one DIALOG; expected END but found " + describe(extra));
        }
        return dialog;
    }

    // id, x, y, cx, cy, style
    void control_fields(ControlDef& control) {
        // Each field reads its own leading comma, so the text must have been consumed before this
        // is called. The statements follow the order of the fields in the script and can't be
        // rearranged.
        control.id = static_cast<std::uint16_t>(field(0, 0xFFFF, "control id"));
        // Positions may be negative, for example -5, which is why their range differs from that of
        // the sizes.
        control.x = static_cast<std::int16_t>(field(-32768, 32767, "x"));
        control.y = static_cast<std::int16_t>(field(-32768, 32767, "y"));
        // A size below zero is no size: the loader refuses such a template.
        control.cx = static_cast<std::int16_t>(field(0, 32767, "cx"));
        control.cy = static_cast<std::int16_t>(field(0, 32767, "cy"));
        // The upper limit needs all 32 bits; field() works in 64-bit values, so 0xFFFFFFFF passes
        // without turning negative.
        control.style = static_cast<std::uint32_t>(field(0, 0xFFFFFFFF, "style"));
    }

    // Reads an optional block of controls into parent. If the next token is not BEGIN, it is left
    // alone and the parent simply has no children.
    void children(ControlDef& parent, std::size_t depth) {
        const Token& next = tokens_.peek();
        if (next.kind != TokenKind::Identifier || next.text != "BEGIN") {
            return;
        }
        const Token begin = tokens_.next();
        // The frame itself counts as a level. With a limit of 8, the frame's block is read at
        // depth 1 and blocks down to depth 7 are accepted; a BEGIN at depth 8 throws, even if its
        // block is empty.
        if (depth >= kMaxDialogDepth) {
            throw CompileError(begin.where, "controls nested deeper than " + std::to_string(kMaxDialogDepth));
        }
        while (!at_end_of_block(begin, "CONTROL or END")) {
            const Token keyword = tokens_.next();
            if (keyword.text != "CONTROL") {
                throw CompileError(keyword.where, "unknown keyword '" + keyword.text +
                                                      "' in a dialog (expected CONTROL or END)");
            }
            ControlDef control;
            control.where = keyword.where;
            // The class number directly follows the keyword, so no comma is expected in front of
            // it.
            control.class_number = static_cast<std::uint16_t>(field(0, 0xFFFF, "class number", false));
            expect_comma();
            control.text = control_text();
            control_fields(control);
            // The control's own block is read before the control is moved into the parent, so the
            // subtree is complete by then.
            children(control, depth + 1);
            parent.children.push_back(std::move(control));
        }
    }

    // Returns either the quoted text or a three-byte icon reference, both in the one text field.
    std::string control_text() {
        const Token& token = tokens_.peek();
        if (token.kind == TokenKind::Identifier && token.text == "ICON") {
            tokens_.next();
            const auto id =
                static_cast<std::uint16_t>(evaluate_in_range(tokens_, symbols_, 0, 0xFFFF, "icon id"));
            // The marker 0xFF is followed by the id, low byte first: id 258 gives FF 02 01. The
            // brace list fixes the length at three, so a zero byte is kept, as in FF 01 00 for id
            // 1.
            return std::string{static_cast<char>(0xFF), static_cast<char>(id & 0xFF),
                               static_cast<char>(id >> 8)};
        }
        return expect_string("the control's text (or ICON id)").text;
    }

    // Reads and parses the picture while the script is being parsed, so a missing or bad file
    // stops the compilation at this point.
    PointerDef pointer() {
        const Token name = expect_string("the icon picture's file name");
        std::string problem;
        // The search starts beside the file in which the name token stands, so a POINTER in an
        // included script finds pictures next to that script. The name is taken from raw, as for
        // #include, not from text.
        auto found = tokens_.find(name.raw, name.where.file, &problem);
        if (!found) {
            throw CompileError(name.where, problem.empty() ? "cannot find icon picture \"" + name.raw + "\""
                                                           : "icon picture " + problem);
        }
        // The path that was actually found goes along with the contents, rather than the name as
        // written.
        return PointerDef{parse_icon_picture(found->first, found->second)};
    }

    Preprocessor& tokens_;
    SymbolTable& symbols_;
};

}  // namespace

// The tokens must already have their main file open. On success they have been read to the end;
// symbols keeps what the script's #define lines added.
Script parse_script(Preprocessor& tokens, SymbolTable& symbols) {
    return Parser(tokens, symbols).script();
}

}  // namespace vrc
