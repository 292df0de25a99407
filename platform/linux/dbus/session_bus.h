// Connections to the session bus. They have no thread and no loop of their
// own: the front ends' waits poll them beside their own descriptors
// (CoreDescriptors in host.h), and what is ready is run from there.
#pragma once

#include <cstdint>

struct sd_bus;
struct BusConnection;

// What a connection's user is told. Each is called outside sd-bus's own
// dispatch of a message.
struct BusClient {
    void *context;
    // The connection failed (the bus went away, say); it is closed once
    // this returns.
    void (*lost)(void *context);
    // The deadline set with SetBusDeadline came.
    void (*due)(void *context);
    // The connection is closed and freed: nothing will call into the
    // context for it again.
    void (*closed)(void *context);
};

// A new connection to the session bus in use (ChooseSessionBus), or null
// when there is none. A session that names a bus that cannot be reached is
// told so once on standard error; one with no bus at all is not.
BusConnection *OpenSessionBus(const BusClient &client);
// The same, for a client that tries again after its connection was lost:
// it says nothing, as the loss was not the session's doing.
BusConnection *ReopenSessionBus(const BusClient &client);
sd_bus *BusOf(const BusConnection *connection);
// A time on SystemMonotonicMs's clock at which the client's due is called;
// 0 for none.
void SetBusDeadline(BusConnection *connection, uint64_t monotonicMs);
// A call of retry(context) at a time on SystemMonotonicMs's clock, from the
// front end's wait, for a client that has no connection to set a deadline
// on (one waiting to try the bus again); one for each context, 0 cancels it.
void SetBusRetry(void *context, void (*retry)(void *context), uint64_t monotonicMs);
// Closes the connection (the bus drops the names it owned). Called while the
// connection's own messages are being run, it is closed once they are done.
void CloseSessionBus(BusConnection *connection);
