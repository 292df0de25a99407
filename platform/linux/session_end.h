// The signals that end a session on Linux (SIGTERM, SIGHUP, SIGINT) reach the
// windows as Windows' end of session does: through the front end's wait, by
// HostEndSession. The handlers themselves only note that a signal came.
#pragma once

// Installs the handlers; false, with errno set, when the system refuses.
bool CatchSessionEndSignals();
// Puts back the dispositions that were in force before.
void ReleaseSessionEndSignals();
// Readable while a signal waits to be handled, for a front end's poll; -1
// while the handlers are not installed.
int SessionEndSignalFd();
// Whether a signal waits to be handled. HostEndSession handles it.
bool SessionEndSignalled();
