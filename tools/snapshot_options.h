// Command line of daywane-snapshot.
#pragma once

#include "platform/winapi.h"

#include <string>

enum class SnapshotFormat { PNG, BMP, BGRA };

struct SnapshotOptions {
    int width = 298;
    int height = 100;
    SYSTEMTIME time{};  // wYear 0: the current local time
    bool centiseconds = true;
    int translucentAlpha = 0;  // 0: opaque; 178 to 255: translucent at that alpha
    SnapshotFormat format;
    std::string output;
};

// Parses argv; on failure returns false with a one-line message naming the
// argument in *error.
bool ParseSnapshotOptions(int argc, char **argv, SnapshotOptions *options, std::string *error);
