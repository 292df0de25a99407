#include "platform/linux/gdi/pixel_memory.h"

#include <sys/mman.h>

void *AllocatePixelMemory(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void FreePixelMemory(void *memory, size_t bytes)
{
    if (memory)
        munmap(memory, bytes);
}
