// gxtkGraphics's kept frames: handing each flushed batch to the frame keeper, drawing what the
// keeper decides at EndRender, and falling back to drawing directly (see the device header).
#include <algorithm>

#include "graphics/device.h"
#include "graphics/glseam.h"

namespace {

// The overlap of two GL boxes (x, y, width, height) into `out`; false when it is empty.
bool Intersect(const int* p, const int* q, int* out) {
    out[0] = std::max(p[0], q[0]);
    out[1] = std::max(p[1], q[1]);
    out[2] = std::min(p[0] + p[2], q[0] + q[2]) - out[0];
    out[3] = std::min(p[1] + p[3], q[1] + q[3]) - out[1];
    return out[2] > 0 && out[3] > 0;
}

}  // namespace

bool gxtkGraphics::StartKeptFrame(float r, float g, float b) {
    if (frameMode != FRAME_OPEN || scissorOn) return false;
    gxtkFrameSetup setup;
    setup.width = width;
    setup.height = height;
    setup.clear[0] = r;
    setup.clear[1] = g;
    setup.clear[2] = b;
    setup.context = glfwGraphicsSeq;
    keeper.Start(setup);
    frameMode = FRAME_KEPT;
    return true;
}

// The texture is made now if it must be, so the kept version is the one drawn at EndRender.
void gxtkGraphics::KeepBatch() {
    gxtkBatchState state;
    state.kind = batchKind;
    state.surface = batchSurface;
    if (batchSurface) {
        batchSurface->Bind();
        state.textureVersion = batchSurface->textureVersion;
    }
    state.additive = additiveBlend;
    state.scissored = scissorOn;
    std::copy(scissorBox, scissorBox + 4, state.scissor);
    keeper.Keep(state, vertexBuffer, batchCount);
}

// Draws the kept frame where the keeper says: only changed tiles (scissored) while the host
// keeps the back buffer, else the whole device; nothing when the window shows it already.
void gxtkGraphics::DrawKeptFrame() {
    drawnRects = keeper.Finish(host && host->KeepsBackBuffer());
    const bool clipped = !keeper.DrawsWhole();
    for (const gxtkRect& rect : drawnRects) DrawKept(rect, clipped);
    RestoreDrawState();
    frameMode = FRAME_DIRECT;  // the frame is over: pixels read or written now are direct
}

// Clears `clip` (device pixels) to the ended frame's clear colour and draws its primitives that
// may reach it, each batch through the scissor `clip` when `clipped`, within its own scissor if
// it had one.
void gxtkGraphics::DrawKept(const gxtkRect& clip, bool clipped) {
    const gxtkFrameKeeper::Frame& frame = keeper.Ended();
    const int clipBox[4] = {clip.x, height - clip.y - clip.h, clip.w, clip.h};
    ApplyScissor(clipped, clipBox);
    Clear(frame.setup.clear);
    for (const gxtkFrameKeeper::Batch& batch : frame.batches) {
        if (clipped && !gxtkFrameKeeper::Reaches(batch, clip)) continue;
        const gxtkBatchState& state = batch.state;
        int box[4];
        if (state.scissored && clipped) {
            if (!Intersect(state.scissor, clipBox, box)) continue;
            ApplyScissor(true, box);
        } else {
            ApplyScissor(state.scissored || clipped, state.scissored ? state.scissor : clipBox);
        }
        ApplyBlend(state.additive);
        int count = keeper.Gather(batch, clipped ? &clip : nullptr, vertexBuffer);
        if (count > 0) BindAndDraw(state.surface, state.kind, count);
    }
}

// Back to the blend and scissor the game last set, after kept batches set their own.
void gxtkGraphics::RestoreDrawState() {
    ApplyBlend(additiveBlend);
    ApplyScissor(scissorOn, scissorBox);
}

// Called before anything is drawn straight into the back buffer, which then no longer shows the
// last kept frame.
void gxtkGraphics::DrawingDirectly() {
    if (frameMode != FRAME_DIRECT) GoDirect();
    keeper.Invalidate();
}

// Draws what the frame kept so far, whole, and draws directly from here on; the back buffer will
// not show a kept frame, so the next one is drawn whole.
void gxtkGraphics::GoDirect() {
    if (frameMode == FRAME_KEPT) {
        keeper.Abandon();
        DrawKept(gxtkRect{0, 0, width, height}, false);
        RestoreDrawState();
        drewDirectly = true;
    }
    keeper.Invalidate();
    frameMode = FRAME_DIRECT;
}
