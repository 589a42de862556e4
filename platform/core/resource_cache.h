// The program's resources as the window manager uses them: parsed once and
// kept. Resources marked for preloading are parsed when the window manager
// starts; the others when they are first asked for. A malformed resource is
// parsed once, found wanting, and from then on reported as missing.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "base/icon_image.h"
#include "resources/dialog_template.h"
#include "resources/menu_template.h"
#include "resources/resource_table.h"

namespace vwm {

class ResourceCache {
  public:
    explicit ResourceCache(const res::ResourceTable& table);

    // nullptr when the program has no such resource or it is malformed.
    const res::MenuTemplate* menu(std::uint16_t id);
    const res::DialogTemplate* dialog(std::uint16_t id);
    const IconImage* pointer(std::uint16_t id);

    // Every resource with its load flags and whether it has been loaded.
    nlohmann::ordered_json dump() const;

  private:
    struct Entry {
        bool loaded = false;  // parsed (successfully or not)
        std::unique_ptr<res::MenuTemplate> menu;
        std::unique_ptr<res::DialogTemplate> dialog;
        std::unique_ptr<IconImage> pointer;
    };
    Entry* load(std::uint16_t type, std::uint16_t id);

    const res::ResourceTable& table_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, Entry> entries_;
};

}  // namespace vwm
