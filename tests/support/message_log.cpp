/*
 * Turns entries into text and decides whether a log fits an expected sequence. check() first fills
 * a table of which tails can match; only when that gives no full match does it walk both sequences
 * again and lay them out as rows. Actual and expected fields are both printed through
 * Value::to_string(), so equal values read the same on either side of the report.
 */
#include "message_log.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace vwm::test {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and print with extra leading
        // f digits; the cast makes 0xE9 come out as two digits, e9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename Field>
std::string call_text(const std::string& name, const std::vector<Field>& fields) {
    std::string out = name + "(";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += (i == 0 ? "" : ", ") + fields[i].to_string();
    }
    return out + ")";
}

std::string padded(std::string text, std::size_t width) {
    // The max keeps resize() from cutting off a text that is longer than the column.
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

}  // namespace

std::string Value::to_string() const {
    if (is_text_) {
        return quoted(text_);
    }
    // Small numbers (ids, sizes, coordinates) read best in decimal, handles
    // and flag words in hexadecimal.
    if (number_ < 0x1000) {
        return std::to_string(number_);
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(number_));
    return hex;
}

std::string to_string(const Entry& entry) {
    return call_text(entry.name, entry.fields);
}

std::string to_string(const Expected& expected) {
    return (expected.optional ? "[optional] " : "") + call_text(expected.name, expected.fields);
}

Expected optional_entry(Expected entry) {
    entry.optional = true;
    return entry;
}

bool matches(const Expected& expected, const Entry& actual) {
    // The field counts must agree before the loop indexes both lists; a field that accepts any
    // value still needs a field to be there. The optional flag plays no part here, as check()
    // deals with it.
    if (expected.name != actual.name || expected.fields.size() != actual.fields.size()) {
        return false;
    }
    for (std::size_t i = 0; i < actual.fields.size(); ++i) {
        if (!expected.fields[i].matches(actual.fields[i])) {
            return false;
        }
    }
    return true;
}

std::vector<Entry> MessageLog::only(std::initializer_list<std::string_view> names) const {
    std::vector<Entry> selected;
    for (const Entry& entry : entries_) {
        if (std::find(names.begin(), names.end(), entry.name) != names.end()) {
            selected.push_back(entry);
        }
    }
    return selected;
}

::testing::AssertionResult check(const std::vector<Entry>& actual, const std::vector<Expected>& expected) {
    const std::size_t ne = expected.size();
    const std::size_t na = actual.size();

    // rest[i][j]: expected[i..] can match actual[j..]. Optional entries make
    // a greedy walk insufficient (an optional entry may look like the next
    // required one), so the verdict is decided over all alignments.
    std::vector<std::vector<char>> rest(ne + 1, std::vector<char>(na + 1, 0));
    rest[ne][na] = 1;
    // Filled from the back because each cell needs row i + 1. With an optional A and then a
    // required A against a single A, rest[1][0] is 1 and rest[1][1] is 0, so rest[0][0] becomes 1
    // by skipping the optional entry.
    for (std::size_t i = ne; i-- > 0;) {
        // Column na stands for a used-up log: nothing can be taken there, so only optional entries
        // can carry a 1 upwards.
        for (std::size_t j = na + 1; j-- > 0;) {
            const bool take = j < na && matches(expected[i], actual[j]) && rest[i + 1][j + 1];
            rest[i][j] = take || (expected[i].optional && rest[i + 1][j]);
        }
    }
    if (rest[0][0]) {
        return ::testing::AssertionSuccess();
    }

    // Lay both sequences side by side, following a matching alignment as far
    // as one exists, and mark the first row where none goes on.
    struct Row {
        std::string expected;
        std::string actual;
        bool first_mismatch = false;
    };
    std::vector<Row> rows;
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t mismatch_row = 0;
    while (i < ne || j < na) {
        const bool fits = i < ne && j < na && matches(expected[i], actual[j]);
        if (fits && rest[i + 1][j + 1]) {
            rows.push_back({to_string(expected[i++]), to_string(actual[j++])});
        } else if (i < ne && expected[i].optional && rest[i + 1][j]) {
            rows.push_back({to_string(expected[i++]), ""});
        } else if (fits) {
            rows.push_back({to_string(expected[i++]), to_string(actual[j++])});
        } else if (i < ne && expected[i].optional) {
            rows.push_back({to_string(expected[i++]), ""});
        } else {
            // Reached when a required entry does not fit the current actual one, or when one side
            // has run out.
            break;
        }
    }
    mismatch_row = rows.size();
    // From here rows are paired by position, without matching. Expected A, B against actual A, C,
    // D gives A with A, then B with C as the marked row, then (end) with D.
    while (i < ne || j < na) {
        rows.push_back(
            {i < ne ? to_string(expected[i++]) : "(end)", j < na ? to_string(actual[j++]) : "(end)"});
    }
    // The index is valid: had the walk used up both sides, it would have found a full match, and
    // that case has already returned.
    rows[mismatch_row].first_mismatch = true;

    std::size_t width = std::string_view("expected").size();
    for (const Row& row : rows) {
        width = std::max(width, row.expected.size());
    }
    std::ostringstream out;
    out << "sequences differ at row " << mismatch_row + 1 << ": expected " << rows[mismatch_row].expected
        << ", actual " << rows[mismatch_row].actual << "\n";
    // The seven leading spaces cover the marker (2), the row number (4) and the blank after it
    // (1).
    out << "       " << padded("expected", width) << " | actual\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string number = std::to_string(r + 1);
        number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
        out << (rows[r].first_mismatch ? "=>" : "  ") << number << ' ' << padded(rows[r].expected, width)
            << " | " << rows[r].actual << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace vwm::test
