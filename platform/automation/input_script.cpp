/*
 * Reads an input script and turns it into a list of commands, checking the whole text before any
 * of it is returned. load_input_script reads the file within a size limit and hands the text to
 * parse_input_script, which cuts it into lines, strips comments and blanks, and gives what is left
 * to one LineParser. The parser fills a ScriptCommand or leaves a message in error, to which the
 * caller adds file and line. Lines with `type` are treated apart throughout, because blanks in
 * their text count.
 */
#include "automation/input_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "automation/key_chord.h"
#include "automation/same_file.h"
#include "base/cp437.h"
#include "base/message_quote.h"

namespace vwm {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Also drops carriage returns, which is_blank does not count as blanks.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first blank-separated word; `rest` keeps what follows
// the single separating blank run.
std::string_view next_word(std::string_view& rest) {
    // Leading blanks are not skipped here: text that starts with one yields an empty word, so
    // callers pass text already stripped at the front.
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    while (!rest.empty() && is_blank(rest.front()))
        rest.remove_prefix(1);
    return word;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The line up to its comment: a '#' at its start or after a blank begins
// one, and the blanks before it belong to it. `type` text begins at
// `text_start`, so a '#' right there is typed, not a comment.
std::string_view without_comment(std::string_view line, std::size_t text_start) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '#')
            continue;
        // With text_start 5, the '#' in "type #1" stays because it sits right at the text start,
        // while "type a #b" is cut to "type a". In "move 1 2 #x" the blank before the '#' makes it
        // a comment.
        const bool after_blank = i == 0 || (i != text_start && is_blank(line[i - 1]));
        if (!after_blank)
            continue;
        std::size_t cut = i;
        // Stops at text_start, so the blank that separates `type` from its text is never cut off.
        while (cut > text_start && is_blank(line[cut - 1]))
            --cut;
        return line.substr(0, cut);
    }
    return line;
}

std::optional<std::int32_t> parse_coordinate(std::string_view text, std::int32_t limit) {
    // Nine digits give at most 999999999, which fits in 32 bits, so the sum below cannot overflow
    // before it is compared with the limit. Signs fail the digit test, and leading zeros are
    // accepted.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value >= limit)
        return std::nullopt;
    return value;
}

// The name must be longer than the suffix, so a bare ".png" is refused.
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// One parser serves the whole script. Parsing stops at the first failure, so error never carries
// over from one line to the next.
struct LineParser {
    Size screen;
    std::string error;  // set on failure, without the FILE:LINE: prefix

    bool parse_point(std::string_view command, std::string_view args, Point* out) {
        const std::string_view xs = next_word(args);
        const std::string_view ys = next_word(args);
        // Whatever is left in args after two words is a third argument. args is the method's own
        // copy of the view, so the caller's is not consumed.
        if (xs.empty() || ys.empty() || !args.empty()) {
            error = std::string(command) + " takes two numbers: " + std::string(command) + " X Y";
            return false;
        }
        const auto x = parse_coordinate(xs, screen.cx);
        const auto y = parse_coordinate(ys, screen.cy);
        if (!x || !y) {
            error = message_quote(std::string(command) + " " + std::string(xs) + " " + std::string(ys)) +
                    ": X must be a whole number from 0 to " + std::to_string(screen.cx - 1) +
                    " and Y from 0 to " + std::to_string(screen.cy - 1) + " (inside the screen)";
            return false;
        }
        *out = Point{*x, *y};
        return true;
    }

    bool parse_path(std::string_view command, std::string_view args, std::string_view extension,
                    std::string* out) {
        // The whole rest of the line is the path, so a name with inner blanks such as "my
        // shot.png" works without quotes.
        if (!ends_with(args, extension)) {
            error = std::string(command) + " needs a file name ending in " + std::string(extension);
            return false;
        }
        *out = std::string(args);
        return true;
    }

    bool parse_text(std::string_view args, std::string* out) {
        if (args.empty()) {
            error = "type needs the text to type";
            return false;
        }
        std::size_t bad = 0;
        const auto bytes = utf8_to_cp437(args, &bad);
        if (!bytes) {
            error = "type: the character at column " + std::to_string(bad + 1) +
                    " is not valid UTF-8 or has no code page 437 equivalent";
            return false;
        }
        // Each byte is tried now, so a character that has no key is reported with its line before
        // the script runs.
        for (std::size_t i = 0; i < bytes->size(); ++i) {
            if (!key_event_for_char(static_cast<std::uint8_t>((*bytes)[i]))) {
                error = "type: control characters cannot be typed (use key for Tab, Enter, ...)";
                return false;
            }
        }
        *out = *bytes;
        return true;
    }

    // Parses one non-blank, non-comment line.
    bool parse(std::string_view line, ScriptCommand* cmd) {
        std::string_view args = line;
        const std::string_view word = next_word(args);
        struct PointCommand {
            std::string_view name;
            ScriptCommandKind kind;
        };
        // These commands share one argument form, so a further one that takes a point needs only a
        // row here and its name in the message for unknown commands.
        static constexpr PointCommand kPointCommands[] = {
            {"move", ScriptCommandKind::Move},
            {"press", ScriptCommandKind::Press},
            {"release", ScriptCommandKind::Release},
            {"click", ScriptCommandKind::Click},
            {"dblclick", ScriptCommandKind::DoubleClick},
        };
        for (const PointCommand& pc : kPointCommands) {
            if (word == pc.name) {
                cmd->kind = pc.kind;
                return parse_point(word, args, &cmd->pos);
            }
        }
        if (word == "wait" || word == "close") {
            cmd->kind = word == "wait" ? ScriptCommandKind::Wait : ScriptCommandKind::Close;
            if (!args.empty()) {
                error = std::string(word) + " takes no arguments";
                return false;
            }
            return true;
        }
        if (word == "key") {
            cmd->kind = ScriptCommandKind::Key;
            // Blanks at the end of the line are already trimmed, so a blank found here means a
            // second word.
            if (args.empty() || args.find_first_of(" \t") != std::string_view::npos) {
                error = "key takes one chord, e.g. key Enter, key Alt+F4";
                return false;
            }
            // parse_key_chord is handed error to fill in, so nothing is added on failure.
            const auto ev = parse_key_chord(args, &error);
            if (!ev)
                return false;
            cmd->key = *ev;
            return true;
        }
        if (word == "type") {
            cmd->kind = ScriptCommandKind::Type;
            // The text starts after exactly one blank, so it may begin with blanks.
            return parse_text(line.substr(word.size() + (line.size() > word.size() ? 1 : 0)), &cmd->text);
        }
        if (word == "screenshot") {
            cmd->kind = ScriptCommandKind::Screenshot;
            return parse_path(word, args, ".png", &cmd->text);
        }
        if (word == "dump") {
            cmd->kind = ScriptCommandKind::Dump;
            return parse_path(word, args, ".json", &cmd->text);
        }
        error = "unknown command " + message_quote(word) +
                " (expected wait, move, press, release, click, dblclick, key, type, screenshot, dump or "
                "close)";
        return false;
    }
};

}  // namespace

std::optional<InputScript> parse_input_script(std::string_view text, std::string_view file, Size screen,
                                              std::string* error) {
    InputScript script;
    script.file = std::string(file);
    LineParser parser{screen, {}};
    // Editors that save "UTF-8 with BOM" put one in front of the first line.
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        text.remove_prefix(kUtf8ByteOrderMark.size());
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // Counted before blank and comment lines are skipped, so that messages give the line an
        // editor shows.
        ++line_number;
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(start, end - start);
        // Steps over the newline. On a last line without one, start lands past the end of the text
        // and the loop stops.
        start = end + 1;
        // Needed for `type` lines in files with CRLF line ends: they are not trimmed below, and
        // the carriage return would count as text to type.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Indentation has to go first, because the test for `type` and the text start of 5 both
        // count from the command word.
        while (!line.empty() && is_blank(line.front()))
            line.remove_prefix(1);
        // A bare "type" does not match and is handled as an ordinary line; parse_text then reports
        // the missing text.
        const bool is_type = line.substr(0, 5) == "type " || line.substr(0, 5) == "type\t";
        line = without_comment(line, is_type ? 5 : 0);
        // Only the line's ends are trimmed: `type` keeps inner and trailing blanks.
        if (!is_type)
            line = trim(line);
        // Comment lines end up here too, since without_comment leaves nothing of them.
        if (line.empty())
            continue;
        ScriptCommand cmd;
        cmd.line = line_number;
        if (!parser.parse(line, &cmd)) {
            *error = script.file + ":" + std::to_string(line_number) + ": " + parser.error;
            // The commands parsed so far are dropped, so a caller gets a complete script or none.
            return std::nullopt;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

std::optional<InputScript> load_input_script(const std::string& path, Size screen, std::string* error) {
    // Read with the system's own calls, so a failure keeps its reason (a
    // directory opens but cannot be read: "Is a directory").
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": cannot open the input script: " + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on every way out of the function, the error returns included.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; this is not a failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = path + ": cannot read the input script: " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Tested after each chunk, so at most one buffer beyond the limit is held in memory. A
        // file of exactly 16 MiB still passes.
        if (text.size() > kMaxScriptBytes) {
            *error =
                path + ": the input script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
            return std::nullopt;
        }
    }
    auto script = parse_input_script(text, path, screen, error);
    if (!script)
        return std::nullopt;
    // Writing a picture or a dump over the script would destroy it.
    for (const ScriptCommand& cmd : script->commands) {
        // Only these two kinds use text as a path to write; for `type` it holds the characters to
        // type and must not be compared with a file.
        const bool writes = cmd.kind == ScriptCommandKind::Screenshot || cmd.kind == ScriptCommandKind::Dump;
        if (writes && same_file(cmd.text, path)) {
            *error = path + ":" + std::to_string(cmd.line) + ": " +
                     (cmd.kind == ScriptCommandKind::Screenshot ? "screenshot " : "dump ") +
                     message_quote(cmd.text) + " is the input script itself; it would be overwritten";
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace vwm
