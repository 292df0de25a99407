// The UTF-8 form of a value below 0x110000, shortest form, surrogates
// included: the profile files keep a UTF-16 file's lone surrogates this way,
// and the text layer writes U+FFFD for them before it asks.
#pragma once

#include <cstdint>
#include <string>

void AppendUtf8Form(std::string *out, uint32_t value);
