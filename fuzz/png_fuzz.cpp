// Fuzz target: the PNG loader vx_decode_image, its decoded block checked against the size it
// reports.
#include "fuzz/fuzz_input.h"
#include "graphics/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzFile(data, size, [](FILE* f) {
        int width = 0, height = 0, depth = 0;
        unsigned char* pixels = vx_decode_image(f, &width, &height, &depth);
        CheckAndFree(pixels, static_cast<long long>(width) * height * depth);
    });
}
