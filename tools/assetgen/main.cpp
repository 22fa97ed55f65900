// The asset generator's entry: writes every data file of the game into the folder given on the
// command line, and review contact sheets and the sound level report into a second folder when
// one is given. The output depends on nothing but this program: no clock, no environment, fixed
// random seeds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "images.h"
#include "loudness.h"
#include "sounds.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

bool writeImage(const ImageFile& image, const fs::path& dataDir, const fs::path& sheetDir) {
    for (int tier : {1, 2, 4}) {
        if (!image.tiered && tier > 1) break;
        fs::path file = dataDir / tierFileName(image, tier);
        fs::create_directories(file.parent_path());
        if (!renderImage(image, tier).writePng(file.string())) return false;
    }
    if (sheetDir.empty()) return true;
    std::string flat = image.name;
    for (char& c : flat) c = c == '/' ? '_' : c;
    return contactSheet(image).writePng((sheetDir / (flat + ".png")).string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: assetgen <data-dir> [<contact-sheet-dir>]\n");
        return 2;
    }
    fs::path dataDir = argv[1];
    fs::path sheetDir = argc > 2 ? fs::path(argv[2]) : fs::path();
    fs::create_directories(dataDir / "sfx");
    if (!sheetDir.empty()) fs::create_directories(sheetDir);
    for (const ImageFile& image : imageFiles()) {
        if (!writeImage(image, dataDir, sheetDir)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", image.name.c_str());
            return 1;
        }
    }
    if (!writeSounds(dataDir / "sfx") || !writeTunes(dataDir / "sfx")) {
        std::fprintf(stderr, "assetgen: cannot write the sounds\n");
        return 1;
    }
    if (!sheetDir.empty() && !writeLoudnessReport(dataDir / "sfx", sheetDir / "sound-levels.txt")) {
        std::fprintf(stderr, "assetgen: cannot write the sound level report\n");
        return 1;
    }
    return 0;
}
