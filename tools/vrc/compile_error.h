// Where in a script or picture file something went wrong, and the error
// the compiler stops with.
#pragma once

#include <stdexcept>
#include <string>

namespace vrc {

struct SourceLocation {
    std::string file;
    int line = 1;
    int column = 1;  // counts characters, not bytes
};

class CompileError : public std::runtime_error {
  public:
    CompileError(SourceLocation where, const std::string& message)
        : std::runtime_error(message), where_(std::move(where)) {}
    const SourceLocation& where() const { return where_; }
    // "FILE:LINE:COLUMN: message"
    std::string describe() const {
        return where_.file + ":" + std::to_string(where_.line) + ":" + std::to_string(where_.column) + ": " +
               what();
    }

  private:
    SourceLocation where_;
};

}  // namespace vrc
