/*
 * Puts a resource, or what is wrong with it, into message text; a type without a name still shows
 * by its number.
 */
#include "resources/resource_problem.h"

#include "resources/resource_types.h"

namespace vwm::res {

std::string resource_label(std::uint16_t type, std::uint16_t id) {
    const std::string_view name = resource_type_name(type);
    return (name.empty() ? std::string("type") : std::string(name)) + " (" + std::to_string(type) + ") id " +
           std::to_string(id);
}

std::string template_problem(std::uint16_t type, const ParseError& error) {
    // Other types read as plain "resource": an RT_STRING error at offset 12 starts "resource bad
    // at byte 12: ".
    const char* kind = type == RT_MENU      ? "menu template"
                       : type == RT_DIALOG  ? "dialog template"
                       : type == RT_POINTER ? "pointer"
                                            : "resource";
    return std::string(kind) + " bad at byte " + std::to_string(error.offset) + ": " + error.message;
}

}  // namespace vwm::res
