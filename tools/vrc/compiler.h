// The resource compiler's entry point: a script in, the compiled resources
// (or the first error) out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compile_error.h"
#include "resources/resource_table.h"
#include "source_files.h"

namespace vrc {

struct CompileResult {
    std::vector<vwm::res::ResourceData> resources;  // in script order
    std::optional<CompileError> error;
    bool ok() const { return !error; }
};

CompileResult compile_script(const std::string& script_path, SourceFiles& files,
                             const std::vector<std::string>& include_dirs = {});

}  // namespace vrc
