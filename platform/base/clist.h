// Doubly linked lists walked with POSITION values. GetNext/GetPrev return
// the element at the position and move it on, so the usual loop may remove
// the element it has just been given:
//     POSITION pos = list.GetHeadPosition();
//     while (pos) { POSITION cur = pos; CObject* p = list.GetNext(pos); if (...) list.RemoveAt(cur); }
// A position stays valid until its own element is removed.
#pragma once

#include <cassert>
#include <utility>

#include "platform/base/cstring.h"

// An opaque place in a collection; NULL past the end.
struct PositionTag;
using POSITION = PositionTag*;

class CArchive;
class CObject;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

public:
    // The block size of the original allocator is accepted for source
    // compatibility; nodes are allocated one by one.
    explicit CList(int nBlockSize = 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // On an empty list these assert; release builds get a default element.
    TYPE& GetHead() { return m_head ? m_head->data : Missing(); }
    const TYPE& GetHead() const { return m_head ? m_head->data : Missing(); }
    TYPE& GetTail() { return m_tail ? m_tail->data : Missing(); }
    const TYPE& GetTail() const { return m_tail ? m_tail->data : Missing(); }

    TYPE RemoveHead() { return Take(m_head); }
    TYPE RemoveTail() { return Take(m_tail); }
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
    void AddHead(const CList* pNewList);
    void AddTail(const CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return Pos(m_head); }
    POSITION GetTailPosition() const { return Pos(m_tail); }
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true); }
    const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, true); }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false); }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, false); }

    TYPE& GetAt(POSITION position) { return position ? NodeAt(position)->data : Missing(); }
    const TYPE& GetAt(POSITION position) const { return position ? NodeAt(position)->data : Missing(); }
    void SetAt(POSITION pos, ARG_TYPE newElement) { GetAt(pos) = newElement; }
    void RemoveAt(POSITION position);
    // A NULL position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // Searches from the element after startAfter (from the head when NULL).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    // NULL when nIndex is negative or not below the count.
    POSITION FindIndex(int nIndex) const;

private:
    // Unlinks n and returns its element.
    TYPE Take(Node* n);
    // Puts a new node between prev and next (either may be NULL at an end).
    POSITION Link(Node* prev, Node* next, ARG_TYPE newElement);
    static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* NodeAt(POSITION p) { return reinterpret_cast<Node*>(p); }

    TYPE& Missing() const
    {
        assert(!"list position or element missing");
        m_missing = TYPE();
        return m_missing;
    }

    TYPE& Step(POSITION& rPosition, bool forward) const
    {
        if (!rPosition)
            return Missing();
        Node* n = NodeAt(rPosition);
        rPosition = Pos(forward ? n->next : n->prev);
        return n->data;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    mutable TYPE m_missing{};
};

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::Take(Node* n)
{
    if (!n)
        return Missing();
    TYPE value = std::move(n->data);
    RemoveAt(Pos(n));
    return value;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList)
{
    // Walk backwards so the other list keeps its order; works when pNewList is this list.
    POSITION pos = pNewList->GetTailPosition();
    for (int n = pNewList->GetCount(); n > 0; --n)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList)
{
    POSITION pos = pNewList->GetHeadPosition();
    for (int n = pNewList->GetCount(); n > 0; --n)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    for (Node* n = m_head; n;) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    if (!position) {
        Missing();
        return;
    }
    Node* n = NodeAt(position);
    (n->prev ? n->prev->next : m_head) = n->next;
    (n->next ? n->next->prev : m_tail) = n->prev;
    delete n;
    --m_count;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Link(Node* prev, Node* next, ARG_TYPE newElement)
{
    Node* n = new Node{next, prev, newElement};
    (prev ? prev->next : m_head) = n;
    (next ? next->prev : m_tail) = n;
    ++m_count;
    return Pos(n);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    Node* next = position ? NodeAt(position) : m_head;
    return Link(next ? next->prev : nullptr, next, newElement);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    Node* prev = position ? NodeAt(position) : m_tail;
    return Link(prev, prev ? prev->next : nullptr, newElement);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    for (Node* n = startAfter ? NodeAt(startAfter)->next : m_head; n; n = n->next) {
        if (n->data == searchValue)
            return Pos(n);
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_count)
        return nullptr;
    Node* n = m_head;
    while (nIndex-- > 0)
        n = n->next;
    return Pos(n);
}

// The named lists. Each is a class of its own so it can be declared ahead.
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
    void Serialize(CArchive& ar);  // collectionarchive.cpp
};

class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};

class CStringList : public CList<CString, const CString&> {
public:
    using CList::CList;
};
