// Where the compiler reads scripts, headers and icon pictures from: the
// file system for vrc, memory for tests and the fuzzer.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vrc {

inline constexpr std::size_t kMaxSourceFileSize = 1 << 20;

// What is wrong with a file that is there but over kMaxSourceFileSize.
std::string too_large_problem(std::uintmax_t size);

class SourceFiles {
  public:
    virtual ~SourceFiles() = default;
    // The file's contents; nullopt when there is no such file, or (with
    // *problem saying why, e.g. "is larger than ...") when it is there but
    // cannot be used. `problem` may be null.
    virtual std::optional<std::string> read(const std::string& path, std::string* problem) = 0;
};

class DiskFiles : public SourceFiles {
  public:
    std::optional<std::string> read(const std::string& path, std::string* problem) override;
};

class MemoryFiles : public SourceFiles {
  public:
    explicit MemoryFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    std::optional<std::string> read(const std::string& path, std::string* problem) override;

  private:
    std::map<std::string, std::string> files_;
};

// Finds `name` next to `including_file`, then in each of `search_dirs`.
// Returns the first path whose file can be read, with its contents. When
// none can, *problem says what was wrong with the first one that is there
// (empty when there is none at all).
std::optional<std::pair<std::string, std::string>> find_file(SourceFiles& files, const std::string& name,
                                                             const std::string& including_file,
                                                             const std::vector<std::string>& search_dirs,
                                                             std::string* problem);

}  // namespace vrc
