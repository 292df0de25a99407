// An X display with no TrueColor visual, as old 8-bit hardware offered,
// which no X server here can be started as: a proxy in front of a real
// server that passes every byte through but the connection setup's list of
// visuals, where each TrueColor visual is shown as StaticColor. A client sees
// the screen's visuals only in that list.
//   no-truecolor-proxy FIRST UPSTREAM_SOCKET OUTFILE
// takes the first free display number from FIRST (lock file and socket, as
// X servers do), writes ":N" to OUTFILE once it listens, and serves until
// SIGTERM, when it removes its socket and lock.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const uint8_t TRUE_COLOR = 4, STATIC_COLOR = 2;

std::string lockPath, socketPath;

void Remove(int)
{
    unlink(socketPath.c_str());
    unlink(lockPath.c_str());
    _exit(0);
}

bool Claim(int n)
{
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd < 0)
        return false;
    char pid[16];
    int length = snprintf(pid, sizeof pid, "%10d\n", (int)getpid());
    bool written = write(fd, pid, (size_t)length) == length;
    close(fd);
    if (!written) {
        unlink(lock.c_str());
        return false;
    }
    lockPath = lock;
    return true;
}

int Listen(const std::string &path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd < 0 || bind(fd, (sockaddr *)&address, sizeof address) != 0 || listen(fd, 16) != 0)
        return -1;
    return fd;
}

int Connect(const char *path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    if (fd < 0 || connect(fd, (sockaddr *)&address, sizeof address) != 0)
        return -1;
    return fd;
}

bool SendAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

struct Reader {
    std::string &bytes;
    bool little;
    bool Has(size_t at, size_t size) const { return at + size <= bytes.size(); }
    unsigned U8(size_t at) const { return (uint8_t)bytes[at]; }
    unsigned U16(size_t at) const
    {
        return little ? U8(at) | U8(at + 1) << 8 : U8(at) << 8 | U8(at + 1);
    }
};

// The setup reply's screens, depths and visuals, each TrueColor one made
// StaticColor in place: the lengths stay as they are.
void HideTrueColor(std::string &reply, bool little)
{
    Reader r{reply, little};
    if (!r.Has(0, 40) || r.U8(0) != 1)
        return;  // a refusal or a request for more authentication
    size_t at = 40 + ((r.U16(24) + 3) & ~3u) + 8 * r.U8(29);
    unsigned screens = r.U8(28);
    for (unsigned s = 0; s < screens && r.Has(at, 40); s++) {
        unsigned depths = r.U8(at + 39);
        at += 40;
        for (unsigned d = 0; d < depths && r.Has(at, 8); d++) {
            unsigned visuals = r.U16(at + 2);
            at += 8;
            for (unsigned v = 0; v < visuals && r.Has(at, 24); v++, at += 24)
                if (r.U8(at + 4) == TRUE_COLOR)
                    reply[at + 4] = (char)STATIC_COLOR;
        }
    }
}

// One client's connection: its bytes to the server as they are; the
// server's setup reply, once whole, changed; the rest as it is.
void Relay(int client, const char *upstream)
{
    int server = Connect(upstream);
    if (server < 0)
        _exit(1);
    bool little = true, orderKnown = false, setupDone = false;
    std::string setup;
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    uint8_t buffer[65536];
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            _exit(1);
        if (fds[0].revents) {
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                _exit(0);
            if (!orderKnown) {
                little = buffer[0] == 'l';
                orderKnown = true;
            }
            if (!SendAll(server, buffer, (size_t)n))
                _exit(0);
        }
        if (fds[1].revents) {
            ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0)
                _exit(0);
            if (setupDone) {
                if (!SendAll(client, buffer, (size_t)n))
                    _exit(0);
                continue;
            }
            setup.append((const char *)buffer, (size_t)n);
            if (setup.size() < 8)
                continue;
            Reader r{setup, little};
            size_t whole = 8 + 4 * (size_t)r.U16(6);
            if (setup.size() < whole)
                continue;
            std::string reply = setup.substr(0, whole);
            HideTrueColor(reply, little);
            setupDone = true;
            if (!SendAll(client, (const uint8_t *)reply.data(), reply.size()) ||
                !SendAll(client, (const uint8_t *)setup.data() + whole, setup.size() - whole))
                _exit(0);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: no-truecolor-proxy FIRST UPSTREAM_SOCKET OUTFILE\n");
        return 2;
    }
    int n = atoi(argv[1]);
    for (; n < 1000; n++) {
        std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        struct stat info;
        if (stat(path.c_str(), &info) == 0 || !Claim(n))
            continue;
        signal(SIGTERM, Remove);
        signal(SIGINT, Remove);
        socketPath = path;
        break;
    }
    if (socketPath.empty()) {
        fprintf(stderr, "no-truecolor-proxy: no free display number\n");
        return 1;
    }
    int listener = Listen(socketPath);
    if (listener < 0) {
        perror("no-truecolor-proxy: listen");
        Remove(0);
    }
    // Children are the connections; none is waited for.
    signal(SIGCHLD, SIG_IGN);
    FILE *out = fopen(argv[3], "w");
    if (!out) {
        perror("no-truecolor-proxy: outfile");
        Remove(0);
    }
    fprintf(out, ":%d\n", n);
    fclose(out);
    for (;;) {
        int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        pid_t child = fork();
        if (child == 0) {
            signal(SIGTERM, SIG_DFL);
            signal(SIGINT, SIG_DFL);
            close(listener);
            Relay(client, argv[2]);
        }
        close(client);
    }
}
