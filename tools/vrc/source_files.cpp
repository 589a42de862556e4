#include "source_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vrc {

std::optional<std::string> DiskFiles::read(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxSourceFileSize) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::optional<std::string> MemoryFiles::read(const std::string& path) {
    const auto it = files_.find(std::filesystem::path(path).lexically_normal().string());
    if (it == files_.end() || it->second.size() > kMaxSourceFileSize) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::pair<std::string, std::string>> find_file(SourceFiles& files, const std::string& name,
                                                             const std::string& including_file,
                                                             const std::vector<std::string>& search_dirs) {
    if (name.empty()) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> candidates;
    const std::filesystem::path given(name);
    if (given.is_absolute()) {
        candidates.push_back(given);
    } else {
        candidates.push_back(std::filesystem::path(including_file).parent_path() / given);
        for (const auto& dir : search_dirs) {
            candidates.push_back(std::filesystem::path(dir) / given);
        }
    }
    for (const auto& candidate : candidates) {
        const std::string path = candidate.lexically_normal().string();
        if (auto contents = files.read(path)) {
            return std::make_pair(path, std::move(*contents));
        }
    }
    return std::nullopt;
}

}  // namespace vrc
