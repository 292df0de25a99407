// The stored window size, read the same way wherever it is read: at window
// creation and by the back buffer while the window is still being created.
#include "app/shell.h"

// Larger windows than this are not made: a stored size outside 1 to this is
// taken as missing.
static const int MAX_STORED_SIDE = 16384;

int ReadStoredSide(const char *key, int defaultValue)
{
    int value = (int)GetPrivateProfileIntA("Daywane", key, defaultValue, inipath);
    return (value < 1 || value > MAX_STORED_SIDE) ? defaultValue : value;
}
