// Named constants: the ones the compiler knows (style bits, class numbers)
// and those a script defines with #define.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "compile_error.h"

namespace vrc {

struct Symbol {
    std::optional<std::int64_t> value;  // nullopt for a name defined without a value
    SourceLocation defined_at;          // file empty for a built-in symbol
};

class SymbolTable {
  public:
    // Starts with the built-in symbols.
    SymbolTable();

    const Symbol* find(const std::string& name) const;
    // Throws when `name` already has a different definition.
    void define(const std::string& name, Symbol symbol);
    void undefine(const std::string& name) { symbols_.erase(name); }

  private:
    std::map<std::string, Symbol> symbols_;
};

}  // namespace vrc
