// The names of parameterised test cases, made the same way in every suite:
// the words of a case's description run together, each begun with a
// capital ("negative width" -> NegativeWidth, "the host's close button" ->
// TheHostsCloseButton), letters and digits only, so that a case reads as
// Instances/Suite.Case/Name in ctest and `ctest -R` can name it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace vwm::test {

inline std::string case_name(std::string_view description) {
    std::string name;
    bool word_starts = true;
    for (const char c : description) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'')
            continue;  // "host's" stays one word
        if (!std::isalnum(byte)) {
            word_starts = true;
            continue;
        }
        name += word_starts ? static_cast<char>(std::toupper(byte)) : c;
        word_starts = false;
    }
    return name;
}

// The name generator for cases that carry their description in `name`.
struct CaseNamed {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return case_name(info.param.name);
    }
};

}  // namespace vwm::test
