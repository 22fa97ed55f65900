// The desktop host's image and sound loaders: open the file through the path scheme, hand it to
// the graphics or audio decoder, close it. Pixel and sample blocks belong to the caller.
#include "audio/audio_decode.h"
#include "graphics/image_decode.h"
#include "host/host.h"
#include "runtime/gc.h"

unsigned char* VxGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    unsigned char* pixels = vx_decode_image(f, width, height, depth);
    fclose(f);
    return pixels;
}

unsigned char* VxGlfwGame::LoadAudioData(const String& path, int* length, int* channels,
                                         int* format, int* hertz) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    unsigned char* samples = vx_decode_audio(f, path, length, channels, format, hertz);
    fclose(f);
    if (samples) gc_ext_malloced(*length * *channels * *format);  // counts towards a full cycle
    return samples;
}
