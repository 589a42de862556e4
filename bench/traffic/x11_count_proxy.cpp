// x11_count_proxy :N — a counting display in front of display :N. Prints
// "display :M" once it listens; then, for every line read on standard
// input, one line of what its clients have sent so far:
//   requests R round_trips T CreateWindow C MIT-SHM.Attach A puts P TranslateCoordinates X
// and for a line "all", every request by name ("NAME COUNT" pairs).
// Ends at the end of its input.
#include <iostream>
#include <string>

#include "support/x11_traffic_counter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: x11_count_proxy :N\n";
        return 2;
    }
    vwm::testing::X11TrafficCounter counter;
    std::string error;
    if (!counter.start(argv[1], &error)) {
        std::cerr << "x11_count_proxy: " << error << "\n";
        return 1;
    }
    std::cout << "display " << counter.display() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto c = counter.counts();
        if (line == "all") {
            for (const auto& [name, n] : c.by_name)
                std::cout << name << ' ' << n << ' ';
            std::cout << std::endl;
            continue;
        }
        std::cout << "requests " << c.requests << " round_trips " << c.round_trips << " CreateWindow "
                  << c.of("CreateWindow") << " MIT-SHM.Attach " << c.of("MIT-SHM.Attach") << " puts "
                  << c.of("MIT-SHM.PutImage") + c.of("PutImage") << " TranslateCoordinates "
                  << c.of("TranslateCoordinates") << std::endl;
    }
    return 0;
}
