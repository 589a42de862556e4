// One private X server shared by a whole test suite, of the size the suite
// needs, started from its SetUpTestSuite.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/xvfb_server.h"

namespace vwm::testing {

// nullptr when Xvfb is not installed (the suite's tests then skip); a test
// failure saying why, and nullptr, when it is installed but does not start.
inline std::unique_ptr<XvfbServer> start_suite_server(int width, int height) {
    if (!XvfbServer::available())
        return nullptr;
    auto server = std::make_unique<XvfbServer>();
    std::string error;
    if (!server->start(width, height, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return server;
}

}  // namespace vwm::testing
