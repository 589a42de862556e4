// Where the compiler reads scripts, headers and icon pictures from: the
// file system for vrc, memory for tests and the fuzzer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vrc {

inline constexpr std::size_t kMaxSourceFileSize = 1 << 20;

class SourceFiles {
  public:
    virtual ~SourceFiles() = default;
    // The file's contents, nullopt when it cannot be read (or is too large).
    virtual std::optional<std::string> read(const std::string& path) = 0;
};

class DiskFiles : public SourceFiles {
  public:
    std::optional<std::string> read(const std::string& path) override;
};

class MemoryFiles : public SourceFiles {
  public:
    explicit MemoryFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    std::optional<std::string> read(const std::string& path) override;

  private:
    std::map<std::string, std::string> files_;
};

// Finds `name` next to `including_file`, then in each of `search_dirs`.
// Returns the first path whose file can be read, with its contents.
std::optional<std::pair<std::string, std::string>> find_file(SourceFiles& files, const std::string& name,
                                                             const std::string& including_file,
                                                             const std::vector<std::string>& search_dirs);

}  // namespace vrc
