// Helpers shared by the graphics tests: small PNG files written with stb_image_write into a
// scratch directory, a desktop host whose data folder is that directory, and a fixture whose GL
// calls the null seam records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/glseam.h"
#include "host/headless.h"
#include "host/host.h"
#include "scratch_dir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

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

// An open headless window with a fresh GL context whose calls go to a recording null seam.
class SeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.opened = true;
        seam.SetRecording(true);
        vx_gl_set(&seam);
        glfwGraphicsSeq = 1;
    }
    void TearDown() override {
        vx_gl_set(nullptr);
        glfwGraphicsSeq = 0;
    }

    HeadlessPlatform platform;
    NullGlSeam seam;
};
