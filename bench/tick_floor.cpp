// The least a program woken every 10 milliseconds can cost: it waits for the
// next tick and does nothing else. Run beside the gadget by `scripts/bench
// --process`, it shows what the machine charges for the wake-ups alone.
#include <poll.h>

int main()
{
    for (;;)
        poll(nullptr, 0, 10);
}
