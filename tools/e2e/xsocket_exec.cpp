// Reserves a free X11 display number, opens its listening sockets and runs a
// program that takes them with "--xwayland-fd FD --xwayland-display :N"
// (kwin_wayland does). A compositor left to choose takes the first free
// number from :0, writes no lock file for it (so it collides with other
// sessions on a shared machine) and leaves the caller guessing; here the
// caller chooses where the search starts and learns the number before any
// client needs it.
//   xsocket-exec FIRST OUTFILE PROGRAM [ARGS...]
// FIRST is the lowest number tried; OUTFILE receives ":N" once the sockets
// listen. The program is exec'd (same pid), so the lock file names its pid;
// whoever stops it removes /tmp/.X11-unix/XN and /tmp/.XN-lock afterwards.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLastTried = 1000;

std::string lock_path(int n)
{
    return "/tmp/.X" + std::to_string(n) + "-lock";
}

// The lock file is X's convention for "this number is taken"; O_EXCL makes
// the claim atomic against other starters.
bool claim_lock(int n)
{
    std::string path = lock_path(n);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd < 0)
        return false;
    char pid[16];
    int length = snprintf(pid, sizeof pid, "%10d\n", int(getpid()));
    bool written = write(fd, pid, size_t(length)) == length;
    close(fd);
    if (!written)
        unlink(path.c_str());
    return written;
}

// ABSTRACT: the Linux abstract name that libxcb tries first; otherwise the
// file in /tmp/.X11-unix that everything else uses. Not close-on-exec: the
// program inherits it.
int listen_on(int n, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    char *name = address.sun_path + (abstract ? 1 : 0);
    int length = snprintf(name, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", n);
    auto size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(length) + (abstract ? 1 : 0));
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (!abstract) {
        // A live server without a lock file still answers; only a dead
        // one's socket file may go.
        int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool live = probe >= 0 && connect(probe, reinterpret_cast<sockaddr *>(&address), size) == 0;
        if (probe >= 0)
            close(probe);
        if (live) {
            close(fd);
            return -1;
        }
        unlink(address.sun_path);
    }
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), size) < 0 || listen(fd, 16) < 0) {
        close(fd);
        return -1;
    }
    if (!abstract)
        chmod(address.sun_path, 0777);
    return fd;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: xsocket-exec FIRST OUTFILE PROGRAM [ARGS...]\n");
        return 2;
    }
    int first = atoi(argv[1]);
    mkdir("/tmp/.X11-unix", 01777);
    for (int n = first; n <= kLastTried; ++n) {
        if (!claim_lock(n))
            continue;
        int abstract = listen_on(n, true);
        int path = abstract < 0 ? -1 : listen_on(n, false);
        if (path < 0) {  // someone without a lock file holds it
            if (abstract >= 0)
                close(abstract);
            unlink(lock_path(n).c_str());
            continue;
        }
        FILE *out = fopen(argv[2], "w");
        if (!out || fprintf(out, ":%d\n", n) < 0 || fclose(out) != 0) {
            perror(argv[2]);
            unlink(lock_path(n).c_str());
            return 1;
        }
        std::vector<std::string> tail = {"--xwayland-fd",      std::to_string(abstract),
                                         "--xwayland-fd",      std::to_string(path),
                                         "--xwayland-display", ":" + std::to_string(n)};
        std::vector<char *> args(argv + 3, argv + argc);
        for (std::string &word : tail)
            args.push_back(word.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        perror(args[0]);
        return 127;
    }
    fprintf(stderr, "xsocket-exec: no free X display from :%d to :%d\n", first, kLastTried);
    return 1;
}
