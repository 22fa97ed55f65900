// Growable stacks (capacity 2n + 10 on growth) and the ordered integer map (red-black tree).
// Templates here; the element instantiations (display modes, strings) are named by their users.
#pragma once

#include "object.h"

// Provides a growable array stack and an integer-keyed red-black tree, both living on the
// collected heap and marking the references they hold. Pushing fills spare slots and reallocates
// only when none remain. The map descends by the sign of p_Compare, then recolours and rotates
// after an insertion to stay balanced.
template <class T>
class c_StackOf : public Object {
public:
    Array<T> m_Data;
    int m_Length = 0;
    static T m_NIL() { return T(); }

    c_StackOf* m_new() { return this; }
    void p_Push(const T& value);
    void p_PushRange(const Array<T>& values, int offset, int count);
    // The result has m_Length entries, without the spare capacity.
    Array<T> p_ToArray();
    int p_Length2() const { return m_Length; }
    T p_Get(int i) const { return m_Data[i]; }
    void mark() override;
};

typedef c_StackOf<String> c_Stack2;

template <class V>
class c_NodeOf : public Object {
public:
    int m_Key = 0;
    c_NodeOf* m_Right = nullptr;
    c_NodeOf* m_Left = nullptr;
    V* m_Value = nullptr;
    int m_Color = -1;  // -1 red, 1 black
    c_NodeOf* m_Parent = nullptr;

    c_NodeOf* m_new(int key, V* value, int color, c_NodeOf* parent);
    void mark() override;
};

template <class V>
class c_MapOf : public Object {
public:
    typedef c_NodeOf<V> Node;
    Node* m_Root = nullptr;

    // Zero means the same key, a positive result sends the search right and a negative one left.
    virtual int p_Compare(int a, int b) = 0;
    // True when a node was added; false when the key existed and only its value was replaced.
    bool p_Set(int key, V* value);
    bool p_Insert(int key, V* value) { return p_Set(key, value); }
    Node* p_FindNode(int key);
    bool p_Contains(int key) { return p_FindNode(key) != nullptr; }
    void mark() override;

private:
    void p_InsertFixup(Node* node);
    void p_ReplaceChild(Node* node, Node* child);
    // Taking the two child links as member pointers lets one body serve both directions.
    void p_Rotate(Node* node, Node* Node::*down, Node* Node::*up);
    void p_RotateLeft(Node* node) { p_Rotate(node, &Node::m_Left, &Node::m_Right); }
    void p_RotateRight(Node* node) { p_Rotate(node, &Node::m_Right, &Node::m_Left); }
};

template <class V>
class c_IntMapOf : public c_MapOf<V> {
public:
    c_IntMapOf* m_new() { return this; }
    // Comparing 7 with 4 gives 3, so 7 goes right; the difference between keys must fit in an int.
    int p_Compare(int a, int b) override { return a - b; }
};

#include "collections_impl.h"
