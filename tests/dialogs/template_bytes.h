// Compiled dialog templates built by hand, for dialogs the program's own
// resources do not have: items in pre-order, each text in the data area
// followed by the item's control data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/resource_table.h"

namespace vwm::test {

struct TemplateItem {
    std::uint16_t class_number = 0;
    std::string text;  // an icon reference ("\xFF" and the id) is stored without NUL
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::uint16_t children = 0;
    std::vector<std::uint8_t> ctl_data;
};

std::vector<std::uint8_t> dialog_template_bytes(const std::vector<TemplateItem>& items,
                                                std::uint16_t focus_item = 0xFFFF);

// Resources that hold `dialog` as RT_DIALOG `id`, the program's own icon 100
// and whatever else is given.
class HandMadeResources {
  public:
    HandMadeResources(std::uint16_t id, std::vector<std::uint8_t> dialog,
                      std::vector<res::ResourceData> more = {});
    res::ResourceTable table() const;

  private:
    std::vector<std::uint8_t> container_;
};

}  // namespace vwm::test
