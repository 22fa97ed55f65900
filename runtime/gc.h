// Collectable objects and the incremental mark-and-sweep collector with a colour flip.
// Four circular lists (unmarked, queued, marked, free), size-class caches up to 56 bytes,
// lazy destruction paid by allocation, and the write barrier gc_assign.
//
// The collector never scans stacks: it runs only between the host's calls into the game
// (VxGame::gc_collect), so every live object must be reachable from a registered root.
#pragma once

#include <cstddef>

class String;

// Colour bits of gc_object::flags; the block size (a multiple of 8) sits in bits 3 and up.
constexpr int GC_COLOUR_MASK = 3;
constexpr int GC_PERMANENT = 3;          // never marked, listed or freed (empty array reps)
constexpr int GC_CACHE_MAX = 56;         // largest block size recycled through gc_cache
constexpr int GC_CYCLE_BYTES = 8388608;  // a full cycle finishes after this many new bytes

// The header of every collectable block. succ, pred and flags belong to the collector: the
// constructor of a block fresh from gc_object_alloc sets them and appends it to the unmarked
// list; derived classes never touch them.
struct gc_object {
    gc_object* succ;
    gc_object* pred;
    int flags;

    gc_object();
    virtual ~gc_object() {}
    virtual void mark() {}

    // Storage always comes from the collector; delete returns it (gc_object_free).
    static void* operator new(size_t size);
    static void operator delete(void* p);
    // Placement form for blocks sized beyond the class (array representations).
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}

    int gcSize() const { return flags & ~GC_COLOUR_MASK; }
};

// [SECTION] Collector state (globals named as the collector's design names them)
extern int gc_markbit;
extern int gc_new_bytes;
extern int gc_max_alloced_bytes;
extern int gc_alloced_bytes;
extern int gc_marked_bytes;
extern int gc_free_bytes;
extern int gc_ext_new_bytes;  // changed with atomic additions only

// [SECTION] Allocation
void* gc_object_alloc(int size);
// As gc_object_alloc, with every byte of the block 0. A large block comes straight from the
// system's zero pages, so the parts of it that are never written cost no memory.
void* gc_object_alloc_zeroed(int size);
void gc_object_free(gc_object* p);
void gc_ext_malloced(int bytes);

// [SECTION] Marking (null and permanent blocks are ignored)
void gc_mark(gc_object* p);      // immediate: white -> marked list, then p->mark()
void gc_mark_q(gc_object* p);    // queue: white -> queued list (grey)
void gc_mark();                  // queue-mark every registered root
void gc_mark_queued(int limit);  // mark grey objects until gc_marked_bytes reaches limit
void gc_sweep();                 // only after gc_mark_queued has emptied the queued list
void gc_init();                  // make the four lists empty; before any allocation

// One collector step, run by the host after every call into the game: immediately mark the
// delegate, then finish the cycle once 8 MiB (own and external) have been allocated since the
// last one, else mark incrementally in proportion to the allocation. In stress mode every step
// finishes a cycle and leaves every reachable object black, so a reference stored without
// gc_assign loses its object at the next step.
void gc_collect_step(gc_object* delegate);

// Roots: the address of every global that holds a collectable reference is registered once,
// with a reader that turns the global's current value into the block to mark.
typedef gc_object* (*gc_root_reader)(const void* slot);
void gc_add_root(const void* slot, gc_root_reader read);
template <class T>
void gc_add_root(T*& global) {
    gc_add_root(&global,
                [](const void* slot) -> gc_object* { return *static_cast<T* const*>(slot); });
}

// Write barrier: every store of a reference into a field, array element or global.
template <class T, class U>
inline void gc_assign(T*& dst, U* src) {
    if (src) gc_mark_q(src);
    dst = src;
}

// Introspection for tests and the debugger.
bool gc_is_live(const void* p);  // a block on the unmarked, queued or marked list
int gc_list_count(int which);    // number of blocks on a list, see GC_LIST_*
constexpr int GC_LIST_UNMARKED = 0;
constexpr int GC_LIST_QUEUED = 1;
constexpr int GC_LIST_MARKED = 2;
constexpr int GC_LIST_FREE = 3;
void gc_destroy_garbage();    // destroy everything on the free list now, not lazily
void gc_set_stress(bool on);  // stress mode on or off (default: the LUMA_GC_STRESS build option)
bool gc_stress();
