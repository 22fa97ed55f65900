// gxtkGraphics's kept frames: storing a frame's batches, finding the tiles where it differs from
// the frame the back buffer shows, and drawing only those (see the device header).
#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/glseam.h"

namespace {

// Pixels around a primitive's vertices that it may still touch: a line or point covers pixels
// whose centres lie up to a pixel from it, a triangle those whose centres lie inside it.
constexpr float REACH = 1.5f;

// Primitives looked ahead on either side for the next equal pair (see MarkChanges).
constexpr size_t RESYNC = 8;

using KeptFrame = gxtkGraphics::KeptFrame;
using KeptBatch = gxtkGraphics::KeptBatch;

// One primitive of a kept frame: `kind` vertices of batch `batch` from vertex `vertex` on.
struct PrimitiveRef {
    int batch;
    int vertex;
};

void ListPrimitives(const KeptFrame& frame, std::vector<PrimitiveRef>& out) {
    out.clear();
    for (int b = 0; b < static_cast<int>(frame.batches.size()); ++b) {
        const KeptBatch& batch = frame.batches[b];
        for (int v = 0; v < batch.count; v += batch.kind) out.push_back({b, batch.first + v});
    }
}

bool SameState(const KeptBatch& p, const KeptBatch& q) {
    return p.kind == q.kind && p.surface == q.surface && p.additive == q.additive &&
           p.scissored == q.scissored &&
           (!p.scissored || std::equal(p.scissor, p.scissor + 4, q.scissor));
}

bool SamePrimitive(const KeptFrame& f, PrimitiveRef p, const KeptFrame& g, PrimitiveRef q) {
    const KeptBatch& pb = f.batches[p.batch];
    return SameState(pb, g.batches[q.batch]) &&
           std::memcmp(&f.vertices[p.vertex], &g.vertices[q.vertex],
                       sizeof(gxtkVertex) * pb.kind) == 0;
}

// Left, top, right and bottom device pixels that n vertices may touch.
void Reach(const gxtkVertex* v, int n, float* box) {
    box[0] = box[2] = v[0].x;
    box[1] = box[3] = v[0].y;
    for (int i = 1; i < n; ++i) {
        box[0] = std::min(box[0], v[i].x);
        box[1] = std::min(box[1], v[i].y);
        box[2] = std::max(box[2], v[i].x);
        box[3] = std::max(box[3], v[i].y);
    }
    box[0] -= REACH;
    box[1] -= REACH;
    box[2] += REACH;
    box[3] += REACH;
}

bool Overlaps(const float* box, const gxtkRect& rect) {
    return box[0] < rect.x + rect.w && box[2] >= rect.x && box[1] < rect.y + rect.h &&
           box[3] >= rect.y;
}

void MarkPrimitive(gxtkDamageGrid& damage, const KeptFrame& frame, PrimitiveRef p) {
    const int kind = frame.batches[p.batch].kind;
    const gxtkVertex* v = &frame.vertices[p.vertex];
    if (kind == gxtkGraphics::BATCH_LINES) {
        damage.MarkSegment(v[0].x, v[0].y, v[1].x, v[1].y, REACH);
        return;
    }
    float box[4];
    Reach(v, kind, box);
    damage.MarkBox(box[0], box[1], box[2], box[3], 0);
}

// Copies into `out` the batch's primitives that may reach `clip` (all of them when clip is
// null) and returns the vertex count copied.
int GatherPrimitives(const KeptFrame& frame, const KeptBatch& batch, const gxtkRect* clip,
                     gxtkVertex* out) {
    const gxtkVertex* first = &frame.vertices[batch.first];
    if (!clip) {
        std::copy(first, first + batch.count, out);
        return batch.count;
    }
    int copied = 0;
    for (int v = 0; v < batch.count; v += batch.kind) {
        float box[4];
        Reach(first + v, batch.kind, box);
        if (!Overlaps(box, *clip)) continue;
        std::copy(first + v, first + v + batch.kind, out + copied);
        copied += batch.kind;
    }
    return copied;
}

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
    if (frameMode != FRAME_OPEN || scissorOn || !host || !host->KeepsBackBuffer()) return false;
    frameMode = FRAME_KEPT;
    keptFrame.valid = false;
    keptFrame.width = width;
    keptFrame.height = height;
    keptFrame.clear[0] = r;
    keptFrame.clear[1] = g;
    keptFrame.clear[2] = b;
    keptFrame.vertices.clear();
    keptFrame.batches.clear();
    return true;
}

// Texture coordinates of untextured vertices were never written: they are zeroed so that equal
// primitives compare equal.
void gxtkGraphics::KeepBatch() {
    if (batchSurface)
        batchSurface->Bind();  // a texture made now moves gxtkRedrawSeq before EndRender
    KeptBatch batch;
    batch.kind = batchKind;
    batch.surface = batchSurface;
    batch.additive = additiveBlend;
    batch.scissored = scissorOn;
    std::copy(scissorBox, scissorBox + 4, batch.scissor);
    batch.first = static_cast<int>(keptFrame.vertices.size());
    batch.count = batchCount;
    Reach(vertexBuffer, batchCount, batch.box);
    for (int i = 0; i < batchCount; ++i) {
        gxtkVertex v = vertexBuffer[i];
        if (!batchSurface) v.u = v.v = 0;
        keptFrame.vertices.push_back(v);
    }
    keptFrame.batches.push_back(batch);
}

// The whole device is drawn when the back buffer may not show the frame before: none kept yet,
// another size or clear colour, or gxtkRedrawSeq moved (new context, window damage, a texture
// made or written).
void gxtkGraphics::DrawKeptFrame() {
    const KeptFrame& before = shownFrame;
    damage.Reset(width, height);
    if (!before.valid || before.width != width || before.height != height ||
        before.redrawSeq != gxtkRedrawSeq ||
        !std::equal(before.clear, before.clear + 3, keptFrame.clear)) {
        damage.MarkAll();
    } else {
        MarkChanges();
    }
    drawnRects = damage.Rects();
    const bool whole = drawnRects.size() == 1 && drawnRects[0] == gxtkRect{0, 0, width, height};
    for (const gxtkRect& rect : drawnRects) DrawKept(rect, !whole);
    RestoreDrawState();
    frameDrawn = !drawnRects.empty();
    keptFrame.valid = true;
    keptFrame.redrawSeq = gxtkRedrawSeq;
    std::swap(shownFrame, keptFrame);
    frameMode = FRAME_DIRECT;  // the frame is over: pixels read or written now are direct
}

// Marks the primitives of both frames that an order-preserving pairing of equal primitives
// leaves without a partner. A pixel outside them is covered only by paired primitives, in the
// same order in both frames, so it keeps its value. The pairing takes the common end, then walks
// both frames pairing equal primitives; at a difference it looks up to RESYNC primitives ahead on
// either side for the next pair (a particle that appeared or went out shifts the rest by one),
// else both primitives are marked. Once most of the device is marked, all of it is.
void gxtkGraphics::MarkChanges() {
    std::vector<PrimitiveRef> before, now;
    ListPrimitives(shownFrame, before);
    ListPrimitives(keptFrame, now);
    auto same = [&](size_t i, size_t j) {
        return SamePrimitive(shownFrame, before[i], keptFrame, now[j]);
    };
    auto markBefore = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) MarkPrimitive(damage, shownFrame, before[k]);
    };
    auto markNow = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) MarkPrimitive(damage, keptFrame, now[k]);
    };
    size_t endBefore = before.size(), endNow = now.size();
    while (endBefore > 0 && endNow > 0 && same(endBefore - 1, endNow - 1)) {
        --endBefore;
        --endNow;
    }
    size_t i = 0, j = 0;
    while (i < endBefore && j < endNow && !damage.MostlyMarked()) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        size_t skip = 1;
        bool beforeAhead = false, nowAhead = false;
        for (; skip <= RESYNC; ++skip) {
            beforeAhead = i + skip < endBefore && same(i + skip, j);
            nowAhead = j + skip < endNow && same(i, j + skip);
            if (beforeAhead || nowAhead) break;
        }
        if (beforeAhead) {
            markBefore(i, i + skip);
            i += skip;
        } else if (nowAhead) {
            markNow(j, j + skip);
            j += skip;
        } else {
            markBefore(i, i + 1);
            markNow(j, j + 1);
            ++i;
            ++j;
        }
    }
    if (damage.MostlyMarked()) {
        damage.MarkAll();
        return;
    }
    markBefore(i, endBefore);
    markNow(j, endNow);
}

// Clears `clip` (device pixels) to the kept clear colour and draws the kept primitives that may
// reach it, each batch through the scissor `clip` when `clipped`, within its own scissor if it had
// one.
void gxtkGraphics::DrawKept(const gxtkRect& clip, bool clipped) {
    const int clipBox[4] = {clip.x, height - clip.y - clip.h, clip.w, clip.h};
    ApplyScissor(clipped, clipBox);
    Clear(keptFrame.clear);
    for (const KeptBatch& batch : keptFrame.batches) {
        if (clipped && !Overlaps(batch.box, clip)) continue;
        int box[4];
        if (batch.scissored && clipped) {
            if (!Intersect(batch.scissor, clipBox, box)) continue;
            ApplyScissor(true, box);
        } else {
            ApplyScissor(batch.scissored || clipped, batch.scissored ? batch.scissor : clipBox);
        }
        ApplyBlend(batch.additive);
        int count = GatherPrimitives(keptFrame, batch, clipped ? &clip : nullptr, vertexBuffer);
        if (count > 0) BindAndDraw(batch.surface, batch.kind, count);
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
    shownFrame.valid = false;
}

// Draws what the frame kept so far, whole, and draws directly from here on; the back buffer will
// not show a kept frame, so the next one is drawn whole.
void gxtkGraphics::GoDirect() {
    if (frameMode == FRAME_KEPT) {
        DrawKept(gxtkRect{0, 0, width, height}, false);
        RestoreDrawState();
        frameDrawn = true;
    }
    shownFrame.valid = false;
    frameMode = FRAME_DIRECT;
}
