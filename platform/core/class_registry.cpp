/*
 * Keeps each class record in its own allocation under its name, so pointers handed out survive
 * later additions and re-registration.
 */
#include "core/class_registry.h"

namespace vwm {

const WindowClass& ClassRegistry::add(WindowClass cls) {
    auto it = classes_.find(cls.name);
    if (it != classes_.end()) {
        *it->second = std::move(cls);  // windows keep pointing at the same record
        return *it->second;
    }
    auto name = cls.name;
    auto& slot = classes_[name];
    slot = std::make_unique<WindowClass>(std::move(cls));
    return *slot;
}

// Null for an unknown name; std::less<> allows lookup without building a string.
const WindowClass* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

}  // namespace vwm
