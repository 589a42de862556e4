// vrc's commands that read a compiled container or an executable.
#pragma once

#include <iosfwd>
#include <string>

namespace vrc {

// Each returns the process exit status; errors go to `err`.
int list_resources(const std::string& file, std::ostream& out, std::ostream& err);
int extract_resource(const std::string& file, const std::string& type, const std::string& id,
                     std::ostream& out, std::ostream& err);
int dump_resource(const std::string& file, const std::string& type, const std::string& id, std::ostream& out,
                  std::ostream& err);

}  // namespace vrc
