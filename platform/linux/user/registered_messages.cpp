// Messages registered by name, which programs agree on without a header:
// the same name (in any case) gives the same number, from 0xC000 up.
#include "platform/linux/user/window_object.h"

#include <strings.h>
#include <vector>

static const UINT FIRST_REGISTERED_MESSAGE = 0xC000;
static const UINT LAST_REGISTERED_MESSAGE = 0xFFFF;

// Never destroyed: a number once given stays the name's for the process.
static std::vector<std::string> &registered = *new std::vector<std::string>;

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    for (size_t i = 0; i < registered.size(); i++)
        if (strcasecmp(registered[i].c_str(), name) == 0)
            return FIRST_REGISTERED_MESSAGE + (UINT)i;
    if (FIRST_REGISTERED_MESSAGE + registered.size() > LAST_REGISTERED_MESSAGE)
        return 0;
    registered.push_back(name);
    return FIRST_REGISTERED_MESSAGE + (UINT)(registered.size() - 1);
}
