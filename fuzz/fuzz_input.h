// The fuzz targets' shared driver: the input bytes as an in-memory FILE for the loaders that
// read files, and a check that a decoded block is as large as the loader says it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Runs `load` on a read-only FILE holding exactly `data`, then closes it. Returns 0, the only
// value libFuzzer accepts.
template <class Load>
int FuzzFile(const uint8_t* data, size_t size, Load load) {
    std::vector<char> bytes(data, data + size);  // fmemopen wants a writable buffer
    bytes.push_back(0);                          // never empty, so data() is never null
    FILE* f = fmemopen(bytes.data(), size, "r");
    if (!f) return 0;
    load(f);
    std::fclose(f);
    return 0;
}

// Reads the first and last of the `bytes` bytes the loader promised in `block` (AddressSanitizer
// stops on a block shorter than promised), then frees it. Null is a refused input: fine.
inline void CheckAndFree(unsigned char* block, long long bytes) {
    if (!block) return;
    if (bytes > 0) {
        volatile unsigned char ends = block[0] ^ block[bytes - 1];
        (void)ends;
    }
    std::free(block);
}
