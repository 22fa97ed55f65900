// Collector, objects and arrays: random object graphs built through the write barrier checked
// against reachability computed here, the barrier on black objects, lazy destruction, the
// size-class cache, external bytes, shared empty arrays and element lifetimes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "runtime/runtime.h"

namespace {

std::vector<int> g_destroyed;  // times each node id was destroyed

int NewId() {
    g_destroyed.push_back(0);
    return static_cast<int>(g_destroyed.size()) - 1;
}

// A collectable node with every kind of reference field.
struct Node : Object {
    int id = NewId();
    Node* left = nullptr;
    Node* right = nullptr;
    Array<Node*> refs;
    Array<String> names;

    ~Node() override { EXPECT_EQ(++g_destroyed[id], 1) << "node destroyed twice: " << id; }
    void mark() override {
        Object::mark();
        gc_mark(left);
        gc_mark(right);
        gc_mark(refs);
        gc_mark(names);
    }
};

struct Obj40 : Object {
    double payload = 0;
};

constexpr int ROOT_SLOTS = 4;
Node* g_roots[ROOT_SLOTS];
Array<Node*> g_rootArray;

void RegisterRoots() {
    static bool registered = [] {
        for (Node*& slot : g_roots) gc_add_root(slot);
        gc_add_root(g_rootArray);
        return true;
    }();
    (void)registered;
}

// Finishes a cycle whatever the mode, as a loading screen's decoded bytes would.
void FullCycle(gc_object* delegate = nullptr) {
    gc_ext_malloced(GC_CYCLE_BYTES + 1);
    gc_collect_step(delegate);
}

// Every node reachable from the roots and the delegate.
std::set<Node*> Reachable(Node* delegate) {
    std::vector<Node*> todo(g_roots, g_roots + ROOT_SLOTS);
    todo.insert(todo.end(), g_rootArray.Data(), g_rootArray.Data() + g_rootArray.Length());
    todo.push_back(delegate);
    std::set<Node*> seen;
    while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second) continue;
        todo.push_back(n->left);
        todo.push_back(n->right);
        todo.insert(todo.end(), n->refs.Data(), n->refs.Data() + n->refs.Length());
    }
    return seen;
}

// Each test starts with empty roots and no garbage left from earlier tests.
class Collector : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRoots();
        Clear();
        defaultStress_ = gc_stress();
    }
    void TearDown() override {
        gc_set_stress(defaultStress_);
        Clear();
    }
    static void Clear() {
        for (Node*& slot : g_roots) slot = nullptr;
        g_rootArray = Array<Node*>();
        FullCycle();
        FullCycle();
        gc_destroy_garbage();
    }
    bool defaultStress_ = false;
};

// [SECTION] Random graphs
class RandomGraph : public Collector, public ::testing::WithParamInterface<bool> {
protected:
    Node* Pick() { return pool_.empty() ? nullptr : pool_[rng_() % pool_.size()]; }
    Node* PickOrNull() { return rng_() % 5 == 0 ? nullptr : Pick(); }

    // Stores `n` somewhere: a root, a field or an element of a node, or the root array.
    void StoreSomewhere(Node* n) {
        Node* p = Pick();
        switch (rng_() % 5) {
            case 0:
                gc_assign(g_roots[rng_() % ROOT_SLOTS], n);
                break;
            case 1:
                if (p) gc_assign(p->left, n);
                break;
            case 2:
                if (p) gc_assign(p->right, n);
                break;
            case 3:
                if (p && p->refs.Length()) gc_assign(p->refs[rng_() % p->refs.Length()], n);
                break;
            default:
                if (g_rootArray.Length()) gc_assign(g_rootArray[rng_() % g_rootArray.Length()], n);
        }
    }

    Array<Node*> NewRefArray() {
        Array<Node*> a(static_cast<int>(rng_() % 6));
        for (int i = 0; i < a.Length(); ++i) gc_assign(a[i], PickOrNull());
        return a;
    }

    void RandomOperation() {
        Node* p = Pick();
        switch (rng_() % 7) {
            case 0:
            case 1:
                pool_.push_back(new Node());
                StoreSomewhere(pool_.back());
                break;
            case 2:
                StoreSomewhere(PickOrNull());
                break;
            case 3:
                if (p) gc_assign(p->refs, NewRefArray());
                break;
            case 4:
                if (p) gc_assign(p->names, String("a,b,c,d").Slice(0, rng_() % 8).Split(","));
                break;
            case 5:
                if (rng_() % 8 == 0) gc_assign(g_rootArray, NewRefArray());
                break;
            default:
                pool_.push_back(new Node());  // garbage unless linked later in this step
        }
    }

    std::mt19937 rng_{20261215};
    std::vector<Node*> pool_;  // nodes safe to touch until the next collector step
};

TEST_P(RandomGraph, ReachableSurvivesAndGarbageIsDestroyedOnce) {
    gc_set_stress(GetParam());
    const int firstId = static_cast<int>(g_destroyed.size());
    Node* delegate = new Node();
    for (int step = 0; step < 400; ++step) {
        for (int op = 0; op < 25; ++op) RandomOperation();
        if (step % 40 == 39) gc_ext_malloced(GC_CYCLE_BYTES);
        gc_collect_step(delegate);
        if (step % 2) gc_destroy_garbage();
        std::set<Node*> live = Reachable(delegate);
        pool_.assign(live.begin(), live.end());
        std::sort(pool_.begin(), pool_.end(), [](Node* a, Node* b) { return a->id < b->id; });
        for (Node* n : pool_) ASSERT_EQ(g_destroyed[n->id], 0) << "reachable node destroyed";
    }
    FullCycle(delegate);
    FullCycle(delegate);
    gc_destroy_garbage();

    std::set<int> liveIds;
    for (Node* n : Reachable(delegate)) liveIds.insert(n->id);
    int garbage = 0;
    for (int id = firstId; id < static_cast<int>(g_destroyed.size()); ++id) {
        bool live = liveIds.count(id) > 0;
        ASSERT_EQ(g_destroyed[id], live ? 0 : 1) << "node " << id;
        garbage += !live;
    }
    EXPECT_GT(garbage, 1000);
    EXPECT_GT(liveIds.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(IncrementalAndStress, RandomGraph, ::testing::Values(false, true));

// [SECTION] Barrier, destruction and caches
TEST_F(Collector, StoreIntoBlackObjectKeepsTheNewObject) {
    gc_set_stress(false);
    Node* a = new Node();
    gc_assign(g_roots[0], a);
    gc_mark_queued(GC_CYCLE_BYTES);  // a is black now
    ASSERT_NE(a->flags & GC_COLOUR_MASK, gc_markbit);

    Node* kept = new Node();
    Node* lost = new Node();
    const int lostId = lost->id;
    gc_assign(a->left, kept);
    a->right = lost;  // no barrier: the collector cannot see this store
    FullCycle();
    gc_destroy_garbage();
    EXPECT_EQ(g_destroyed[kept->id], 0);
    EXPECT_EQ(g_destroyed[lostId], 1);
    a->right = nullptr;
}

// A step marks queued objects until the bytes marked reach a target that grows with the bytes
// allocated since the last cycle; then it stops, leaving the rest grey for later steps.
TEST_F(Collector, IncrementalStepsMarkInProportionToAllocation) {
    gc_set_stress(false);
    for (int slot = 0; slot < 2; ++slot) {
        Node* root = new Node();
        gc_assign(root->refs, Array<Node*>(50));
        for (int i = 0; i < 50; ++i) gc_assign(root->refs[i], new Node());
        gc_assign(g_roots[slot], root);
    }
    FullCycle();  // both roots are queued for the new cycle
    ASSERT_EQ(gc_list_count(GC_LIST_QUEUED), 2);

    new Node();  // a little allocation: the first root's graph is enough
    gc_collect_step(nullptr);
    EXPECT_EQ(gc_list_count(GC_LIST_QUEUED), 1);
    EXPECT_TRUE(gc_marked_bytes >= gc_new_bytes && gc_marked_bytes < gc_alloced_bytes);
    gc_collect_step(nullptr);
    EXPECT_EQ(gc_list_count(GC_LIST_QUEUED), 1);

    Array<int> more(20000);  // more allocation: the step marks the rest
    gc_collect_step(nullptr);
    EXPECT_EQ(gc_list_count(GC_LIST_QUEUED), 0);
}

TEST_F(Collector, AllocationDestroysAtLeastItsOwnSizeOfGarbage) {
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i) ids.push_back((new Node())->id);
    FullCycle();
    const int nodeSize = static_cast<int>(sizeof(Node));
    ASSERT_EQ(gc_free_bytes, 20 * nodeSize);

    auto destroyed = [&] {
        int n = 0;
        for (int id : ids) n += g_destroyed[id];
        return n;
    };
    const struct {
        int arrayLength;  // an Array<int> block is 32 + 4 * length bytes
        int nodesDestroyed;
    } cases[] = {{1, 1}, {(3 * nodeSize - 32) / 4, 4}, {10000, 20}};
    for (const auto& c : cases) {
        int freeBefore = gc_free_bytes;
        Array<int> block(c.arrayLength);
        EXPECT_GE(freeBefore - gc_free_bytes, std::min(freeBefore, block.rep->gcSize()));
        EXPECT_EQ(destroyed(), c.nodesDestroyed) << c.arrayLength;
    }
    EXPECT_EQ(gc_free_bytes, 0);
    EXPECT_EQ(gc_list_count(GC_LIST_FREE), 0);
}

TEST_F(Collector, FreedSmallBlockIsReusedBySameSize) {
    static_assert(sizeof(Obj40) == 40, "a 40-byte size class");
    Obj40* first = new Obj40();
    FullCycle();
    ASSERT_EQ(gc_list_count(GC_LIST_FREE), 1);
    Obj40* second = new Obj40();
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(second->gcSize(), 40);
    EXPECT_EQ(second->flags & GC_COLOUR_MASK, gc_markbit);
}

TEST_F(Collector, ExternalBytesCountTowardsTheCycle) {
    gc_set_stress(false);
    new Node();  // garbage
    const int markbit = gc_markbit;
    gc_ext_malloced(GC_CYCLE_BYTES - 4096);
    gc_collect_step(nullptr);
    EXPECT_EQ(gc_markbit, markbit);
    EXPECT_EQ(gc_list_count(GC_LIST_FREE), 0);

    gc_ext_malloced(8192);
    gc_collect_step(nullptr);
    EXPECT_NE(gc_markbit, markbit);
    EXPECT_EQ(gc_ext_new_bytes, 0);
    EXPECT_EQ(gc_new_bytes, 0);
    EXPECT_EQ(gc_list_count(GC_LIST_FREE), 1);
}

// Stress mode finishes a cycle at every step and leaves every reachable object black, so a
// store without the barrier loses its object at the very next step.
TEST_F(Collector, StressModeExposesAMissingBarrierAtTheNextStep) {
#ifdef LUMA_GC_STRESS
    EXPECT_TRUE(defaultStress_);  // the build option sets the default
#else
    EXPECT_FALSE(defaultStress_);
#endif
    gc_set_stress(true);
    Node* a = new Node();
    gc_assign(g_roots[0], a);
    new Node();  // garbage
    const int markbit = gc_markbit;
    gc_collect_step(nullptr);
    EXPECT_NE(gc_markbit, markbit);
    EXPECT_EQ(gc_list_count(GC_LIST_FREE), 1);
    EXPECT_NE(a->flags & GC_COLOUR_MASK, gc_markbit);  // black until the next step

    Node* kept = new Node();
    Node* lost = new Node();
    const int lostId = lost->id;
    gc_assign(a->left, kept);
    a->right = lost;  // no barrier
    gc_collect_step(nullptr);
    gc_destroy_garbage();
    EXPECT_EQ(gc_markbit, markbit);
    EXPECT_EQ(g_destroyed[kept->id], 0);
    EXPECT_EQ(g_destroyed[lostId], 1);
    a->right = nullptr;
}

// A constructor that throws, or whose arguments throw, hands its block back unlisted.
struct ThrowsInBody : Object {
    ThrowsInBody() { throw 7; }
};
struct TakesArgument : Object {
    explicit TakesArgument(int) {}
};
int ThrowingArgument() {
    throw 7;
}

TEST_F(Collector, FailedConstructionLeavesNoListedBlock) {
    const int alloced = gc_alloced_bytes;
    const int listed = gc_list_count(GC_LIST_UNMARKED);
    EXPECT_THROW((void)new ThrowsInBody(), int);
    EXPECT_THROW((void)new TakesArgument(ThrowingArgument()), int);
    EXPECT_EQ(gc_alloced_bytes, alloced);
    EXPECT_EQ(gc_list_count(GC_LIST_UNMARKED), listed);
    Object* next = new Object();  // the collector still hands out and lists blocks normally
    EXPECT_TRUE(gc_is_live(next));
    FullCycle();
    FullCycle();
    gc_destroy_garbage();
    EXPECT_EQ(gc_free_bytes, 0);
    EXPECT_FALSE(gc_is_live(next));
}

TEST_F(Collector, ValueInitialisedObjectsKeepTheirHeader) {
    struct Plain : Object {
        int value;  // no constructor: new Plain() zeroes the whole object first
    };
    Plain* p = new Plain();
    EXPECT_EQ(p->value, 0);
    EXPECT_EQ(p->gcSize(), static_cast<int>(sizeof(Plain)));
    EXPECT_EQ(p->flags & GC_COLOUR_MASK, gc_markbit);
    EXPECT_TRUE(gc_is_live(p));
}

TEST_F(Collector, ObjectsOutsideCollectorBlocksArePermanent) {
    Node local;  // never allocated by the collector
    Node* holder = new Node();
    gc_assign(g_roots[0], holder);
    gc_assign(holder->left, &local);
    EXPECT_EQ(local.flags & GC_COLOUR_MASK, GC_PERMANENT);
    EXPECT_FALSE(gc_is_live(&local));
    FullCycle();
    FullCycle();
    gc_destroy_garbage();
    EXPECT_EQ(g_destroyed[local.id], 0);
    EXPECT_FALSE(gc_is_live(&local));
    holder->left = nullptr;
}

// [SECTION] Objects and arrays
TEST_F(Collector, EmptyArraysAreSharedAndNeverListed) {
    int counts[4];
    for (int list = 0; list < 4; ++list) counts[list] = gc_list_count(list);
    Array<int> a(0), b;
    Array<Node*> refs(0);
    EXPECT_TRUE(a.SharesRep(b));
    EXPECT_EQ(a.rep->flags & GC_COLOUR_MASK, GC_PERMANENT);
    EXPECT_FALSE(gc_is_live(a.rep));

    gc_assign(g_rootArray, refs);
    gc_mark(a);
    FullCycle();
    FullCycle();
    gc_destroy_garbage();
    for (int list = 0; list < 4; ++list) EXPECT_EQ(gc_list_count(list), counts[list]) << list;
    EXPECT_EQ(refs.rep->flags & GC_COLOUR_MASK, GC_PERMANENT);
    EXPECT_TRUE(Array<Node*>().SharesRep(refs));
    EXPECT_EQ(refs.Length(), 0);
}

TEST_F(Collector, NewArraysHoldZeroNullOrEmpty) {
    Array<int> ints(3);
    Array<float> floats(3);
    Array<bool> bools(5);
    Array<Node*> refs(3);
    Array<String> strings(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ints[i], 0);
        EXPECT_EQ(floats[i], 0.0f);
        EXPECT_EQ(refs[i], nullptr);
        EXPECT_TRUE(strings[i].SharesRep(String()));
    }
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(bools[i]);
    EXPECT_EQ(bools.rep->gcSize(), 40);  // 32-byte header and length, five 1-byte bools, to 8
}

#ifdef LUMA_CHECKED_INDEX
// Checked builds stop at the first index outside an array, naming it and the length; the last
// element and the first are still reachable.
TEST_F(Collector, StrayArrayIndexStopsACheckedBuild) {
    Array<int> three(3);
    three[0] = 1;
    three[2] = 3;
    EXPECT_EQ(4, three[0] + three[2]);
    EXPECT_DEATH(three[3] = 7, "Array index out of range: index 3, length 3");
    EXPECT_DEATH(three[-1] = 7, "index -1, length 3");
    EXPECT_DEATH((void)Array<float>()[0], "index 0, length 0");
}
#endif

// Number arrays skip element initialisation because their blocks come zeroed; a cached block
// that held another array's values must be wiped all the same.
TEST_F(Collector, ArrayInAReusedBlockStillHoldsZeros) {
    {
        Array<int> dirty(4);
        for (int i = 0; i < 4; ++i) dirty[i] = -1;
    }
    FullCycle();
    ASSERT_EQ(gc_list_count(GC_LIST_FREE), 1);
    Array<int> fresh(4);
    EXPECT_EQ(gc_list_count(GC_LIST_FREE), 0);  // the freed block was taken again
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fresh[i], 0) << i;
}

// Large arrays give their whole pages back instead of writing them; every element, on a page
// edge or in the partial pages at either end, must read 0 afterwards, and the array stays usable.
TEST_F(Collector, ZeroedArraysReadZeroEverywhere) {
    for (int length : {3, 60000, 1000000}) {
        SCOPED_TRACE(length);
        Array<float> a(length);
        for (int i = 0; i < length; ++i) a[i] = 1.5f;
        vx_zero_array(a);
        int nonZero = 0;
        for (int i = 0; i < length; ++i) nonZero += a[i] != 0;
        EXPECT_EQ(0, nonZero);
        a[length - 1] = 2;
        EXPECT_EQ(2, a[length - 1]);
    }
}

TEST_F(Collector, StringArrayReleasesItsStringsAndRefArrayKeepsItsElements) {
    const int emptyCount = String::nullRep.refcount;
    Node* element = new Node();
    gc_assign(g_roots[0], element);
    {
        Array<String> strings(100);
        Array<Node*> refs(2);
        gc_assign(refs[0], element);
        EXPECT_EQ(String::nullRep.refcount, emptyCount + 100);
    }
    FullCycle();
    FullCycle();
    gc_destroy_garbage();
    EXPECT_EQ(String::nullRep.refcount, emptyCount);
    EXPECT_EQ(g_destroyed[element->id], 0);
}

TEST_F(Collector, ObjectIdentity) {
    Object* a = new Object();
    Object* b = new Object();
    EXPECT_TRUE(a->Equals(a));
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(a->Compare(a), 0);
    EXPECT_EQ(a->Compare(b), -b->Compare(a));
    EXPECT_NE(a->Compare(b), 0);
    EXPECT_TRUE(a->debug() == String("+Object\n"));
}

}  // namespace
