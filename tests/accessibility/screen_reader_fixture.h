// VANTREL on a private X server and accessibility stack, and a screen
// reader's questions to it (atspi_client.py), for the screen reader tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/accessibility_stack.h"
#include "support/x_server.h"
#include "vantrel_runner.h"

namespace vwm::test {

class ScreenReaderFixture : public ::testing::Test {
  public:
    // The objects as the reader listed them, parents first.
    using Tree = std::vector<nlohmann::json>;
    // One object by its path of "role:name" below the application.
    static const nlohmann::json* find_in(const Tree& tree, const std::vector<std::string>& path);

  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the X server and the stack (accessibility on or off) and
    // VANTREL, with `env` added to the desktop's environment.
    void start(bool accessibility_on, const std::map<std::string, std::string>& env = {});
    // The X server and the session bus, and the launcher if asked for.
    void start_desktop(bool launcher);
    void start_vantrel_here(const std::map<std::string, std::string>& env = {});
    Tree tree();
    // Runs the first action of the object with that role and name; its answer.
    std::string act(const std::string& role, const std::string& name);
    std::vector<std::string> applications();
    // The client's own output lines for a command.
    std::vector<std::string> client(const std::vector<std::string>& args);

    // Polls `condition` until it holds or `timeout` passes.
    static bool eventually(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool vantrel_running();
    // VANTREL's exit status once it ended by itself within `timeout`; killed otherwise.
    std::optional<int> vantrel_end(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::string vantrel_stderr() const;
    static int count(const std::string& text, const std::string& what);

    // A server of its own: the accessibility stack leaves its bus on the root.
    std::unique_ptr<testing::XServer> x_server_;
    testing::AccessibilityStack stack_;
    RunningVantrel vantrel_;
};

}  // namespace vwm::test
