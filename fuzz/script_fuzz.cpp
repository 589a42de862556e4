// libFuzzer target: the resource compiler's input. The script is the fuzz
// input; the header and icon picture it may name are the real ones.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "compiler.h"

namespace {

std::map<std::string, std::string> g_files;

std::string read_source(const char* name) {
    std::ifstream in(std::string(VWM_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_files["vantrel.h"] = read_source("vantrel.h");
    g_files["vantrel.icon"] = read_source("vantrel.icon");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto files = g_files;
    files["fuzz.rc"] = std::string(reinterpret_cast<const char*>(data), size);
    vrc::MemoryFiles memory(std::move(files));
    const auto result = vrc::compile_script("fuzz.rc", memory);
    if (result.ok()) {
        (void)vwm::res::build_resource_container(result.resources);
    }
    return 0;
}
