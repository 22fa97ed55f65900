// gxtkFrameKeeper: the frames the render device keeps as data, and the one decision of what a
// frame must draw. It holds the frame the window shows and the frame being kept, pairs the new
// frame's primitives with the shown one's, marks the damage tiles of what changed and answers
// with the rectangles to draw: none when the window already shows the frame, the whole device,
// or (when the host keeps the back buffer) the changed tiles. Pure data: no GL, no device.
//
//   keeper.Start(setup);                  // a frame that starts with a clear of the device
//   keeper.Keep(state, vertices, count);  // each batch the device flushes
//   rects = keeper.Finish(partial);       // then the device draws keeper.Ended() within rects
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/damage.h"

class gxtkSurface;

// One interleaved vertex as OpenGL reads it (stride 20 bytes).
struct gxtkVertex {
    float x, y;      // device pixels
    float u, v;      // texture coordinates; left unwritten for untextured primitives
    uint32_t color;  // premultiplied red, green, blue, alpha bytes in memory order
};
static_assert(sizeof(gxtkVertex) == 20, "vertex layout must be 20 bytes");

// Everything a batch is drawn with besides its vertices.
struct gxtkBatchState {
    int kind = 0;                    // vertices per primitive (gxtkGraphics::BATCH_*)
    gxtkSurface* surface = nullptr;  // texture; null when untextured
    int textureVersion = 0;          // the surface's textureVersion when the batch was kept
    bool additive = false;           // additive blending, else premultiplied alpha
    bool scissored = false;
    int scissor[4] = {0, 0, 0, 0};  // GL box: x, y from the bottom, width, height
};

// Everything but its batches that decides a kept frame's pixels.
struct gxtkFrameSetup {
    int width = 0, height = 0;   // device pixels
    float clear[3] = {0, 0, 0};  // clear colour, 0..255
    int context = 0;             // glfwGraphicsSeq of the context it is drawn in
};

class gxtkFrameKeeper {
public:
    struct Batch {
        gxtkBatchState state;
        int first = 0, count = 0;     // its vertices in Frame::vertices
        float box[4] = {0, 0, 0, 0};  // left, top, right, bottom device pixels it may touch
    };
    struct Frame {
        gxtkFrameSetup setup;
        std::vector<gxtkVertex> vertices;
        std::vector<Batch> batches;
    };

    // Starts keeping a frame (forgetting one kept but not ended).
    void Start(const gxtkFrameSetup& setup);
    // Keeps a flushed batch. The texture coordinates of untextured vertices are zeroed: they were
    // never written and must not make equal primitives differ.
    void Keep(const gxtkBatchState& state, const gxtkVertex* vertices, int count);
    // Ends the kept frame and decides what to draw of it (device pixels): nothing when the window
    // shows an equal frame; the whole device when it may show anything else (none shown yet,
    // Invalidate, another setup) or when `partial` is false (the host shows whole frames only);
    // otherwise the tiles an unpaired primitive of either frame may touch (see MarkChanges). The
    // window is then taken to show this frame.
    const std::vector<gxtkRect>& Finish(bool partial);
    // Ends the kept frame without a decision: it is drawn whole and then drawn over directly, so
    // the window will not show a kept frame.
    void Abandon();
    // The window may no longer show the last frame ended (lost pixels, direct drawing).
    void Invalidate() { shownValid_ = false; }
    // The frame last ended by Finish or Abandon: the one the device draws.
    const Frame& Ended() const { return shown_; }
    // The last Finish drew the whole device.
    bool DrawsWhole() const { return drawsWhole_; }
    // Copies into `out` the primitives of one of Ended()'s batches that may reach `clip` (all of
    // them when clip is null) and returns the number of vertices copied.
    int Gather(const Batch& batch, const gxtkRect* clip, gxtkVertex* out) const;
    static bool Reaches(const Batch& batch, const gxtkRect& clip);
    // Marks the surfaces of both frames for the collector.
    void Mark() const;

private:
    void MarkChanges();

    Frame shown_;  // what the window shows when shownValid_; else the last ended
    Frame kept_;   // the frame being kept
    bool shownValid_ = false;
    bool drawsWhole_ = false;
    gxtkDamageGrid damage_;
    std::vector<gxtkRect> rects_;  // the last Finish's answer
};
