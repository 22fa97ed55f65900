// Object (root of every collectable class), ThrowableObject (the runtime error type) and
// Array<T>: a value handle to a fixed-length collectable block, one shared empty
// representation per element type.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "gc.h"
#include "vstring.h"

class Object : public gc_object {
public:
    virtual bool Equals(Object* other) { return other == this; }
    virtual int Compare(Object* other);  // difference of the two addresses
    virtual String debug();              // "+Object\n"
};

class ThrowableObject : public Object {};

// The element index an array access uses. Checked builds (sanitizers, collector stress, fuzzing)
// stop at the first index outside the array: one line on standard error naming the index and the
// length, then abort. Other builds check nothing.
#ifdef LUMA_CHECKED_INDEX
[[noreturn]] void vx_array_IndexFault(int index, int length);
inline int vx_array_Index(int index, int length) {
    if (index < 0 || index >= length) vx_array_IndexFault(index, length);
    return index;
}
#else
inline int vx_array_Index(int index, int) {
    return index;
}
#endif

template <class T>
class Array {
public:
    // Header and length followed by `length` elements; total rounded up to 8 by the collector.
    struct Rep : gc_object {
        int length;

        explicit Rep(int n) : length(n) {}
        ~Rep() override {
            if constexpr (std::is_same_v<T, String>) t_destroy(length, data());
        }
        void mark() override {
            if constexpr (std::is_pointer_v<T>) {
                for (int i = 0; i < length; ++i)
                    if (data()[i]) gc_mark(data()[i]);
            }
        }
        T* data() { return reinterpret_cast<T*>(this + 1); }

        // Numbers and pointers start as all-zero bytes, which a zeroed block already holds
        // without writing (so a large array's untouched pages take no memory).
        static Rep* create(int n) {
            const int size = static_cast<int>(sizeof(Rep) + sizeof(T) * n);
            if constexpr (std::is_arithmetic_v<T> || std::is_pointer_v<T>) {
                return new (gc_object_alloc_zeroed(size)) Rep(n);
            } else {
                Rep* rep = new (gc_object_alloc(size)) Rep(n);
                if constexpr (std::is_same_v<T, String>) {
                    t_create(n, rep->data());
                } else {
                    for (int i = 0; i < n; ++i) rep->data()[i] = T();
                }
                return rep;
            }
        }
    };
    static_assert(sizeof(Rep) % alignof(T) == 0, "elements must follow the header aligned");

    // Shared empty representation: colour 3, never listed or freed.
    static Rep* emptyRep() {
        static Rep* rep = [] {
            static typename std::aligned_storage<sizeof(Rep), alignof(Rep)>::type storage;
            Rep* r = new (&storage) Rep(0);
            r->succ = r->pred = nullptr;
            r->flags = GC_PERMANENT;
            return r;
        }();
        return rep;
    }

    Array() : rep(emptyRep()) {}
    explicit Array(int n) : rep(n > 0 ? Rep::create(n) : emptyRep()) {}
    Array(const T* src, int n) : Array(n) {
        for (int i = 0; i < n; ++i) rep->data()[i] = src[i];
    }

    int Length() const { return rep->length; }
    T& operator[](int i) const { return rep->data()[vx_array_Index(i, rep->length)]; }
    T* Data() const { return rep->data(); }
    bool SharesRep(const Array& other) const { return rep == other.rep; }

    Rep* rep;
};

// Write barrier for array handles held in fields and globals.
template <class T>
inline void gc_assign(Array<T>& dst, const Array<T>& src) {
    gc_mark_q(src.rep);
    dst.rep = src.rep;
}

// Stores one element or field of any kind: references through the write barrier, values plainly.
template <class T>
inline void gc_store(T& dst, const T& src) {
    if constexpr (std::is_pointer_v<T>) {
        gc_assign(dst, src);
    } else {
        dst = src;
    }
}
template <class T>
inline void gc_store(Array<T>& dst, const Array<T>& src) {
    gc_assign(dst, src);
}

// Immediate and queued marking of array handles (no-ops for the permanent empty rep).
template <class T>
inline void gc_mark(const Array<T>& a) {
    gc_mark(a.rep);
}
template <class T>
inline void gc_mark_q(const Array<T>& a) {
    gc_mark_q(a.rep);
}

template <class T>
inline void gc_add_root(Array<T>& global) {
    gc_add_root(&global, [](const void* slot) -> gc_object* {
        return static_cast<const Array<T>*>(slot)->rep;
    });
}

// Sets `bytes` bytes at `data` to 0. The whole pages of a large range are handed back to the
// system rather than written: they read as zeros and take no memory until written again.
void vx_zero_bytes(void* data, size_t bytes);

// Sets every element of a number array to 0 (see vx_zero_bytes).
template <class T>
inline void vx_zero_array(const Array<T>& a) {
    static_assert(std::is_arithmetic_v<T>, "only number arrays are zeroed bytewise");
    vx_zero_bytes(a.Data(), sizeof(T) * static_cast<size_t>(a.Length()));
}
