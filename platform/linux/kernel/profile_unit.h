// The writes a thread makes between two visits to its message queue are one
// unit to other processes: a program that saves its settings key by key at
// close (as Windows programs do) stores all of its keys or none of them
// beside another copy closing at the same moment. The unit holds a lock on
// the folder of the file as named: it survives the file's replacement, and
// every copy naming the file meets it, whether its writes land there or in
// the user's own copy.
#pragma once

#include <string>

// Called before each write to path: takes the lock on its folder unless the
// unit holds it already. Another process's unit is waited for two seconds at
// most; after that the write goes ahead without it rather than hang.
void JoinProfileWriteUnit(const char *path);

// Ends the unit, if one is open: the thread is back at its messages.
void EndProfileWriteUnit();

// Whether the open unit has written the file at path already: a save under
// way, whose later keys find the file as its earlier ones left it.
bool ProfileUnitWrote(const std::string &path);
void NoteProfileUnitWrite(const std::string &path);
