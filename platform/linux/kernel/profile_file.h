// A settings file's bytes: read whole, and replaced whole so that no reader
// ever sees it torn and no writer, however it ends, leaves a file behind.
#pragma once

#include <string>

// Only a regular file of at most a megabyte is read; false with errno set
// for anything else.
bool ReadProfileFile(const char *path, std::string *out);

// Replaces the file at path, or at the end of its chain of symbolic links,
// with contents, keeping its permissions. False with errno set when nothing
// was written; *readOnly then tells a file that refuses writes itself (no
// one may write it) from a folder that refuses them.
bool ReplaceProfileFile(const char *path, const std::string &contents, bool *readOnly);
