// The process's own zone set through TZ for a test, as a user's environment
// would set it, and put back afterwards. Linux only.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class ProcessZone {
public:
    explicit ProcessZone(const char *tz)
    {
        const char *before = getenv("TZ");
        hadTz = before != nullptr;
        if (hadTz)
            previous = before;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ProcessZone()
    {
        if (hadTz)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ProcessZone(const ProcessZone &) = delete;
    ProcessZone &operator=(const ProcessZone &) = delete;

private:
    bool hadTz;
    std::string previous;
};
