// Editing private-profile text: one key's line changes, every other line
// (other sections and keys, comments, their order) stays as it was.
#pragma once

#include <string>
#include <string_view>

// Returns text with key in section set to value; a null value removes the
// key, a null key removes the section. Missing sections and keys are added.
std::string EditProfileText(std::string_view text, const char *section, const char *key,
                            const char *value);
