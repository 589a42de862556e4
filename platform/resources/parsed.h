// The result of reading untrusted bytes: either the value or where and why
// the bytes were rejected. Parsers never throw for bad input.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace vwm::res {

struct ParseError {
    std::size_t offset = 0;  // byte offset in the input where reading failed
    std::string message;
};

template <typename T>
class Parsed {
  public:
    Parsed(T value) : state_(std::move(value)) {}
    Parsed(ParseError error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const ParseError& error() const { return std::get<ParseError>(state_); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

  private:
    std::variant<T, ParseError> state_;
};

}  // namespace vwm::res
