// Stacks (growth, ranges, arrays, collection of their elements) and the red-black integer map
// (its invariants under random inserts, replacement of values, rotations).
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "runtime/runtime.h"

namespace {

// The static count is shared by every test in the process, so a test must zero it before drawing
// conclusions from it.
struct Value : Object {
    int tag = 0;
    static int destroyed;
    ~Value() override { ++destroyed; }
};
int Value::destroyed = 0;

typedef c_StackOf<Value*> ValueStack;
typedef c_IntMapOf<Value> ValueMap;
typedef ValueMap::Node ValueNode;

ValueStack* g_stack = nullptr;
ValueMap* g_map = nullptr;

// Reporting more external bytes than a cycle's allowance makes the next step finish the cycle
// instead of marking only part of the graph.
void FullCycle() {
    gc_ext_malloced(GC_CYCLE_BYTES + 1);
    gc_collect_step(nullptr);
}

// Roots registered once; each test starts with them empty and no garbage left over.
class Collections : public ::testing::Test {
protected:
    void SetUp() override {
        // A static initialiser runs once per process, so later tests change only what the two
        // pointers hold, never their registration.
        static bool registered = [] {
            gc_add_root(g_stack);
            gc_add_root(g_map);
            return true;
        }();
        (void)registered;
        Reset();
    }
    void TearDown() override { Reset(); }
    // An object already marked in the running cycle outlives the first pass, so a second one is
    // needed to drop it. Destruction is lazy, hence the explicit call at the end.
    static void Reset() {
        g_stack = nullptr;
        g_map = nullptr;
        FullCycle();
        FullCycle();
        gc_destroy_garbage();
    }
};

Value* NewValue(int tag) {
    Value* v = new Value();
    v->tag = tag;
    return v;
}

// Checks order, parent links, colours and black heights; returns the subtree's black height.
int CheckSubtree(ValueNode* node, ValueNode* parent, long low, long high, int& count) {
    // An empty subtree has black height 1, so a lone black node returns 2 and a lone red one
    // returns 1.
    if (!node) return 1;
    ++count;
    EXPECT_EQ(node->m_Parent, parent);
    // Both bounds are exclusive, so a duplicate key fails here as well as a misplaced one.
    EXPECT_TRUE(node->m_Key > low && node->m_Key < high) << node->m_Key;
    EXPECT_TRUE(node->m_Color == 1 || node->m_Color == -1);
    if (node->m_Color == -1 && parent) {
        EXPECT_EQ(parent->m_Color, 1) << "red child of red";
    }
    int left = CheckSubtree(node->m_Left, node, low, node->m_Key, count);
    int right = CheckSubtree(node->m_Right, node, node->m_Key, high, count);
    EXPECT_EQ(left, right) << "black heights differ under " << node->m_Key;
    return left + (node->m_Color == 1 ? 1 : 0);
}

int CheckTree(ValueMap* map) {
    int count = 0;
    if (map->m_Root) {
        EXPECT_EQ(map->m_Root->m_Color, 1);
    }
    // The starting bounds lie far outside the int range, so no int key can fail against them at
    // the root.
    CheckSubtree(map->m_Root, nullptr, -(1L << 40), 1L << 40, count);
    return count;
}

}  // namespace

// [SECTION] Stacks
TEST_F(Collections, StackGrowsByTwiceThePlusTen) {
    c_Stack2* s = (new c_Stack2())->m_new();
    EXPECT_EQ(s->m_Data.Length(), 0);
    // Growth happens only on a push into a full array: 0 becomes 10, 10 becomes 30, 30 becomes 70.
    // The 10th and 30th pushes just fill it and leave the capacity alone.
    const struct {
        int pushes;  // total pushed so far
        int capacity;
    } steps[] = {{1, 10}, {10, 10}, {11, 30}, {30, 30}, {31, 70}};
    int pushed = 0;
    for (const auto& step : steps) {
        for (; pushed < step.pushes; ++pushed) s->p_Push(String(pushed));
        EXPECT_EQ(s->m_Data.Length(), step.capacity) << step.pushes;
        EXPECT_EQ(s->p_Length2(), step.pushes);
    }
    for (int i = 0; i < pushed; ++i) EXPECT_TRUE(s->p_Get(i) == String(i)) << i;
    // After 31 pushes, 39 slots are free. Each must share the NIL string's storage, which is
    // stricter than comparing equal to it.
    for (int i = pushed; i < s->m_Data.Length(); ++i)
        EXPECT_TRUE(s->m_Data[i].SharesRep(c_Stack2::m_NIL())) << "free slot " << i;
}

TEST_F(Collections, ToArrayAndRanges) {
    c_Stack2* s = (new c_Stack2())->m_new();
    EXPECT_TRUE(s->p_ToArray().SharesRep(Array<String>()));

    Array<String> parts = String("a,b,c,d").Split(",");
    // The arguments are offset and count, so this pushes "b" and "c"; the zero count that follows
    // adds nothing.
    s->p_PushRange(parts, 1, 2);
    s->p_PushRange(parts, 0, 0);
    Array<String> out = s->p_ToArray();
    ASSERT_EQ(out.Length(), 2);
    EXPECT_TRUE(out[0].SharesRep(parts[1]));
    EXPECT_TRUE(out[1].SharesRep(parts[2]));
    EXPECT_FALSE(out.SharesRep(s->m_Data));
}

TEST_F(Collections, ReferenceStackKeepsItsElementsAcrossCycles) {
    gc_assign(g_stack, (new ValueStack())->m_new());
    const bool stress = gc_stress();
    gc_set_stress(false);
    for (int i = 0; i < 25; ++i) {
        g_stack->p_Push(NewValue(i));
        // Cycles run after pushes 1, 6, 11, 16 and 21. The 1st and 11th are also the ones that
        // enlarge the storage.
        if (i % 5 == 0) FullCycle();
    }
    Value::destroyed = 0;
    FullCycle();
    FullCycle();
    gc_destroy_garbage();
    EXPECT_EQ(Value::destroyed, 0);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(g_stack->p_Get(i)->tag, i);
    gc_set_stress(stress);
}

// [SECTION] Red-black map
TEST_F(Collections, MapStaysValidUnderRandomInserts) {
    gc_assign(g_map, (new ValueMap())->m_new());
    std::map<int, int> expected;
    std::mt19937 rng(7);
    for (int i = 0; i < 4000; ++i) {
        // Keys run from -1500 to 1499, and 4000 draws from 3000 values guarantee repeats, so both
        // insertion and replacement are exercised.
        int key = static_cast<int>(rng() % 3000) - 1500;
        bool fresh = expected.count(key) == 0;
        EXPECT_EQ(g_map->p_Set(key, NewValue(i)), fresh) << key;
        expected[key] = i;
        if (i % 500 == 0) {
            FullCycle();
            EXPECT_EQ(CheckTree(g_map), static_cast<int>(expected.size()));
        }
    }
    FullCycle();
    FullCycle();
    gc_destroy_garbage();
    EXPECT_EQ(CheckTree(g_map), static_cast<int>(expected.size()));
    for (const auto& [key, tag] : expected) {
        // Stops the test on a missing key, before the lookup below is dereferenced.
        ASSERT_TRUE(g_map->p_Contains(key));
        EXPECT_EQ(g_map->p_FindNode(key)->m_Value->tag, tag);
    }
    EXPECT_FALSE(g_map->p_Contains(1500));
    EXPECT_EQ(g_map->p_FindNode(-1501), nullptr);
}

TEST_F(Collections, SettingAKeyTwiceKeepsOneNodeAndTheSecondValue) {
    // No root holds this map or its values, which works because the test runs no collector step
    // while using them.
    ValueMap* map = (new ValueMap())->m_new();
    Value* first = NewValue(1);
    Value* second = NewValue(2);
    EXPECT_TRUE(map->p_Insert(5, first));
    ValueNode* node = map->p_FindNode(5);
    EXPECT_FALSE(map->p_Set(5, second));
    EXPECT_EQ(map->p_FindNode(5), node);
    EXPECT_EQ(node->m_Value, second);
    EXPECT_EQ(CheckTree(map), 1);
}

TEST_F(Collections, AscendingAndDescendingInsertsRotate) {
    for (int direction : {1, -1}) {
        ValueMap* map = (new ValueMap())->m_new();
        // Null values suffice, since only the shape matters. Without a rotation, 1, 2, 3 would
        // form a chain under 1; the middle key must end up as root.
        for (int k = 1; k <= 3; ++k) map->p_Set(k * direction, nullptr);
        EXPECT_EQ(map->m_Root->m_Key, 2 * direction);
        EXPECT_EQ(map->m_Root->m_Left->m_Key, direction > 0 ? 1 : -3);
        EXPECT_EQ(map->m_Root->m_Right->m_Key, direction > 0 ? 3 : -1);
        EXPECT_EQ(CheckTree(map), 3);
    }
}
