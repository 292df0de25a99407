#include "render/assertion.h"

#include <cstdio>
#include <cstdlib>

void AssertionFailed(const char *expression, int line)
{
    fprintf(stderr, "Assertion failed: %s, file daywane, line %d\n", expression, line);
    fflush(stderr);
    abort();
}
