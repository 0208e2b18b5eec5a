// Growable arrays indexed by int. An index outside the array asserts in
// debug builds; release builds never touch memory outside it: reads give a
// default element and writes are dropped.
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// Wraps std::vector in an int-indexed array whose element access is checked. Reads and writes by
// index go through InRange, and a bad index is diverted to a spare element, m_missing, instead of
// the vector. The growing and removing methods check their own arguments and then change the
// vector, which invalidates references and pointers taken earlier. The named classes at the end
// fix the element type, and some of them add archive storage.
class CArchive;
class CObject;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;
    // Not copied implicitly; Copy and Append do it by name.
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return int(m_data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // New elements are zero (default constructed). nGrowBy is a growth hint only.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(int nIndex) const { return InRange(nIndex) ? m_data[size_t(nIndex)] : Missing(); }
    TYPE& ElementAt(int nIndex) { return InRange(nIndex) ? m_data[size_t(nIndex)] : Missing(); }
    // With a bad index the value lands in the spare element, which is reset at the next bad
    // access.
    void SetAt(int nIndex, ARG_TYPE newElement) { ElementAt(nIndex) = newElement; }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    // Null for an empty array, so callers can test the pointer.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement)
    {
        m_data.push_back(newElement);
        return GetUpperBound();
    }
    // Returns the index of the first appended element.
    int Append(const CArray& src);
    void Copy(const CArray& src);
    // An index past the end grows the array first.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

private:
    bool InRange(int nIndex) const
    {
        bool ok = nIndex >= 0 && nIndex < GetSize();
        assert(ok && "array index out of range");
        return ok;
    }
    // Resets the spare element each time, so a value written through an earlier bad index is never
    // read back. The reference is shared by all bad accesses to this array.
    TYPE& Missing() const
    {
        m_missing = TYPE();
        return m_missing;
    }

    std::vector<TYPE> m_data;
    // Mutable because the const GetAt also resets it.
    mutable TYPE m_missing{};
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    // In release builds a negative size empties the array. nGrowBy is not used.
    assert(nNewSize >= 0);
    m_data.resize(size_t(std::max(nNewSize, 0)));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    assert(nIndex >= 0);
    if (nIndex < 0)
        return;
    TYPE value = newElement;  // may refer into the array, which is about to grow
    // With 2 elements, index 5 grows the array to 6 and leaves 2 to 4 default constructed.
    if (nIndex >= GetSize())
        m_data.resize(size_t(nIndex) + 1);
    m_data[size_t(nIndex)] = std::move(value);
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    int first = GetSize();
    // A vector must not insert a range of its own elements, because growing would invalidate the
    // iterators; hence the copy.
    if (&src == this) {
        std::vector<TYPE> copy(m_data);
        m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return first;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (&src != this)
        m_data = src.m_data;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    assert(nIndex >= 0 && nCount >= 0);
    if (nIndex < 0 || nCount <= 0)
        return;
    // Copied first, since newElement may refer to an element that the resize below would move.
    TYPE value = newElement;
    // Only the gap is filled here: with 2 elements, inserting one at 5 resizes to 5, and the
    // insert makes it 6.
    if (nIndex > GetSize())
        m_data.resize(size_t(nIndex));
    m_data.insert(m_data.begin() + nIndex, size_t(nCount), value);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const CArray* pNewArray)
{
    assert(nStartIndex >= 0 && pNewArray);
    if (nStartIndex < 0 || !pNewArray || pNewArray->IsEmpty())
        return;
    std::vector<TYPE> items(pNewArray->m_data);  // pNewArray may be this array
    if (nStartIndex > GetSize())
        m_data.resize(size_t(nStartIndex));
    m_data.insert(m_data.begin() + nStartIndex, items.begin(), items.end());
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    assert(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= GetSize());
    if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize())
        return;
    // In release builds a count past the end is cut: with 5 elements, removing 4 from index 3
    // removes 2.
    nCount = std::min(nCount, GetSize() - nIndex);
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
}

// The named arrays. Each is a class of its own so it can be declared ahead.
class CObArray : public CArray<CObject*, CObject*> {};
// Holds bare pointers: removing an element does not free what it points to.
class CPtrArray : public CArray<void*, void*> {};
class CByteArray : public CArray<BYTE, BYTE> {
public:
    void Serialize(CArchive& ar);  // collectionarchive.cpp
};
class CWordArray : public CArray<WORD, WORD> {
public:
    void Serialize(CArchive& ar);  // collectionarchive.cpp
};
class CDWordArray : public CArray<DWORD, DWORD> {
public:
    void Serialize(CArchive& ar);  // collectionarchive.cpp
};
class CUIntArray : public CArray<UINT, UINT> {};
// Elements are passed by reference here, unlike in the integer arrays, so SetAtGrow and InsertAt
// depend on their local copy when given one of the array's own strings.
class CStringArray : public CArray<CString, const CString&> {
public:
    void Serialize(CArchive& ar);  // collectionarchive.cpp
};
