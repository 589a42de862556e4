// The program's resources as the window manager uses them: parsed once and
// kept. Resources marked for preloading are parsed when the window manager
// starts; the others when they are first asked for. A malformed resource is
// parsed once, found wanting, said once (which resource, what is wrong),
// and from then on reported as missing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>

#include "base/icon_image.h"
#include "resources/dialog_template.h"
#include "resources/menu_template.h"
#include "resources/resource_table.h"

namespace vwm {

class ResourceCache {
  public:
    // Where the loader says what is wrong with a malformed resource: one
    // line, "RT_MENU (3) id 100: menu template bad at byte 12: ...", said
    // once for each resource. By default on standard error.
    using ProblemReport = std::function<void(const std::string& line)>;
    static void report_on_stderr(const std::string& line);

    explicit ResourceCache(const res::ResourceTable& table, ProblemReport report = report_on_stderr);

    // nullptr when the program has no such resource or it is malformed.
    const res::MenuTemplate* menu(std::uint16_t id);
    const res::DialogTemplate* dialog(std::uint16_t id);
    const IconImage* pointer(std::uint16_t id);

    // A resource that reads well but cannot be used (a dialog naming a
    // class no window class answers to) is said as a malformed one is,
    // once for each resource.
    void refuse(std::uint16_t type, std::uint16_t id, const std::string& problem);

    // Every resource with its load flags and whether it has been loaded.
    nlohmann::ordered_json dump() const;

  private:
    struct Entry {
        bool loaded = false;   // parsed (successfully or not)
        bool refused = false;  // what is wrong with it has been said
        std::unique_ptr<res::MenuTemplate> menu;
        std::unique_ptr<res::DialogTemplate> dialog;
        std::unique_ptr<IconImage> pointer;
    };
    Entry* load(std::uint16_t type, std::uint16_t id);

    const res::ResourceTable& table_;
    ProblemReport report_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, Entry> entries_;
};

}  // namespace vwm
