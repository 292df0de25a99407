// The signals that end a session: SIGTERM, SIGHUP and SIGINT only note that
// they came. A front end's wait polls SessionEndSignalFd and, once
// SessionEndSignalled, calls CoreEndSession (host.h).
#pragma once

bool CatchSessionEndSignals();  // false, with errno set, when the system refuses
void ReleaseSessionEndSignals();
int SessionEndSignalFd();       // readable while a signal waits; -1 when not caught
bool SessionEndSignalled();
