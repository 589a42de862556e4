#include "controls/pointer_icon.h"

#include "resources/bitmap_array.h"

namespace vwm::controls {

std::optional<IconImage> load_pointer_icon(const WindowManager& wm, HMODULE module, USHORT resource_id) {
    if (module != 0)
        return std::nullopt;
    const res::Resource* resource = wm.resources().find(RT_POINTER, resource_id);
    if (!resource)
        return std::nullopt;
    const auto bitmaps = res::parse_pointer_resource(resource->bytes);
    if (!bitmaps)
        return std::nullopt;
    IconImage image = res::to_icon_image(*bitmaps);
    if (!image.valid())
        return std::nullopt;
    return image;
}

}  // namespace vwm::controls
