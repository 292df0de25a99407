// x87 precision control. 32-bit Windows starts programs with the x87 unit
// rounding to 53 bits, which would make long double a double in disguise.
#include "extras.h"

#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
static uint16_t ReadControlWord()
{
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void EnsureExtendedPrecision()
{
    uint16_t word = ReadControlWord();
    uint16_t wanted = (uint16_t)((word & ~0x0300u) | 0x0300u);  // PC = 11: 64-bit significand
    if (wanted != word)
        __asm__ __volatile__("fldcw %0" : : "m"(wanted));
}

int ExtendedPrecisionBits()
{
    switch ((ReadControlWord() >> 8) & 3) {
    case 0: return 24;
    case 2: return 53;
    default: return 64;
    }
}
#else
void EnsureExtendedPrecision() {}
int ExtendedPrecisionBits() { return 64; }
#endif
