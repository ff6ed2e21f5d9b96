#include "memoryavailable.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

bool memoryAvailable(qint64 bytes)
{
    // Large enough that the C library maps each block on its own and gives the room back when it is freed.
    const qint64 blockBytes = qint64(64) * 1024 * 1024;
    std::vector<void *> blocks;
    try {
        blocks.reserve(size_t(std::max<qint64>(bytes, 0) / blockBytes + 1));
    } catch (const std::bad_alloc &) {
        return false;
    }
    bool available = true;
    for (qint64 left = bytes; left > 0 && available; left -= blockBytes) {
        // Held through a volatile: the compiler may leave out an allocation that is freed unused.
        void *volatile block = std::malloc(size_t(std::min(left, blockBytes)));
        available = block != nullptr;
        if (available)
            blocks.push_back(static_cast<void *>(block));
    }
    for (void *block : blocks)
        std::free(block);
    return available;
}
