// A copy of build/vantrel with one of its resources overwritten: the
// operation that needs it fails as before, and the loader says once which
// resource it is and what is wrong, in the words vrc --dump uses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/elf_section.h"
#include "resources/resource_table.h"
#include "resources/resource_types.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

// What vrc with `args` writes, standard error folded in.
std::string vrc_output(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VRC_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    testing::run_to_end({.args = argv, .error_to_output = true}, std::chrono::seconds(60), &out);
    return out;
}

// Writes a copy of vantrel whose resource (type, id) is all 0xFF bytes.
std::string doctored_copy(std::uint16_t type, std::uint16_t id, const std::filesystem::path& where) {
    std::ifstream in(VANTREL_BINARY, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto section = res::find_elf_section(bytes, "vwm_resources");
    EXPECT_TRUE(section);
    if (!section)
        return "";
    const auto table = res::ResourceTable::parse(*section);
    EXPECT_TRUE(table);
    const res::Resource* r = table ? table->find(type, id) : nullptr;
    EXPECT_NE(r, nullptr);
    if (!r)
        return "";
    const auto offset = static_cast<std::size_t>(r->bytes.data() - bytes.data());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(offset + r->bytes.size()), 0xFF);
    const std::string path =
        (where / ("vantrel-" + std::to_string(type) + "-" + std::to_string(id))).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    chmod(path.c_str(), 0755);
    return path;
}

struct CorruptCase {
    const char* name;
    std::uint16_t type;
    std::uint16_t id;
    std::vector<std::string> script;  // reaches the operation that needs the resource
    const char* trace_part;           // that operation failing as before
};

class CorruptedResource : public ::testing::TestWithParam<CorruptCase> {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vwm-corrupt-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_P(CorruptedResource, IsNamedOnceAndTheOperationFailsAsBefore) {
    const CorruptCase& c = GetParam();
    const std::string binary = doctored_copy(c.type, c.id, dir_);
    ASSERT_FALSE(binary.empty());
    const VantrelRun run = run_vantrel({.script = c.script, .binary = binary});
    EXPECT_EQ(run.exit_status, 3) << run.standard_error;
    EXPECT_NE(run.trace().find(c.trace_part), std::string::npos) << run.trace();

    const std::string label = std::string(res::resource_type_name(c.type)) + " (" + std::to_string(c.type) +
                              ") id " + std::to_string(c.id) + ": ";
    const std::string said = "vantrel: resource " + label;
    ASSERT_NE(run.standard_error.find(said), std::string::npos) << run.standard_error;
    EXPECT_EQ(run.standard_error.find(said), run.standard_error.rfind(said)) << "once";
    if (c.type == res::RT_MENU || c.type == res::RT_DIALOG) {
        // vrc --dump names the same fault in the same words.
        std::string dumped = vrc_output({"--dump", binary, std::to_string(c.type), std::to_string(c.id)});
        ASSERT_EQ(dumped.rfind("vrc: ", 0), 0u) << dumped;
        dumped = dumped.substr(5);
        const std::size_t at = run.standard_error.find(said) + said.size();
        EXPECT_EQ(run.standard_error.substr(at, dumped.size()), dumped) << run.standard_error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resources, CorruptedResource,
    ::testing::Values(
        // The frame comes up without its menu and icon.
        CorruptCase{"menu", res::RT_MENU, 100, {"wait"}, "WinCreateStdWindow("},
        CorruptCase{"icon", res::RT_POINTER, 100, {"wait"}, "WinCreateStdWindow("},
        // WinDlgBox returns DID_ERROR.
        CorruptCase{
            "dialog", res::RT_DIALOG, 900, {"key Alt+H", "key a", "wait"}, ", 0, 900, 0x00000000) = 65535"}),
    CaseNamed{});

}  // namespace
}  // namespace vwm::test
