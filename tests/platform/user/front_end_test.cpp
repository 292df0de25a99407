// The core calls the slots of the front end in use without asking whether
// they are filled: every front end fills every one.
#include "platform/linux/headless/headless.h"
#include "platform/linux/host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

typedef void (*AnySlot)();
static_assert(sizeof(FrontEnd) % sizeof(AnySlot) == 0, "a FrontEnd holds slots and nothing else");

void ExpectEverySlotFilled(const FrontEnd *frontEnd, const char *name)
{
    for (size_t i = 0; i < sizeof(FrontEnd) / sizeof(AnySlot); i++) {
        AnySlot slot;
        memcpy(&slot, (const char *)frontEnd + i * sizeof slot, sizeof slot);
        EXPECT_NE(slot, nullptr) << name << " leaves slot " << i << " empty";
    }
}

TEST(FrontEnds, FillEverySlot)
{
    HeadlessStart(1280, 1024);
    ExpectEverySlotFilled(CurrentFrontEnd(), "the headless front end");
    HeadlessReset();
    UseFrontEnd(nullptr);
    ExpectEverySlotFilled(CurrentFrontEnd(), "the front end in use before any other");
    HeadlessStart(1280, 1024);
}

}  // namespace
