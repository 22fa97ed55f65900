// Fuzz target: the PNG loader vx_decode_image, its decoded block checked against the size it
// reports.
#include "fuzz/fuzz_input.h"
#include "graphics/image_decode.h"

namespace {

// Inputs whose header chunk asks for more pixels than this are skipped. The decoder allocates
// and fills the whole block however little data follows, so a few such inputs in the corpus
// (up to 8192 x 8192, 256 MB each) slowed the search from thousands of inputs a second to tens.
// The size limit itself is covered by the decoder's unit tests.
constexpr uint64_t kMaxFuzzPixels = 512 * 512;

// Width x height from the header chunk, which a PNG must start with: signature (8 bytes),
// chunk length (4), "IHDR" (4), then width and height as big-endian 32-bit numbers.
uint64_t ClaimedPixels(const uint8_t* data, size_t size) {
    if (size < 24) return 0;
    auto at = [data](size_t offset) {
        return (uint32_t{data[offset]} << 24) | (uint32_t{data[offset + 1]} << 16) |
               (uint32_t{data[offset + 2]} << 8) | uint32_t{data[offset + 3]};
    };
    return uint64_t{at(16)} * at(20);  // at most (2^32 - 1)^2: no overflow
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ClaimedPixels(data, size) > kMaxFuzzPixels) return 0;
    return FuzzFile(data, size, [](FILE* f) {
        int width = 0, height = 0, depth = 0;
        unsigned char* pixels = vx_decode_image(f, &width, &height, &depth);
        CheckAndFree(pixels, static_cast<long long>(width) * height * depth);
    });
}
