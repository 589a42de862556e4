/*
 * Relays bytes between X clients and a real server on one background thread, reading a copy of
 * each stream to count requests, replies and round trips. run() polls both ends of each Link; what
 * it reads is appended to that link's buffer, parsed by count_requests() or count_replies(), then
 * passed on unchanged. The two parsers lean on each other: the request side sets the byte order,
 * the sequence number and the pending extension queries, and the reply side turns those queries
 * into names for later requests. The totals are shared with callers under mutex_, while the links
 * belong to the thread alone.
 */
#include "support/x11_traffic_counter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace vwm::testing {
namespace {

// An opcode not listed gives nullptr, which count_requests() turns into a numbered name such as
// "core.99".
const char* core_name(std::uint8_t op) {
    switch (op) {
        case 1:
            return "CreateWindow";
        case 2:
            return "ChangeWindowAttributes";
        case 4:
            return "DestroyWindow";
        case 8:
            return "MapWindow";
        case 10:
            return "UnmapWindow";
        case 12:
            return "ConfigureWindow";
        case 14:
            return "GetGeometry";
        case 15:
            return "QueryTree";
        case 16:
            return "InternAtom";
        case 18:
            return "ChangeProperty";
        case 19:
            return "DeleteProperty";
        case 20:
            return "GetProperty";
        case 25:
            return "SendEvent";
        case 26:
            return "GrabPointer";
        case 31:
            return "GrabKeyboard";
        case 40:
            return "TranslateCoordinates";
        case 42:
            return "SetInputFocus";
        case 43:
            return "GetInputFocus";
        case 55:
            return "CreateGC";
        case 60:
            return "FreeGC";
        case 72:
            return "PutImage";
        case 98:
            return "QueryExtension";
        default:
            return nullptr;
    }
}

std::string shm_name(std::uint8_t minor) {
    switch (minor) {
        case 1:
            return "MIT-SHM.Attach";
        case 2:
            return "MIT-SHM.Detach";
        case 3:
            return "MIT-SHM.PutImage";
        default:
            return "MIT-SHM." + std::to_string(minor);
    }
}

// A stream socket may take only part of the data, so this loops until all of it is written; an
// interrupted call is retried and any other failure gives false.
bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// A socket bound to the abstract name the X libraries try first on Linux.
int listen_on(int number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    // sun_path[0] stays zero, which is what makes the name abstract on Linux.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    // In an abstract address every byte within the length belongs to the name, so the length must
    // be exact and include no terminator: for 600 it is the leading zero plus 19 characters.
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    // bind() fails when the number is taken, which sends start() on to the next one.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The server as the X libraries reach it: its abstract name first, then its file.
int connect_to(const std::string& path) {
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        const std::size_t n = std::min(path.size(), sizeof addr.sun_path - 1 - offset);
        std::memcpy(addr.sun_path + offset, path.data(), n);
        // The extra byte is the leading zero of the abstract name (the offset) or the terminator
        // of the file path, never both.
        const auto len =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + n + (abstract ? 0 : 1));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

// One client paired with its own connection to the server. It owns both descriptors, so dropping a
// Link hangs up on both sides, even when only one of them was opened.
struct X11TrafficCounter::Link {
    int client = -1;
    int server = -1;
    bool msb = false;  // the client's byte order
    bool client_setup = false;
    bool server_setup = false;
    std::string from_client;
    std::string from_server;
    std::uint32_t sequence = 0;                            // requests the client has sent whole
    std::map<std::uint32_t, std::string> asked_extension;  // QueryExtension in flight, by sequence
    std::map<std::uint8_t, std::string> extensions;        // major opcode to name
    ~Link() {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
    // The caller must have checked that the bytes are there. Bytes 01 02 read as 0x0102 from a
    // big-endian client and as 0x0201 otherwise; going through unsigned char keeps high bytes from
    // turning negative.
    std::uint32_t u16(const std::string& b, std::size_t at) const {
        const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
        return msb ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
    }
    std::uint32_t u32(const std::string& b, std::size_t at) const {
        return msb ? (u16(b, at) << 16) | u16(b, at + 2) : (u16(b, at + 2) << 16) | u16(b, at);
    }
};

// `before` must be an earlier snapshot of the same counter, because the totals are unsigned and
// would wrap. Names that did not grow are left out, and of() reads those as 0.
X11TrafficCounter::Counts X11TrafficCounter::Counts::since(const Counts& before) const {
    Counts out;
    out.requests = requests - before.requests;
    out.replies = replies - before.replies;
    out.round_trips = round_trips - before.round_trips;
    for (const auto& [name, n] : by_name) {
        if (n > before.of(name))
            out.by_name[name] = n - before.of(name);
    }
    return out;
}

std::string X11TrafficCounter::Counts::summary() const {
    std::ostringstream s;
    s << requests << " requests, " << round_trips << " round trips; CreateWindow " << of("CreateWindow")
      << ", MIT-SHM.Attach " << of("MIT-SHM.Attach") << ", puts " << of("MIT-SHM.PutImage") + of("PutImage")
      << ", TranslateCoordinates " << of("TranslateCoordinates");
    return s.str();
}

// The eventfd wakes run() out of its endless poll. The join has to come before the closes, since
// the thread uses these descriptors until it returns.
X11TrafficCounter::~X11TrafficCounter() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        if (::write(wake_fd_, &one, sizeof one) < 0) {
            // The thread ends at its next poll anyway once the fd is closed.
        }
        thread_.join();
    }
    if (listen_fd_ >= 0)
        ::close(listen_fd_);
    if (wake_fd_ >= 0)
        ::close(wake_fd_);
}

bool X11TrafficCounter::start(const std::string& server_display, std::string* error) {
    if (server_display.size() < 2 || server_display[0] != ':') {
        *error = "not a local display: " + server_display;
        return false;
    }
    // Drops a screen suffix: in ":0.1" the dot is at 2, so one character, "0", is taken. Without a
    // dot the count is huge and substr() stops at the end of the string.
    const std::string number = server_display.substr(1, server_display.find('.') - 1);
    server_path_ = "/tmp/.X11-unix/X" + number;
    for (int n = 600; n < 1600 && listen_fd_ < 0; ++n) {
        listen_fd_ = listen_on(n);
        if (listen_fd_ >= 0)
            display_ = ':' + std::to_string(n);
    }
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
    if (listen_fd_ < 0 || wake_fd_ < 0) {
        *error = "no free display number for the counting display";
        return false;
    }
    // Started last, because run() reads the descriptors and server_path_ without a lock.
    thread_ = std::thread([this] { run(); });
    return true;
}

X11TrafficCounter::Counts X11TrafficCounter::counts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

void X11TrafficCounter::run() {
    std::vector<std::unique_ptr<Link>> links;
    char buffer[1 << 16];
    for (;;) {
        // Rebuilt on each pass in a fixed layout: wake, listener, then client and server of each
        // link in order. The server side of link 1 is therefore entry 2 + 1 * 2 + 1 = 5.
        std::vector<pollfd> fds = {{wake_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        for (const auto& l : links) {
            fds.push_back({l->client, POLLIN, 0});
            fds.push_back({l->server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0)
            return;
        const std::size_t polled = links.size();  // a link accepted now is polled next time
        if (fds[1].revents & POLLIN) {
            auto link = std::make_unique<Link>();
            link->client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            link->server = connect_to(server_path_);
            if (link->client >= 0 && link->server >= 0)
                links.push_back(std::move(link));
        }
        // Links are only noted here and erased after the loop, so that indexes into links keep
        // matching those in fds.
        std::vector<Link*> closed;
        for (std::size_t i = 0; i < polled; ++i) {
            Link& l = *links[i];
            for (int side = 0; side < 2; ++side) {
                const pollfd& p = fds[2 + i * 2 + side];
                if (p.revents == 0)
                    continue;
                const int from = side == 0 ? l.client : l.server;
                const int to = side == 0 ? l.server : l.client;
                // A hangup or error also lands here: read() then returns 0 or fails, and the link
                // ends.
                const ssize_t n = ::read(from, buffer, sizeof buffer);
                if (n <= 0) {
                    closed.push_back(&l);
                    break;
                }
                {
                    // Counted before it goes on, so that a client that has its
                    // answer finds it counted.
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (side == 0) {
                        l.from_client.append(buffer, static_cast<std::size_t>(n));
                        count_requests(l);
                    } else {
                        l.from_server.append(buffer, static_cast<std::size_t>(n));
                        count_replies(l);
                    }
                }
                // Done outside the lock, so a slow receiver does not hold up counts(). The raw
                // bytes go on at once, even if they end in the middle of a message.
                if (!write_all(to, buffer, static_cast<std::size_t>(n))) {
                    closed.push_back(&l);
                    break;
                }
            }
        }
        std::erase_if(links, [&](const std::unique_ptr<Link>& l) {
            return std::find(closed.begin(), closed.end(), l.get()) != closed.end();
        });
    }
}

// Called with mutex_ held. Takes whole requests off the front of the buffer and leaves a partial
// one for the next read.
void X11TrafficCounter::count_requests(Link& l) {
    std::string& b = l.from_client;
    std::size_t at = 0;
    if (!l.client_setup) {
        if (b.size() < 12)
            return;
        l.msb = b[0] == 'B';
        // The setup's two authorization strings are each padded to a multiple of 4: lengths 18 and
        // 16 give 12 + 20 + 16 = 48 bytes.
        const std::size_t total = 12 + ((l.u16(b, 6) + 3) & ~3u) + ((l.u16(b, 8) + 3) & ~3u);
        if (b.size() < total)
            return;
        l.client_setup = true;
        at = total;
    }
    while (b.size() - at >= 4) {
        // Lengths count 4-byte units and include the header, so a value of 2 means 8 bytes.
        std::size_t length = std::size_t{l.u16(b, at + 2)} * 4;
        if (length == 0) {  // BIG-REQUESTS
            if (b.size() - at < 8)
                break;
            length = std::size_t{l.u32(b, at + 4)} * 4;
        }
        // An extended length of 0 would never advance `at`, so it stops the loop too.
        if (length < 4 || b.size() - at < length)
            break;
        ++l.sequence;
        ++counts_.requests;
        const auto major = static_cast<std::uint8_t>(b[at]);
        const auto minor = static_cast<std::uint8_t>(b[at + 1]);
        std::string name;
        // Extension opcodes are handed out by the server at run time, so the name is known only if
        // this client's own query was answered. Otherwise opcode 130 with minor 2 counts as
        // "ext130.2".
        if (major >= 128) {
            const auto ext = l.extensions.find(major);
            const std::string ext_name =
                ext != l.extensions.end() ? ext->second : "ext" + std::to_string(major);
            name = ext_name == "MIT-SHM" ? shm_name(minor) : ext_name + "." + std::to_string(minor);
        } else if (const char* core = core_name(major)) {
            name = core;
        } else {
            name = "core." + std::to_string(major);
        }
        if (major == 98 && length >= 8) {
            // The stated name length is capped to what the request holds after its 8 fixed bytes.
            const std::size_t n = std::min<std::size_t>(l.u16(b, at + 4), length - 8);
            // Replies carry only the low 16 bits of the sequence, so the key is cut to match:
            // request 65537 is filed under 1.
            l.asked_extension[l.sequence & 0xFFFF] = b.substr(at + 8, n);
        }
        ++counts_.by_name[name];
        at += length;
    }
    // What stays is an unfinished request; count_replies() relies on an empty buffer meaning there
    // is none.
    b.erase(0, at);
}

// Called with mutex_ held. Uses the byte order found in the client's setup, which the server
// answers in.
void X11TrafficCounter::count_replies(Link& l) {
    std::string& b = l.from_server;
    std::size_t at = 0;
    if (!l.server_setup) {
        if (b.size() < 8)
            return;
        const std::size_t total = 8 + std::size_t{l.u16(b, 6)} * 4;
        if (b.size() < total)
            return;
        l.server_setup = true;
        at = total;
    }
    while (b.size() - at >= 32) {
        const auto type = static_cast<std::uint8_t>(b[at]);
        std::size_t length = 32;
        // Replies (1) and generic events (35) can run past 32 bytes, with the excess in 4-byte
        // units: a value of 2 makes 40. The mask removes the flag that marks an event as sent by
        // another client.
        if (type == 1 || (type & 0x7F) == 35)
            length += std::size_t{l.u32(b, at + 4)} * 4;
        if (b.size() - at < length)
            break;
        if (type == 1) {
            const std::uint32_t seq = l.u16(b, at + 2);
            ++counts_.replies;
            // Nothing sent after the request, not even part of one: the client waits for this.
            if (seq == (l.sequence & 0xFFFF) && l.from_client.empty())
                ++counts_.round_trips;
            if (const auto it = l.asked_extension.find(seq); it != l.asked_extension.end()) {
                // Byte 8 says whether the extension is present and byte 9 holds its major opcode.
                // An absent one is simply forgotten.
                if (b[at + 8] != 0)
                    l.extensions[static_cast<std::uint8_t>(b[at + 9])] = it->second;
                l.asked_extension.erase(it);
            }
        }
        at += length;
    }
    b.erase(0, at);
}

}  // namespace vwm::testing
