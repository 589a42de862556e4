// Whether two paths name one file: the same device and inode, however each
// is spelled (another name, a hard link, a symbolic link). Used to refuse an
// output that would overwrite the input script.
#pragma once

#include <string>

namespace vwm {

// False when either path names nothing that exists.
bool same_file(const std::string& a, const std::string& b);

}  // namespace vwm
