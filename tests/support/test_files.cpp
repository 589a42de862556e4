/*
 * Slurps a file through its stream buffer and rebuilds a scratch directory.
 */
#include "support/test_files.h"

#include <fstream>
#include <sstream>

#include "support/image_compare.h"

namespace vwm::test {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path scratch_folder(const std::string& area, const std::string& name) {
    const auto dir = std::filesystem::path(artifacts_dir()) / area / name;
    std::error_code ec;
    // A missing folder is no error here, so a first run takes the same path as a repeat.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace vwm::test
