// The session bus connections of the layer and the descriptors the front
// ends' waits watch for them.
#include "platform/linux/dbus/session_bus.h"
#include "platform/linux/host.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

struct BusConnection {
    sd_bus *bus;
    BusClient client;
    uint64_t deadline;
    bool running;  // its messages are being run: it is neither polled nor run again meanwhile
    bool closing;  // closed while running
};

// At most so many of a connection's messages are run in one turn of the
// loop: the rest wait for the next, so that a peer that floods the bus
// holds up the program's timers and paints for no longer than these take.
static const int MESSAGES_PER_TURN = 16;

static std::vector<BusConnection *> connections;

struct BusRetry {
    void *context;
    void (*retry)(void *context);
    uint64_t due;
};
static std::vector<BusRetry> retries;
// Null: the session's own bus; otherwise the address chosen, "" for none.
static std::optional<std::string> chosen;
static bool toldunreachable;

void ChooseSessionBus(const char *address)
{
    chosen = address ? std::optional<std::string>(address) : std::nullopt;
}

static int Connect(sd_bus **bus)
{
    if (!chosen)
        return sd_bus_open_user(bus);
    int r = sd_bus_new(bus);
    if (r < 0)
        return r;
    if ((r = sd_bus_set_address(*bus, chosen->c_str())) < 0 ||
        (r = sd_bus_set_bus_client(*bus, 1)) < 0 || (r = sd_bus_start(*bus)) < 0) {
        *bus = sd_bus_unref(*bus);
        return r;
    }
    return 0;
}

static BusConnection *Open(const BusClient &client, bool tell)
{
    if (chosen && chosen->empty())
        return nullptr;
    sd_bus *bus = nullptr;
    int r = Connect(&bus);
    if (r < 0) {
        // A session with no bus at all has nothing to be told; one that
        // names a bus it cannot reach has.
        const char *named = chosen ? chosen->c_str() : getenv("DBUS_SESSION_BUS_ADDRESS");
        if (tell && named && *named && !toldunreachable) {
            fprintf(stderr, "daywane: cannot reach the session bus %s: %s\n", named, strerror(-r));
            toldunreachable = true;
        }
        return nullptr;
    }
    BusConnection *connection = new BusConnection{bus, client, 0, false, false};
    connections.push_back(connection);
    return connection;
}

BusConnection *OpenSessionBus(const BusClient &client)
{
    return Open(client, true);
}

BusConnection *ReopenSessionBus(const BusClient &client)
{
    return Open(client, false);
}

sd_bus *BusOf(const BusConnection *connection)
{
    return connection->bus;
}

void SetBusDeadline(BusConnection *connection, uint64_t monotonicMs)
{
    connection->deadline = monotonicMs;
}

static void Free(BusConnection *connection)
{
    connections.erase(std::find(connections.begin(), connections.end(), connection));
    // Its slots are floating: they go with the bus, and no handler runs after this.
    sd_bus_close_unref(connection->bus);
    BusClient client = connection->client;
    delete connection;
    if (client.closed)
        client.closed(client.context);
}

void SetBusRetry(void *context, void (*retry)(void *context), uint64_t monotonicMs)
{
    retries.erase(std::remove_if(retries.begin(), retries.end(),
                                 [&](const BusRetry &r) { return r.context == context; }),
                  retries.end());
    if (monotonicMs)
        retries.push_back(BusRetry{context, retry, monotonicMs});
}

void CloseSessionBus(BusConnection *connection)
{
    if (connection->running)
        connection->closing = true;
    else
        Free(connection);
}

static bool Live(const BusConnection *connection)
{
    return std::find(connections.begin(), connections.end(), connection) != connections.end() &&
           !connection->closing;
}

// Milliseconds from now to an sd-bus time (CLOCK_MONOTONIC microseconds),
// rounded up so that a wait does not wake just before it.
static int64_t MsUntil(uint64_t usec, uint64_t nowMs)
{
    const uint64_t ms = usec / 1000 + (usec % 1000 != 0);
    return ms > nowMs ? (int64_t)(ms - nowMs) : 0;
}

static void LowerTimeout(int64_t *timeoutMs, int64_t candidate)
{
    if (*timeoutMs < 0 || candidate < *timeoutMs)
        *timeoutMs = candidate;
}

size_t CoreDescriptorCount()
{
    return connections.size();
}

size_t CoreDescriptors(pollfd *fds, int64_t *timeoutMs)
{
    const uint64_t now = SystemMonotonicMs();
    size_t count = 0;
    for (BusConnection *c : connections) {
        if (c->running || c->closing)
            continue;
        const int fd = sd_bus_get_fd(c->bus);
        const int events = sd_bus_get_events(c->bus);
        uint64_t usec = UINT64_MAX;
        if (fd < 0 || events < 0 || sd_bus_get_timeout(c->bus, &usec) < 0) {
            // Broken: processing it at once tells its client.
            LowerTimeout(timeoutMs, 0);
            continue;
        }
        fds[count++] = pollfd{fd, (short)events, 0};
        if (usec != UINT64_MAX)
            LowerTimeout(timeoutMs, MsUntil(usec, now));
        if (c->deadline)
            LowerTimeout(timeoutMs, c->deadline > now ? (int64_t)(c->deadline - now) : 0);
    }
    for (const BusRetry &r : retries)
        LowerTimeout(timeoutMs, r.due > now ? (int64_t)(r.due - now) : 0);
    return count;
}

static bool Ready(const BusConnection *c, const pollfd *fds, size_t count, uint64_t now)
{
    const int fd = sd_bus_get_fd(c->bus);
    uint64_t usec = UINT64_MAX;
    if (fd < 0 || sd_bus_get_events(c->bus) < 0 || sd_bus_get_timeout(c->bus, &usec) < 0)
        return true;
    for (size_t i = 0; i < count; i++)
        if (fds[i].fd == fd && fds[i].revents)
            return true;
    return usec != UINT64_MAX && MsUntil(usec, now) == 0;
}

static void Run(BusConnection *c, uint64_t now)
{
    c->running = true;
    int r = 0;
    for (int run = 0; run < MESSAGES_PER_TURN && !c->closing; run++)
        if ((r = sd_bus_process(c->bus, nullptr)) <= 0)
            break;
    if (r < 0 && !c->closing) {
        if (c->client.lost)
            c->client.lost(c->client.context);
        c->closing = true;
    }
    if (c->deadline && c->deadline <= now && !c->closing) {
        c->deadline = 0;
        if (c->client.due)
            c->client.due(c->client.context);
    }
    c->running = false;
    if (c->closing)
        Free(c);
}

// Those due are settled first, and each is taken off before it runs: a
// retry may set its next, or cancel another's.
static void RunRetries(uint64_t now)
{
    std::vector<void *> due;
    for (const BusRetry &r : retries)
        if (r.due <= now)
            due.push_back(r.context);
    for (void *context : due) {
        auto found = std::find_if(retries.begin(), retries.end(),
                                  [&](const BusRetry &r) { return r.context == context; });
        if (found == retries.end() || found->due > now)
            continue;
        const BusRetry retry = *found;
        retries.erase(found);
        retry.retry(retry.context);
    }
}

void CoreDescriptorsReady(const pollfd *fds, size_t count)
{
    const uint64_t now = SystemMonotonicMs();
    // Which are ready is settled before any runs: what a client runs may
    // wait again (a dialog of the program's, say), and that wait reuses the
    // front end's descriptors, or opens and closes connections.
    std::vector<BusConnection *> due;
    for (BusConnection *c : connections)
        if (!c->running && !c->closing &&
            (Ready(c, fds, count, now) || (c->deadline && c->deadline <= now)))
            due.push_back(c);
    for (BusConnection *c : due)
        if (Live(c) && !c->running)
            Run(c, now);
    RunRetries(now);
}
