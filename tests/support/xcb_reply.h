// A reply from xcb, freed when it goes.
#pragma once

#include <cstdlib>
#include <memory>

namespace vwm::testing {

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

}  // namespace vwm::testing
