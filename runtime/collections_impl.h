// Template bodies of the stacks and of the red-black integer map declared in collections.h.
// Every reference store goes through the write barrier; every reference field is marked.
#pragma once

// [SECTION] Stacks
template <class T>
void c_StackOf<T>::p_Push(const T& value) {
    if (m_Length == m_Data.Length()) {
        // Grow to 2n + 10; the new slots already hold m_NIL (zero, null or empty).
        Array<T> grown(2 * m_Length + 10);
        for (int i = 0; i < m_Length; ++i) grown[i] = m_Data[i];
        gc_assign(m_Data, grown);
    }
    gc_store(m_Data[m_Length], value);
    ++m_Length;
}

template <class T>
void c_StackOf<T>::p_PushRange(const Array<T>& values, int offset, int count) {
    for (int i = 0; i < count; ++i) p_Push(values[offset + i]);
}

template <class T>
Array<T> c_StackOf<T>::p_ToArray() {
    return Array<T>(m_Data.Data(), m_Length);
}

template <class T>
void c_StackOf<T>::mark() {
    Object::mark();
    gc_mark(m_Data);
}

// [SECTION] Map nodes
template <class V>
c_NodeOf<V>* c_NodeOf<V>::m_new(int key, V* value, int color, c_NodeOf* parent) {
    m_Key = key;
    gc_assign(m_Value, value);
    m_Color = color;
    gc_assign(m_Parent, parent);
    return this;
}

template <class V>
void c_NodeOf<V>::mark() {
    Object::mark();
    gc_mark(m_Right);
    gc_mark(m_Left);
    gc_mark(m_Value);
    gc_mark(m_Parent);
}

// [SECTION] Map: search, insertion and the standard red-black fix-up
template <class V>
typename c_MapOf<V>::Node* c_MapOf<V>::p_FindNode(int key) {
    Node* node = m_Root;
    while (node) {
        int cmp = p_Compare(key, node->m_Key);
        if (cmp == 0) return node;
        node = cmp > 0 ? node->m_Right : node->m_Left;
    }
    return nullptr;
}

template <class V>
bool c_MapOf<V>::p_Set(int key, V* value) {
    Node* parent = nullptr;
    int cmp = 0;
    for (Node* node = m_Root; node; node = cmp > 0 ? node->m_Right : node->m_Left) {
        parent = node;
        cmp = p_Compare(key, node->m_Key);
        if (cmp == 0) {
            gc_assign(node->m_Value, value);
            return false;
        }
    }
    Node* node = (new Node())->m_new(key, value, -1, parent);
    if (!parent) {
        gc_assign(m_Root, node);
    } else if (cmp > 0) {
        gc_assign(parent->m_Right, node);
    } else {
        gc_assign(parent->m_Left, node);
    }
    p_InsertFixup(node);
    return true;
}

template <class V>
void c_MapOf<V>::p_InsertFixup(Node* node) {
    while (node->m_Parent && node->m_Parent->m_Color == -1) {
        Node* parent = node->m_Parent;
        Node* grand = parent->m_Parent;
        bool parentIsLeft = parent == grand->m_Left;
        Node* uncle = parentIsLeft ? grand->m_Right : grand->m_Left;
        if (uncle && uncle->m_Color == -1) {
            parent->m_Color = 1;
            uncle->m_Color = 1;
            grand->m_Color = -1;
            node = grand;
            continue;
        }
        if (node == (parentIsLeft ? parent->m_Right : parent->m_Left)) {
            node = parent;
            parentIsLeft ? p_RotateLeft(node) : p_RotateRight(node);
            parent = node->m_Parent;
        }
        parent->m_Color = 1;
        grand->m_Color = -1;
        parentIsLeft ? p_RotateRight(grand) : p_RotateLeft(grand);
    }
    m_Root->m_Color = 1;
}

// Puts `child` where `node` hung from its parent (or at the root).
template <class V>
void c_MapOf<V>::p_ReplaceChild(Node* node, Node* child) {
    Node* parent = node->m_Parent;
    gc_assign(child->m_Parent, parent);
    if (!parent) {
        gc_assign(m_Root, child);
    } else if (node == parent->m_Left) {
        gc_assign(parent->m_Left, child);
    } else {
        gc_assign(parent->m_Right, child);
    }
}

// Rotates `node` down on its `down` side: its child on the `up` side takes its place.
template <class V>
void c_MapOf<V>::p_Rotate(Node* node, Node* Node::*down, Node* Node::*up) {
    Node* child = node->*up;
    gc_assign(node->*up, child->*down);
    if (child->*down) gc_assign((child->*down)->m_Parent, node);
    p_ReplaceChild(node, child);
    gc_assign(child->*down, node);
    gc_assign(node->m_Parent, child);
}

template <class V>
void c_MapOf<V>::mark() {
    Object::mark();
    gc_mark(m_Root);
}
