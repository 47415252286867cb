// An X server "far away": a display of its own that forwards every client to
// the X server named by $DISPLAY, holding back all it sends to the client
// (replies, events, errors) by a delay, as a network would; what the client
// sends passes at once. So each round trip costs the delay.
// It counts the clients' requests by kind, and keeps a log of the windows
// mapped and the properties changed, in the order the server gets them.
//
//   x11_delay_proxy DELAY_MS OUT_DIR
//
// Prints the display number it serves (":N") once it takes clients, then
// serves until killed. OUT_DIR/counts is rewritten after each batch of
// requests ("connections N", "requests N", then one line per request kind
// seen: "GetProperty N", ...); OUT_DIR/log has "map WINDOW", "change WINDOW
// ATOM" and "delete WINDOW ATOM" lines (numbers in hex), each followed by
// the wall-clock time it passed, in milliseconds.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk
{
    Clock::time_point due;
    std::string bytes;
    std::vector<int> fds; // passed along with the bytes (MIT-SHM, DRI3)
};

// One client and its connection to the real server.
struct Link
{
    int client = -1;
    int server = -1;
    bool setupRead = false;
    bool bigEndian = false;
    std::string head;     // the start of the request being read
    std::size_t skip = 0; // bytes of the current request still to pass
    std::deque<Chunk> toClient;
};

const std::map<int, const char*> kRequestNames{
    {3, "GetWindowAttributes"}, {8, "MapWindow"},       {15, "QueryTree"},      {16, "InternAtom"},
    {17, "GetAtomName"},        {18, "ChangeProperty"}, {19, "DeleteProperty"}, {20, "GetProperty"},
    {25, "SendEvent"},          {43, "GetInputFocus"},  {98, "QueryExtension"},
};

std::map<std::string, long> counts;
long connections = 0;
long requests = 0;
std::string outDir;
std::FILE* logFile = nullptr;

std::uint32_t Read32(const std::string& b, std::size_t at, bool big)
{
    const auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return big ? (u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3)) : (u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0));
}
std::uint16_t Read16(const std::string& b, std::size_t at, bool big)
{
    const auto u = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return static_cast<std::uint16_t>(big ? (u(0) << 8 | u(1)) : (u(1) << 8 | u(0)));
}

void WriteCounts()
{
    const std::string path = outDir + "/counts";
    {
        std::ofstream out(path + ".new");
        out << "connections " << connections << "\nrequests " << requests << "\n";
        for (const auto& [name, n] : counts)
            out << name << " " << n << "\n";
    }
    std::rename((path + ".new").c_str(), path.c_str());
}

// The wall clock in milliseconds, as `date +%s%3N` gives it.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Follows the client's byte stream request by request.
void Parse(Link& l, const char* data, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        if (l.skip > 0) {
            const std::size_t take = std::min(l.skip, n - i);
            l.skip -= take;
            i += take;
            continue;
        }
        if (!l.setupRead) {
            while (l.head.size() < 12 && i < n)
                l.head.push_back(data[i++]);
            if (l.head.size() < 12)
                return;
            l.bigEndian = l.head[0] == 'B';
            const auto pad = [](std::size_t v) { return (v + 3) & ~std::size_t{3}; };
            l.skip = pad(Read16(l.head, 6, l.bigEndian)) + pad(Read16(l.head, 8, l.bigEndian));
            l.setupRead = true;
            l.head.clear();
            continue;
        }
        // Four bytes tell the kind and the length, eight a big request's
        // length; MapWindow and ChangeProperty are logged from their first
        // twelve.
        std::size_t want = 4;
        if (l.head.size() >= 4) {
            const int opcode = static_cast<unsigned char>(l.head[0]);
            if (Read16(l.head, 2, l.bigEndian) == 0 || opcode == 8)
                want = 8;
            else if (opcode == 18 || opcode == 19)
                want = 12;
        }
        while (l.head.size() < want && i < n)
            l.head.push_back(data[i++]);
        if (l.head.size() < want)
            return;
        const int opcode = static_cast<unsigned char>(l.head[0]);
        const std::uint16_t length16 = Read16(l.head, 2, l.bigEndian);
        if (want == 4 && (length16 == 0 || opcode == 8 || opcode == 18 || opcode == 19))
            continue; // more of the head first
        const std::size_t total =
            length16 != 0 ? std::size_t{length16} * 4 : std::size_t{Read32(l.head, 4, l.bigEndian)} * 4;
        ++requests;
        const auto named = kRequestNames.find(opcode);
        counts[named != kRequestNames.end() ? named->second : "opcode-" + std::to_string(opcode)]++;
        if (length16 != 0 && opcode == 8)
            std::fprintf(logFile, "map 0x%x %lld\n", Read32(l.head, 4, l.bigEndian), NowMs());
        if (length16 != 0 && (opcode == 18 || opcode == 19))
            std::fprintf(logFile, "%s 0x%x 0x%x %lld\n", opcode == 18 ? "change" : "delete",
                         Read32(l.head, 4, l.bigEndian), Read32(l.head, 8, l.bigEndian), NowMs());
        l.skip = total > l.head.size() ? total - l.head.size() : 0;
        l.head.clear();
    }
}

// Reads what `fd` has, with any file descriptors sent along.
ssize_t ReadSome(int fd, std::vector<char>& buffer, std::vector<int>& fds)
{
    iovec io{buffer.data(), buffer.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * 16)> control{};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control.data();
    m.msg_controllen = control.size();
    const ssize_t got = recvmsg(fd, &m, MSG_CMSG_CLOEXEC);
    for (cmsghdr* h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h)) {
        if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t n = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < n; ++i) {
            int passed = -1;
            std::memcpy(&passed, CMSG_DATA(h) + i * sizeof(int), sizeof(int));
            fds.push_back(passed);
        }
    }
    return got;
}

bool WriteAll(int fd, const char* data, std::size_t n, std::vector<int> fds = {})
{
    if (!fds.empty() && n > 0) {
        // The descriptors go with the first byte, as they came.
        iovec io{const_cast<char*>(data), 1};
        std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control.data();
        m.msg_controllen = control.size();
        cmsghdr* h = CMSG_FIRSTHDR(&m);
        h->cmsg_level = SOL_SOCKET;
        h->cmsg_type = SCM_RIGHTS;
        h->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(h), fds.data(), sizeof(int) * fds.size());
        const bool sent = sendmsg(fd, &m, 0) == 1;
        for (int passed : fds)
            close(passed);
        if (!sent)
            return false;
        ++data;
        --n;
    }
    while (n > 0) {
        const ssize_t put = write(fd, data, n);
        if (put <= 0)
            return false;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

int Listen(int& display)
{
    for (display = 500; display < 1000; ++display) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        if (access(path.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0)
            continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 16) == 0)
            return fd;
        close(fd);
    }
    return -1;
}

int ConnectUpstream(const std::string& display)
{
    const std::size_t colon = display.find(':');
    if (colon == std::string::npos)
        return -1;
    const int number = std::atoi(display.c_str() + colon + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "/tmp/.X11-unix/X%d", number);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    const char* upstream = std::getenv("DISPLAY");
    if (argc != 3 || !upstream) {
        std::fputs("usage: DISPLAY=:N x11_delay_proxy DELAY_MS OUT_DIR\n", stderr);
        return 2;
    }
    const auto delay = std::chrono::milliseconds(std::atoi(argv[1]));
    outDir = argv[2];
    logFile = std::fopen((outDir + "/log").c_str(), "w");
    if (!logFile)
        return 1;
    int display = 0;
    std::signal(SIGPIPE, SIG_IGN); // a client gone is seen as a failed write
    const int listener = Listen(display);
    if (listener < 0)
        return 1;
    WriteCounts();
    std::printf(":%d\n", display);
    std::fflush(stdout);

    std::vector<Link> links;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const Link& l : links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.server, POLLIN, 0});
        }
        int timeout = -1;
        const auto now = Clock::now();
        for (const Link& l : links)
            if (!l.toClient.empty()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(l.toClient.front().due - now).count();
                const int ms = left < 0 ? 0 : static_cast<int>(left);
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        if (poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = accept(listener, nullptr, nullptr);
            const int server = client >= 0 ? ConnectUpstream(upstream) : -1;
            if (server >= 0) {
                Link l;
                l.client = client;
                l.server = server;
                links.push_back(std::move(l));
                ++connections;
                WriteCounts();
            } else if (client >= 0) {
                close(client);
            }
        }
        bool counted = false;
        for (std::size_t k = 0; k < links.size(); ++k) {
            Link& l = links[k];
            const short fromClient = k * 2 + 1 < fds.size() ? fds[k * 2 + 1].revents : short{0};
            const short fromServer = k * 2 + 2 < fds.size() ? fds[k * 2 + 2].revents : short{0};
            bool closed = false;
            if (fromClient & (POLLIN | POLLHUP | POLLERR)) {
                std::vector<int> passed;
                const ssize_t got = ReadSome(l.client, buffer, passed);
                if (got <= 0) {
                    closed = true;
                } else {
                    Parse(l, buffer.data(), static_cast<std::size_t>(got));
                    counted = true;
                    closed = !WriteAll(l.server, buffer.data(), static_cast<std::size_t>(got), std::move(passed));
                }
            }
            if (!closed && (fromServer & (POLLIN | POLLHUP | POLLERR))) {
                std::vector<int> passed;
                const ssize_t got = ReadSome(l.server, buffer, passed);
                if (got <= 0)
                    closed = true;
                else
                    l.toClient.push_back({Clock::now() + delay,
                                          std::string(buffer.data(), static_cast<std::size_t>(got)),
                                          std::move(passed)});
            }
            while (!closed && !l.toClient.empty() && l.toClient.front().due <= Clock::now()) {
                Chunk& next = l.toClient.front();
                closed = !WriteAll(l.client, next.bytes.data(), next.bytes.size(), std::move(next.fds));
                l.toClient.pop_front();
            }
            if (closed) {
                close(l.client);
                close(l.server);
                l.client = -1;
            }
        }
        std::erase_if(links, [](const Link& l) { return l.client < 0; });
        if (counted) {
            std::fflush(logFile);
            WriteCounts();
        }
    }
}
