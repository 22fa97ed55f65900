// Object's identity operations and its debug text, zeroing of collector memory and the stop at
// an array index out of range in checked builds.
#include "object.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int Object::Compare(Object* other) {
    return static_cast<int>(reinterpret_cast<intptr_t>(this) - reinterpret_cast<intptr_t>(other));
}

String Object::debug() {
    return String("+Object\n");
}

#ifdef LUMA_CHECKED_INDEX
void vx_array_IndexFault(int index, int length) {
    std::fprintf(stderr, "Array index out of range: index %d, length %d\n", index, length);
    std::abort();
}
#endif

// Below this, writing zeros costs less than asking the system for fresh pages.
static constexpr size_t RELEASE_AT_LEAST = 256 * 1024;

// Collector blocks are private anonymous memory, so pages dropped with MADV_DONTNEED come back
// zero-filled on their next use.
void vx_zero_bytes(void* data, size_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t end = begin + bytes;
    const uintptr_t first = (begin + page - 1) & ~(page - 1);  // whole pages: [first, last)
    const uintptr_t last = end & ~(page - 1);
    if (last <= first || last - first < RELEASE_AT_LEAST ||
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
        std::memset(data, 0, bytes);
        return;
    }
    std::memset(data, 0, first - begin);
    std::memset(reinterpret_cast<void*>(last), 0, end - last);
}
