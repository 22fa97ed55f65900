// The desktop host's sound loader: opens the file through the host's path mapping and decodes it
// with the decoder its extension names. The block is the caller's (free()).
#include "audio/audio_decode.h"
#include "host/host.h"

unsigned char* VxGlfwGame::LoadAudioData(const String& path, int* length, int* channels,
                                         int* format, int* hertz) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    unsigned char* data = vx_decode_audio(f, path, length, channels, format, hertz);
    std::fclose(f);
    if (data) gc_ext_malloced(*length * *channels * *format);
    return data;
}
