/*
 * Finds an operation's position in the shared name table by a linear, case-sensitive search.
 */
#include "automation/operation_names.h"

namespace vwm {

std::optional<std::size_t> operation_index(std::string_view name) {
    for (std::size_t i = 0; i < kOperationNames.size(); ++i) {
        if (kOperationNames[i] == name)
            return i;
    }
    return std::nullopt;
}

}  // namespace vwm
