// The incremental collector: the four object lists, the byte counters, allocation with lazy
// destruction and size-class caches, immediate and queued marking, the sweep with its colour
// flip, the registered roots and the collector step run between the host's calls into the game.
#include "gc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "errors.h"

int gc_markbit = 1;
int gc_new_bytes = 0;
int gc_max_alloced_bytes = 0;
int gc_alloced_bytes = 0;
int gc_marked_bytes = 0;
int gc_free_bytes = 0;
int gc_ext_new_bytes = 0;

namespace {

// [SECTION] Lists: circular, doubly linked through succ/pred, each headed by a sentinel.
// The sentinels start zeroed (static storage); gc_init links them to themselves.
gc_object gc_unmarked_list;
gc_object gc_queued_list;
gc_object gc_marked_list;
gc_object gc_free_list;

gc_object* const ALL_LISTS[] = {&gc_unmarked_list, &gc_queued_list, &gc_marked_list, &gc_free_list};

constexpr int GC_CACHE_CLASSES = GC_CACHE_MAX / 8 + 1;  // index = block size / 8
constexpr int64_t GC_MARK_SCALE = 8388608;              // 2^23, the incremental formula's divisor

#ifdef LUMA_GC_STRESS
bool stress_mode = true;
#else
bool stress_mode = false;
#endif

// A freed small block waiting in gc_cache; the link overlays the block's first word.
struct CachedBlock {
    CachedBlock* next;
};
CachedBlock* gc_cache[GC_CACHE_CLASSES];

// Blocks handed out by gc_object_alloc whose gc_object constructor has not run yet. Nested
// allocations (inside constructor arguments) complete first, so this is a stack.
struct Pending {
    gc_object* block;
    int size;
};

std::vector<Pending>& pending() {
    static std::vector<Pending> stack;
    return stack;
}

bool is_pending(const gc_object* p) {
    return !pending().empty() && pending().back().block == p;
}

struct Root {
    const void* slot;
    gc_root_reader read;
};

std::vector<Root>& roots() {
    static std::vector<Root> all;
    return all;
}

bool list_empty(const gc_object& list) {
    return list.succ == &list;
}

void unlink(gc_object* p) {
    p->pred->succ = p->succ;
    p->succ->pred = p->pred;
}

void append(gc_object& list, gc_object* p) {
    p->pred = list.pred;
    p->succ = &list;
    list.pred->succ = p;
    list.pred = p;
}

// Moves every block of `from` to the end of `to`; `from` is left empty.
void splice_all(gc_object& from, gc_object& to) {
    if (list_empty(from)) return;
    from.succ->pred = to.pred;
    to.pred->succ = from.succ;
    from.pred->succ = &to;
    to.pred = from.pred;
    from.succ = from.pred = &from;
}

bool on_list(const gc_object& list, const void* p) {
    for (const gc_object* q = list.succ; q != &list; q = q->succ)
        if (q == p) return true;
    return false;
}

bool is_white(const gc_object* p) {
    return (p->flags & GC_COLOUR_MASK) == gc_markbit;
}

void ensure_lists() {
    if (!gc_unmarked_list.succ) gc_init();
}

// [SECTION] Blocks
void* take_block(int size, bool zeroed) {
    if (size <= GC_CACHE_MAX && gc_cache[size / 8]) {
        CachedBlock* block = gc_cache[size / 8];
        gc_cache[size / 8] = block->next;
        if (zeroed) std::memset(block, 0, size);
        return block;
    }
    return zeroed ? std::calloc(1, size) : std::malloc(size);
}

void release_block(gc_object* p, int size) {
    if (size <= GC_CACHE_MAX) {
        CachedBlock* block = reinterpret_cast<CachedBlock*>(p);
        block->next = gc_cache[size / 8];
        gc_cache[size / 8] = block;
    } else {
        std::free(p);
    }
}

// Lazy destruction: destroys garbage until `size` bytes of it are gone or none is left.
// Each object's destructor runs, then its block is returned as gc_object_free does.
void destroy_garbage(int size) {
    int floor = std::max(0, gc_free_bytes - size);
    while (gc_free_bytes > floor && !list_empty(gc_free_list)) {
        gc_object* p = gc_free_list.succ;
        int bytes = p->gcSize();
        unlink(p);
        p->~gc_object();
        gc_free_bytes -= bytes;
        release_block(p, bytes);
    }
}

// The header's bytes, read without touching the object: its destructors have run already.
struct HeaderBytes {
    const void* vtable;
    gc_object* succ;
    gc_object* pred;
    int flags;
};
static_assert(sizeof(HeaderBytes) == sizeof(gc_object), "gc_object is its header alone");

// A block returned while still listed (a constructor threw after the header was set): take
// it off its list and out of the live counters, so no list ever links freed storage.
// Returns the block size.
int forget_listed(gc_object* p) {
    HeaderBytes h;
    std::memcpy(&h, static_cast<void*>(p), sizeof h);
    int size = h.flags & ~GC_COLOUR_MASK;
    bool marked = (h.flags & GC_COLOUR_MASK) != gc_markbit && !on_list(gc_queued_list, p);
    h.pred->succ = h.succ;
    h.succ->pred = h.pred;
    gc_alloced_bytes -= size;
    if (marked) gc_marked_bytes -= size;
    return size;
}

void move_to_marked(gc_object* p) {
    unlink(p);
    append(gc_marked_list, p);
    gc_marked_bytes += p->gcSize();
    p->mark();
}

void finish_cycle() {
    __atomic_store_n(&gc_ext_new_bytes, 0, __ATOMIC_SEQ_CST);
    gc_mark_queued(INT_MAX);
    gc_sweep();
    gc_mark();
    gc_new_bytes = 0;
}

// Takes a block of `size` bytes for a new object and lists it as pending.
void* allocate(int size, bool zeroed) {
    ensure_lists();
    size = (size + 7) & ~7;
    gc_new_bytes += size;
    destroy_garbage(size);
    gc_object* p = static_cast<gc_object*>(take_block(size, zeroed));
    if (!p) vx_out_of_memory();
    pending().push_back({p, size});
    gc_alloced_bytes += size;
    gc_max_alloced_bytes = std::max(gc_max_alloced_bytes, gc_alloced_bytes);
    return p;
}

}  // namespace

// [SECTION] Allocation
void gc_init() {
    for (gc_object* list : ALL_LISTS) list->succ = list->pred = list;
    gc_alloced_bytes = gc_marked_bytes = gc_free_bytes = 0;
}

void* gc_object_alloc(int size) {
    return allocate(size, false);
}

void* gc_object_alloc_zeroed(int size) {
    return allocate(size, true);
}

// The header is written here rather than in gc_object_alloc: value-initialisation (new T()
// of a class without a user-provided constructor) zeroes the whole object, header included,
// before this constructor runs. An object outside a fresh collector block (a list sentinel,
// an empty array representation, a local or static object) is permanent: never marked,
// listed or freed. Its links are left alone.
gc_object::gc_object() {
    if (!is_pending(this)) {
        flags = GC_PERMANENT;
        return;
    }
    flags = pending().back().size | gc_markbit;
    pending().pop_back();
    append(gc_unmarked_list, this);
}

void gc_object_free(gc_object* p) {
    int size;
    if (is_pending(p)) {  // the constructor never started (its arguments threw)
        size = pending().back().size;
        pending().pop_back();
        gc_alloced_bytes -= size;
    } else {
        size = forget_listed(p);
    }
    release_block(p, size);
}

void gc_ext_malloced(int bytes) {
    __atomic_add_fetch(&gc_ext_new_bytes, bytes, __ATOMIC_SEQ_CST);
}

void* gc_object::operator new(size_t size) {
    return gc_object_alloc(static_cast<int>(size));
}

void gc_object::operator delete(void* p) {
    gc_object_free(static_cast<gc_object*>(p));
}

// [SECTION] Marking
void gc_mark(gc_object* p) {
    if (!p || !is_white(p)) return;
    p->flags ^= 1;
    move_to_marked(p);
}

void gc_mark_q(gc_object* p) {
    if (!p || !is_white(p)) return;
    p->flags ^= 1;
    unlink(p);
    append(gc_queued_list, p);
}

void gc_add_root(const void* slot, gc_root_reader read) {
    roots().push_back({slot, read});
}

void gc_mark() {
    for (const Root& root : roots()) gc_mark_q(root.read(root.slot));
}

void gc_mark_queued(int limit) {
    while (gc_marked_bytes < limit && !list_empty(gc_queued_list))
        move_to_marked(gc_queued_list.succ);
}

// [SECTION] Sweep and the collector step
void gc_sweep() {
    if (gc_marked_bytes != gc_alloced_bytes) {
        splice_all(gc_unmarked_list, gc_free_list);
        gc_free_bytes += gc_alloced_bytes - gc_marked_bytes;
    }
    splice_all(gc_marked_list, gc_unmarked_list);
    gc_alloced_bytes = gc_marked_bytes;
    gc_marked_bytes = 0;
    gc_markbit ^= 1;
}

void gc_collect_step(gc_object* delegate) {
    ensure_lists();
    gc_mark(delegate);
    int64_t pending = int64_t{gc_new_bytes} + __atomic_load_n(&gc_ext_new_bytes, __ATOMIC_SEQ_CST);
    if (stress_mode) {
        // Finish the cycle, then blacken everything reachable at once: until the next step any
        // reference stored without the write barrier leaves its object white, and the next
        // step frees it.
        finish_cycle();
        gc_mark_queued(INT_MAX);
        return;
    }
    if (pending > GC_CYCLE_BYTES) {
        finish_cycle();
        return;
    }
    int64_t n = gc_new_bytes;
    int64_t a = gc_alloced_bytes;
    int64_t target = n + (n * (a - n)) / GC_MARK_SCALE;
    gc_mark_queued(static_cast<int>(std::min<int64_t>(target, INT_MAX)));
}

// [SECTION] Introspection
bool gc_is_live(const void* p) {
    if (!p || !gc_unmarked_list.succ) return false;
    return on_list(gc_unmarked_list, p) || on_list(gc_queued_list, p) || on_list(gc_marked_list, p);
}

int gc_list_count(int which) {
    ensure_lists();
    const gc_object& list = *ALL_LISTS[which];
    int count = 0;
    for (const gc_object* q = list.succ; q != &list; q = q->succ) ++count;
    return count;
}

void gc_destroy_garbage() {
    destroy_garbage(gc_free_bytes);
}

void gc_set_stress(bool on) {
    stress_mode = on;
}

bool gc_stress() {
    return stress_mode;
}
