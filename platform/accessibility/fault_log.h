// What goes wrong between the bridge and the accessibility bus (the bus
// gone, a registry that never answers, a client's malformed call) is said
// once on standard error, each kind once, and never ends the program.
#pragma once

#include <set>
#include <string>

namespace vwm::a11y {

enum class Fault { SessionBus, AccessibilityBus, Registry, MalformedCall };

class FaultLog {
  public:
    // Writes "vantrel: accessibility: <what>" the first time `kind` happens.
    void report(Fault kind, const std::string& what);
    bool reported(Fault kind) const { return said_.count(kind) != 0; }

  private:
    std::set<Fault> said_;
};

}  // namespace vwm::a11y
