/*
 * Fetches whole source files by path, from disk or from a map in memory, and searches for names
 * used in a script. Both readers enforce one size limit and share a convention: no value and no
 * problem text means the file was not found, while a problem text means it exists but can't be
 * used. find_file() relies on that difference to try its candidates in turn and still explain a
 * failure.
 */
#include "source_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vrc {

namespace {

void set_problem(std::string* problem, std::string text) {
    if (problem) {
        *problem = std::move(text);
    }
}

}  // namespace

// Starts with the verb because callers put the path or a description in front.
std::string too_large_problem(std::uintmax_t size) {
    return "is larger than vrc's limit for a source file: " + std::to_string(size) + " bytes, at most " +
           std::to_string(kMaxSourceFileSize) + " (1 MiB)";
}

std::optional<std::string> DiskFiles::read(const std::string& path, std::string* problem) {
    std::error_code ec;
    // A directory, or a path that can't be examined, counts as not found, and problem is left
    // untouched.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        set_problem(problem, "cannot be read: " + ec.message());
        return std::nullopt;
    }
    // Checked before opening, so an oversized file is never loaded; one of exactly the limit is
    // accepted.
    if (size > kMaxSourceFileSize) {
        set_problem(problem, too_large_problem(size));
        return std::nullopt;
    }
    // Opening a stream need not set errno, so it is cleared first to keep an older error out of
    // the message; EIO stands in when it stays 0.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        set_problem(problem, std::string("cannot be read: ") + std::strerror(errno ? errno : EIO));
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::optional<std::string> MemoryFiles::read(const std::string& path, std::string* problem) {
    // Looked up in normal form, so "res/../ids.h" finds the entry stored as "ids.h".
    const auto it = files_.find(std::filesystem::path(path).lexically_normal().string());
    if (it == files_.end()) {
        return std::nullopt;
    }
    if (it->second.size() > kMaxSourceFileSize) {
        set_problem(problem, too_large_problem(it->second.size()));
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::pair<std::string, std::string>> find_file(SourceFiles& files, const std::string& name,
                                                             const std::string& including_file,
                                                             const std::vector<std::string>& search_dirs,
                                                             std::string* problem) {
    // Clears text left from an earlier search, so an empty problem reliably means not found.
    set_problem(problem, "");
    if (name.empty()) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> candidates;
    const std::filesystem::path given(name);
    if (given.is_absolute()) {
        candidates.push_back(given);
    } else {
        // The including file's directory comes first: "ids.h" named in "src/app.rc" is tried as
        // "src/ids.h" before any search directory.
        candidates.push_back(std::filesystem::path(including_file).parent_path() / given);
        for (const auto& dir : search_dirs) {
            candidates.push_back(std::filesystem::path(dir) / given);
        }
    }
    std::string first_problem;
    for (const auto& candidate : candidates) {
        const std::string path = candidate.lexically_normal().string();
        std::string why;
        if (auto contents = files.read(path, &why)) {
            return std::make_pair(path, std::move(*contents));
        }
        // An unusable candidate does not end the search. Its reason is kept, the first one
        // winning, and reported only if no later candidate can be read.
        if (first_problem.empty() && !why.empty()) {
            first_problem = path + " " + why;
        }
    }
    set_problem(problem, first_problem);
    return std::nullopt;
}

}  // namespace vrc
