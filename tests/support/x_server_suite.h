// The one way the tests start their X servers: start_x_server() for a test
// that needs a server of its own (it ends it, or changes its monitors),
// XServerSuite for a suite whose tests share one, of the size (and kind)
// the suite needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/x_server.h"

namespace vwm::testing {

// nullptr when that kind of server is not installed (the test then skips,
// with XServer::missing); a test failure saying why, and nullptr, when it
// is installed but does not start.
inline std::unique_ptr<XServer> start_x_server(const XServerSetup& setup) {
    if (!XServer::available(setup.kind))
        return nullptr;
    auto server = std::make_unique<XServer>();
    std::string error;
    if (!server->start(setup, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return server;
}

// A fixture whose suite shares one server made as `Wanted` says: started
// before its first test, ended after its last. Each test skips when that
// kind of server is missing and fails when it did not start.
template <XServerSetup Wanted = XServerSetup{}>
class XServerSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = start_x_server(Wanted); }
    static void TearDownTestSuite() { server_.reset(); }

    // A fixture that overrides it calls it first and stops on IsSkipped() or a failure.
    void SetUp() override {
        if (server_)
            return;
        ASSERT_FALSE(XServer::available(Wanted.kind)) << "the suite's X server did not start";
        GTEST_SKIP() << XServer::missing(Wanted.kind);
    }

    static inline std::unique_ptr<XServer> server_;
};

}  // namespace vwm::testing
