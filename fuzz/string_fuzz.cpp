// Fuzz target: the text-file decoder String::Load (byte-order marks, UTF-16, UTF-8, bytes).
#include "fuzz/fuzz_input.h"
#include "runtime/vstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzFile(data, size, [](FILE* f) {
        String text = String::Load(f);
        text.ToUtf8();
    });
}
