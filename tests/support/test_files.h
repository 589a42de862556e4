// Files a test reads back and folders it writes into: what a program it ran
// left in a file, and an empty folder of its own under the test artifacts
// (see image_compare.h), kept after the run for a person to look at.
#pragma once

#include <filesystem>
#include <string>

namespace vwm::test {

// The whole file, as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& p);
// <artifacts>/<area>/<name>, emptied and made.
std::filesystem::path scratch_folder(const std::string& area, const std::string& name);

}  // namespace vwm::test
