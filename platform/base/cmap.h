// Hashed maps from a key to a value. Walking a map with GetStartPosition and
// GetNextAssoc visits the entries in the order they were first added, so
// output built from a map is the same on every run. The entry just returned
// by GetNextAssoc may be removed while walking.
#pragma once

#include <unordered_map>

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
    struct Assoc {
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int nBlockSize = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    int GetCount() const { return m_order.GetCount(); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_order.IsEmpty(); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        rValue = m_order.GetAt(it->second).value;
        return TRUE;
    }

    // Adds a zero (default) value when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        auto [it, added] = m_index.try_emplace(KEY(key), nullptr);
        if (added)
            it->second = m_order.AddTail(Assoc{it->first, VALUE()});
        return m_order.GetAt(it->second).value;
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key)
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        m_order.RemoveAt(it->second);
        m_index.erase(it);
        return TRUE;
    }

    void RemoveAll()
    {
        m_index.clear();
        m_order.RemoveAll();
    }

    POSITION GetStartPosition() const { return m_order.GetHeadPosition(); }

    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        const Assoc& a = m_order.GetNext(rNextPosition);
        rKey = a.key;
        rValue = a.value;
    }

    // Sizing hints of the original hash table; the table here grows by itself.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) { m_index.reserve(hashSize); }
    UINT GetHashTableSize() const { return UINT(m_index.bucket_count()); }

private:
    std::unordered_map<KEY, POSITION> m_index;
    CList<Assoc> m_order;
};

// The named maps. Each is a class of its own so it can be declared ahead.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
public:
    using CMap::CMap;
};

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
public:
    using CMap::CMap;
};
