// gxtkFrameKeeper: keeping a frame's batches as data, pairing its primitives with the shown
// frame's, and turning what changed into rectangles to draw.
#include "graphics/frame_keeper.h"

#include <algorithm>
#include <cstring>

#include "graphics/device.h"

namespace {

// Pixels around a primitive's vertices that it may still touch: a line or point covers pixels
// whose centres lie up to a pixel from it, a triangle those whose centres lie inside it.
constexpr float REACH = 1.5f;

// Primitives looked ahead on either side for the next equal pair (see MarkChanges).
constexpr size_t RESYNC = 8;

using Frame = gxtkFrameKeeper::Frame;
using Batch = gxtkFrameKeeper::Batch;

// One primitive of a kept frame: `kind` vertices of batch `batch` from vertex `vertex` on.
struct PrimitiveRef {
    int batch;
    int vertex;
};

bool operator==(const gxtkFrameSetup& p, const gxtkFrameSetup& q) {
    return p.width == q.width && p.height == q.height && p.context == q.context &&
           std::equal(p.clear, p.clear + 3, q.clear);
}

// Keep normalises the scissor box of unscissored batches, so every field compares.
bool operator==(const gxtkBatchState& p, const gxtkBatchState& q) {
    return p.kind == q.kind && p.surface == q.surface && p.textureVersion == q.textureVersion &&
           p.additive == q.additive && p.scissored == q.scissored &&
           std::equal(p.scissor, p.scissor + 4, q.scissor);
}

// An empty run is equal (the pointers of empty frames may be null, which memcmp may not get).
bool SameVertices(const gxtkVertex* p, const gxtkVertex* q, size_t n) {
    return n == 0 || std::memcmp(p, q, sizeof(gxtkVertex) * n) == 0;
}

// The same batches with the same vertices: the cheap answer for a frame at rest.
bool SameFrame(const Frame& f, const Frame& g) {
    if (f.batches.size() != g.batches.size() || f.vertices.size() != g.vertices.size())
        return false;
    for (size_t b = 0; b < f.batches.size(); ++b) {
        if (!(f.batches[b].state == g.batches[b].state) || f.batches[b].count != g.batches[b].count)
            return false;
    }
    return SameVertices(f.vertices.data(), g.vertices.data(), f.vertices.size());
}

void ListPrimitives(const Frame& frame, std::vector<PrimitiveRef>& out) {
    out.clear();
    for (int b = 0; b < static_cast<int>(frame.batches.size()); ++b) {
        const Batch& batch = frame.batches[b];
        const int kind = batch.state.kind;
        for (int v = 0; v < batch.count; v += kind) out.push_back({b, batch.first + v});
    }
}

bool SamePrimitive(const Frame& f, PrimitiveRef p, const Frame& g, PrimitiveRef q) {
    const gxtkBatchState& state = f.batches[p.batch].state;
    return state == g.batches[q.batch].state &&
           SameVertices(&f.vertices[p.vertex], &g.vertices[q.vertex], state.kind);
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

void MarkPrimitive(gxtkDamageGrid& damage, const Frame& frame, PrimitiveRef p) {
    const int kind = frame.batches[p.batch].state.kind;
    const gxtkVertex* v = &frame.vertices[p.vertex];
    if (kind == gxtkGraphics::BATCH_LINES) {
        damage.MarkSegment(v[0].x, v[0].y, v[1].x, v[1].y, REACH);
        return;
    }
    float box[4];
    Reach(v, kind, box);
    damage.MarkBox(box[0], box[1], box[2], box[3], 0);
}

}  // namespace

// [SECTION] Keeping

void gxtkFrameKeeper::Start(const gxtkFrameSetup& setup) {
    kept_.setup = setup;
    kept_.vertices.clear();
    kept_.batches.clear();
}

void gxtkFrameKeeper::Keep(const gxtkBatchState& state, const gxtkVertex* vertices, int count) {
    Batch batch;
    batch.state = state;
    if (!state.scissored) std::fill(batch.state.scissor, batch.state.scissor + 4, 0);
    batch.first = static_cast<int>(kept_.vertices.size());
    batch.count = count;
    Reach(vertices, count, batch.box);
    kept_.vertices.insert(kept_.vertices.end(), vertices, vertices + count);
    if (!state.surface) {
        for (auto v = kept_.vertices.begin() + batch.first; v != kept_.vertices.end(); ++v)
            v->u = v->v = 0;
    }
    kept_.batches.push_back(batch);
}

// [SECTION] Deciding

const std::vector<gxtkRect>& gxtkFrameKeeper::Finish(bool partial) {
    const gxtkFrameSetup& setup = kept_.setup;
    const gxtkRect device{0, 0, setup.width, setup.height};
    const bool sameSetup = shownValid_ && shown_.setup == setup;
    rects_.clear();
    if (sameSetup && SameFrame(shown_, kept_)) {
        // the window shows this frame already: nothing to draw
    } else if (!sameSetup || !partial) {
        rects_.push_back(device);
    } else {
        damage_.Reset(setup.width, setup.height);
        MarkChanges();
        rects_ = damage_.Rects();
    }
    drawsWhole_ = rects_.size() == 1 && rects_[0] == device;
    std::swap(shown_, kept_);
    shownValid_ = true;
    return rects_;
}

void gxtkFrameKeeper::Abandon() {
    std::swap(shown_, kept_);
    shownValid_ = false;
}

// Marks the primitives of both frames that an order-preserving pairing of equal primitives
// leaves without a partner. A pixel outside them is covered only by paired primitives, in the
// same order in both frames, so it keeps its value. The pairing takes the common end, then walks
// both frames pairing equal primitives; at a difference it looks up to RESYNC primitives ahead on
// either side for the next pair (a particle that appeared or went out shifts the rest by one),
// else both primitives are marked. Once most of the device is marked, all of it is.
void gxtkFrameKeeper::MarkChanges() {
    std::vector<PrimitiveRef> before, now;
    ListPrimitives(shown_, before);
    ListPrimitives(kept_, now);
    auto same = [&](size_t i, size_t j) { return SamePrimitive(shown_, before[i], kept_, now[j]); };
    auto markBefore = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) MarkPrimitive(damage_, shown_, before[k]);
    };
    auto markNow = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) MarkPrimitive(damage_, kept_, now[k]);
    };
    size_t endBefore = before.size(), endNow = now.size();
    while (endBefore > 0 && endNow > 0 && same(endBefore - 1, endNow - 1)) {
        --endBefore;
        --endNow;
    }
    size_t i = 0, j = 0;
    while (i < endBefore && j < endNow && !damage_.MostlyMarked()) {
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
    if (damage_.MostlyMarked()) {
        damage_.MarkAll();
        return;
    }
    markBefore(i, endBefore);
    markNow(j, endNow);
}

// [SECTION] Drawing what was kept

bool gxtkFrameKeeper::Reaches(const Batch& batch, const gxtkRect& clip) {
    return Overlaps(batch.box, clip);
}

int gxtkFrameKeeper::Gather(const Batch& batch, const gxtkRect* clip, gxtkVertex* out) const {
    const gxtkVertex* first = &shown_.vertices[batch.first];
    if (!clip) {
        std::copy(first, first + batch.count, out);
        return batch.count;
    }
    const int kind = batch.state.kind;
    int copied = 0;
    for (int v = 0; v < batch.count; v += kind) {
        float box[4];
        Reach(first + v, kind, box);
        if (!Overlaps(box, *clip)) continue;
        std::copy(first + v, first + v + kind, out + copied);
        copied += kind;
    }
    return copied;
}

void gxtkFrameKeeper::Mark() const {
    for (const Frame* frame : {&shown_, &kept_}) {
        for (const Batch& batch : frame->batches) {
            if (batch.state.surface) gc_mark(batch.state.surface);
        }
    }
}
