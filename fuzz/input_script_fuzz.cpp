// libFuzzer target: the input-script parser (VWM_SCRIPT). Whatever the
// bytes, it parses or gives one line of error that a terminal shows as
// plain text: no control byte from the input may reach the message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "automation/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = vwm::parse_input_script(text, "fuzz.txt", vwm::Size{1024, 768}, &error);
    if (script)
        return 0;
    if (error.rfind("fuzz.txt:", 0) != 0)
        std::abort();
    for (char c : error) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();
    }
    return 0;
}
