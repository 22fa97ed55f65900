// Helpers shared by the graphics tests: a scratch directory, small PNG files written with
// stb_image_write, and a desktop host whose data folder is that directory.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// A fresh directory under /tmp, removed with everything in it when the object goes away.
class ScratchDir {
public:
    ScratchDir() {
        char name[] = "/tmp/luma_graphics_XXXXXX";
        path_ = mkdtemp(name) ? name : "/tmp";
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Channel value of pixel (x, y), channel c.
typedef std::function<uint8_t(int x, int y, int c)> PixelFn;

// Writes a w x h PNG with `components` channels per pixel; returns its path.
inline std::string WritePng(const ScratchDir& dir, const std::string& name, int w, int h,
                            int components, const PixelFn& pixel) {
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * components);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                data[(static_cast<size_t>(y) * w + x) * components + c] = pixel(x, y, c);
    std::string path = dir.File(name);
    stbi_write_png(path.c_str(), w, h, components, data.data(), w * components);
    return path;
}

// The desktop host with "vantor://data/" mapped onto a test directory.
class DataDirHost : public VxGlfwGame {
public:
    DataDirHost(VxPlatform* platform, std::string dataDir)
        : VxGlfwGame(platform), dataDir_(std::move(dataDir)) {}

    String PathToFilePath(const String& path) override {
        const String scheme("vantor://data/");
        if (!path.StartsWith(scheme)) return path;
        return String(dataDir_.c_str()) + "/" + path.Slice(scheme.Length());
    }

private:
    std::string dataDir_;
};
