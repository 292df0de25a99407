// A settings file's bytes: read whole, and replaced whole so that no reader
// ever sees it torn and no writer, however it ends, leaves a file behind.
#pragma once

#include <cstddef>
#include <string>

// Settings files are tiny; one of more than a megabyte is none: a save does
// not start from it. A save may take a file a little past that, by the keys
// it writes, so the reader reads further: whatever a save wrote, the next
// start reads. No write makes a file past what the reader reads.
const size_t PROFILE_SAVE_BYTES = 1 << 20;
const size_t PROFILE_READ_BYTES = PROFILE_SAVE_BYTES + (64 << 10);

// Only a regular file of at most limit bytes is read; false with errno set
// for anything else (EFBIG for a larger file).
bool ReadProfileFile(const char *path, std::string *out, size_t limit = PROFILE_READ_BYTES);

// Replaces the file at path, or at the end of its chain of symbolic links,
// with contents, keeping its permissions. False with errno set when nothing
// was written; *readOnly then tells a file that refuses writes itself (no
// one may write it) from a folder that refuses them.
bool ReplaceProfileFile(const char *path, const std::string &contents, bool *readOnly);
