// Command line of daywane-snapshot.
#pragma once

#include "render/render.h"

#include <string>

enum class SnapshotFormat { PNG, BMP, BGRA };

struct SnapshotOptions {
    int width = 298;
    int height = 100;
    DayPosition position{};  // the moment drawn, in the system's zone
    bool centiseconds = true;
    int translucentAlpha = 0;  // 0: opaque; 178 to 255: translucent at that alpha
    SnapshotFormat format;
    std::string output;
};

// Parses argv; on failure returns false with a one-line message naming the
// argument in *error. The local date and time given are taken in the
// system's zone, as the gadget takes them: a time the clocks repeat at its
// first instant, a time they skip not at all.
bool ParseSnapshotOptions(int argc, char **argv, SnapshotOptions *options, std::string *error);
