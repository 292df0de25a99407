// Guards for resource creation and for branches that cannot occur, in the
// frame and the shell alike: a failed one reports the expression and the
// line and ends the process abnormally.
// Every report names the source file "daywane", the program itself.
#pragma once

[[noreturn]] void AssertionFailed(const char *expression, int line);

#define DAYWANE_ASSERT(expression) \
    ((expression) ? (void)0 : AssertionFailed(#expression, __LINE__))
