// The desktop host's image and sound loaders: open the file through the path scheme, hand it to
// the graphics or audio decoder, close it. Pixel and sample blocks belong to the caller. A data
// file that cannot be loaded is named on standard error with the reason, once per file and
// reason (tiers reload on every resize), unless the whole data folder is missing, which has its
// own line.
#include <cerrno>
#include <cstring>
#include <string>

#include "audio/audio_decode.h"
#include "graphics/image_decode.h"
#include "host/host.h"
#include "runtime/gc.h"

namespace {

const char* const MISSING = "missing";
const char* const DAMAGED_IMAGE = "damaged, or not a PNG image";
const char* const DAMAGED_SOUND = "damaged, or not a WAV or Ogg Vorbis sound";

// Why the file could not be opened: "missing", or the system's reason.
std::string OpenFailure(int error) {
    return error == ENOENT ? MISSING : std::strerror(error);
}

}  // namespace

void VxGlfwGame::ReportUnloadable(const String& path, const std::string& reason) {
    if (_dataFolderMissing) return;
    vx_host_ReportOnce("Lumaphase: cannot load " + PathToFilePath(path).ToFileName() + " (" +
                       reason + ")");
}

unsigned char* VxGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    FILE* f = OpenFile(path, "rb");
    if (!f) {
        ReportUnloadable(path, OpenFailure(errno));
        return nullptr;
    }
    unsigned char* pixels = vx_decode_image(f, width, height, depth);
    fclose(f);
    if (!pixels) ReportUnloadable(path, DAMAGED_IMAGE);
    return pixels;
}

unsigned char* VxGlfwGame::LoadAudioData(const String& path, int* length, int* channels,
                                         int* format, int* hertz) {
    FILE* f = OpenFile(path, "rb");
    if (!f) {
        ReportUnloadable(path, OpenFailure(errno));
        return nullptr;
    }
    unsigned char* samples = vx_decode_audio(f, path, length, channels, format, hertz);
    fclose(f);
    if (!samples) ReportUnloadable(path, DAMAGED_SOUND);
    if (samples) gc_ext_malloced(*length * *channels * *format);  // counts towards a full cycle
    return samples;
}
