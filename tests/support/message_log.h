// A log of entries (a call at an interface with its arguments, a message seen
// by a procedure with its parameters, ...) and a check of such a log against
// an expected sequence. Expected entries match field by field, a field may
// accept any value, and an entry may be optional. A failed check shows both
// sequences side by side with the first mismatch marked.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vwm::test {

// One field of an entry: a number (handles, flags, ids, results) or a text.
class Value {
  public:
    template <std::integral T>
    Value(T number) : number_(static_cast<std::int64_t>(number)) {}
    Value(std::string text) : text_(std::move(text)), is_text_(true) {}
    Value(const char* text) : Value(std::string(text)) {}

    bool operator==(const Value&) const = default;
    std::string to_string() const;

  private:
    std::int64_t number_ = 0;
    std::string text_;
    bool is_text_ = false;
};

struct Entry {
    std::string name;
    std::vector<Value> fields;
};
std::string to_string(const Entry& entry);

// A field of an expected entry: one value, or any value at all.
class Match {
  public:
    template <std::integral T>
    Match(T number) : value_(Value(number)) {}
    Match(const char* text) : value_(Value(text)) {}
    Match(std::string text) : value_(Value(std::move(text))) {}
    Match(Value value) : value_(std::move(value)) {}
    static Match any_value() { return Match(); }

    bool matches(const Value& value) const { return !value_ || *value_ == value; }
    std::string to_string() const { return value_ ? value_->to_string() : "*"; }

  private:
    Match() = default;
    std::optional<Value> value_;
};
inline const Match any = Match::any_value();

struct Expected {
    std::string name;
    std::vector<Match> fields;
    bool optional = false;
};
// The same entry, allowed to be absent from the log.
Expected optional_entry(Expected entry);
bool matches(const Expected& expected, const Entry& actual);
std::string to_string(const Expected& expected);

class MessageLog {
  public:
    void add(std::string name, std::vector<Value> fields) {
        entries_.push_back({std::move(name), std::move(fields)});
    }
    const std::vector<Entry>& entries() const { return entries_; }
    // The entries with one of the given names, in log order.
    std::vector<Entry> only(std::initializer_list<std::string_view> names) const;
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
};

// Succeeds when the whole of `actual` is the expected sequence, optional
// entries present or left out.
::testing::AssertionResult check(const std::vector<Entry>& actual, const std::vector<Expected>& expected);
inline ::testing::AssertionResult check(const MessageLog& log, const std::vector<Expected>& expected) {
    return check(log.entries(), expected);
}

}  // namespace vwm::test
