/*
 * Runs Orca as a child process and learns what it did purely from the text of its debug log.
 * start() fixes the log's path and launches the process; each later question reads the whole file
 * again through read_log(), so nothing is cached between calls. wait_for() polls speech(), and
 * start() itself relies on it to learn that Orca is up, which is why log_ is set before the
 * launch.
 */
#include "orca_session.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace vwm::test {
namespace {

constexpr const char* kOrca = "/usr/bin/orca";

}  // namespace

bool OrcaSession::available() {
    return ::access(kOrca, X_OK) == 0;
}

bool OrcaSession::start(const std::map<std::string, std::string>& env, const std::string& folder,
                        std::string* error) {
    log_ = folder + "/orca-debug.log";
    testing::Launch launch;
    launch.args = {"/usr/bin/python3", ORCA_LINE_BUFFERED, "--debug-file", log_};
    std::vector<std::string> vars;
    for (const auto& [name, value] : env)
        vars.push_back(name + "=" + value);
    launch.env = vars;
    launch.output_file = folder + "/orca-output.txt";
    launch.error_to_output = true;
    launch.own_group = true;  // what it starts goes with it
    if (!process_.start(launch, error))
        return false;
    // A successful launch only proves that a process exists; the announcement shows that Orca
    // speaks and logs. On a timeout the message is written through error, which therefore must not
    // be null.
    if (!wait_for(0, {"Screen reader on."}, std::chrono::seconds(30))) {
        std::ifstream out(folder + "/orca-output.txt");
        std::stringstream said;
        said << out.rdbuf();
        *error = "Orca did not come up: " + said.str() + log_tail();
        return false;
    }
    return true;
}

// A log that does not exist yet reads as an empty string, so polling can begin before Orca has
// created it.
std::string OrcaSession::read_log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> OrcaSession::speech() const {
    // "SPEECH OUTPUT: 'text'" and then its voice, {...} or [{...}]; the
    // text may hold newlines and quotes.
    const std::string log = read_log();
    std::vector<std::string> out;
    const std::string mark = "SPEECH OUTPUT: '";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
        const std::size_t text = at + mark.size();
        std::size_t end = std::string::npos;
        // The earliest closing mark wins. npos is the largest size_t, so a mark that is not found
        // never lowers the minimum.
        for (const char* close : {"'{", "' {", "'[{"})
            end = std::min(end, log.find(close, text));
        // An utterance without its closing mark may still be being written: it is left out now and
        // read whole by a later call.
        if (end == std::string::npos)
            break;
        out.push_back(log.substr(text, end - text));
        at = end;
    }
    return out;
}

int OrcaSession::keyboard_events(const std::string& type, const std::string& key) const {
    const std::string log = read_log();
    const std::string mark = "KEYBOARD_EVENT:  type=ATSPI_KEY_" + type + "_EVENT";
    const std::string name = "event_string=(" + key + ")";
    int n = 0;
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        // The fields follow on the lines below, before the next blank line.
        const std::size_t block_end = log.find("\n\n", at);
        const std::size_t found = log.find(name, at);
        // A hit at or past block_end belongs to a later event. The log's last block may have no
        // blank line after it; block_end is then npos and a hit counts.
        if (found != std::string::npos && found < block_end)
            ++n;
    }
    return n;
}

bool OrcaSession::wait_for(std::size_t from, const std::vector<std::string>& utterances,
                           std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Matching starts afresh on each poll. With from = 1, "File menu.", "New grayed.", "Exit."
        // said and "Exit." wanted, index 1 is passed over and index 2 completes the match.
        const std::vector<std::string> said = speech();
        std::size_t next = 0;
        for (std::size_t i = from; i < said.size() && next < utterances.size(); ++i) {
            if (said[i] == utterances[next])
                ++next;
        }
        if (next == utterances.size())
            return true;
        // Tested after the log has been read, so even a zero timeout gets one look.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string OrcaSession::log_tail(std::size_t bytes) const {
    const std::string log = read_log();
    return log.size() > bytes ? log.substr(log.size() - bytes) : log;
}

std::string OrcaSession::speech_text() const {
    std::string out;
    for (const std::string& s : speech())
        out += "  '" + s + "'\n";
    return out;
}

}  // namespace vwm::test
