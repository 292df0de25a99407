// Windows builds have no PNG library; the option parser never selects PNG.
#include "tools/image_write.h"

bool WritePng(FILE *, const BufferImage &)
{
    return false;
}
