// Choosing an installed font file for a font object's attributes.
#pragma once

#include "platform/linux/api/win32_gdi.h"

#include <string>

struct FontFile {
    std::string path;
    int index;      // face within the file
    bool embolden;  // bold was asked for and the face has none
};

// False when fontconfig offers no usable face at all.
bool FindFontFile(const LOGFONTA &request, FontFile *found);
