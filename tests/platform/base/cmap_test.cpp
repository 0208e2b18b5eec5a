/*
 * Checks lookup, replacement, removal and walking for the map types. Walk turns a whole string map
 * into one text, so contents and order are compared together. The expected texts follow the order
 * of first insertion, and a replaced value keeps its key's place.
 */
#include "platform/base/cmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// K and V can't be deduced from the argument, so callers name them.
template <class M, class K, class V>
std::string Walk(const M& map)
{
    std::string out;
    K key;
    V value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        out += key.str() + "=" + value.str() + ";";
    }
    return out;
}

TEST(CMap, StringToString)
{
    CMapStringToString m;
    m.SetAt("b", "2");
    m["a"] = "1";
    m.SetAt("c", "3");
    m.SetAt("b", "two");
    EXPECT_EQ(m.GetCount(), 3);
    CString value;
    EXPECT_TRUE(m.Lookup("b", value));
    EXPECT_EQ(value, "two");
    EXPECT_FALSE(m.Lookup("B", value));  // keys are case-sensitive
    // A failed lookup leaves the output as it was.
    EXPECT_EQ(value, "two");
    EXPECT_EQ((Walk<CMapStringToString, CString, CString>(m)), "b=two;a=1;c=3;");

    EXPECT_TRUE(m.RemoveKey("a"));
    EXPECT_FALSE(m.RemoveKey("a"));
    EXPECT_EQ((Walk<CMapStringToString, CString, CString>(m)), "b=two;c=3;");
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMap, RemovingTheReturnedEntryWhileWalking)
{
    CMapWordToPtr m;
    static int values[20];
    for (WORD k = 0; k < 20; ++k)
        m[k] = &values[k];
    WORD key;
    void* value;
    int seen = 0;
    // GetNextAssoc has already moved pos on when the odd key is removed, so the walk still sees
    // all 20 entries and leaves the 10 even ones.
    for (POSITION pos = m.GetStartPosition(); pos;) {
        m.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, &values[key]);
        ++seen;
        if (key % 2)
            m.RemoveKey(key);
    }
    EXPECT_EQ(seen, 20);
    EXPECT_EQ(m.GetCount(), 10);
    EXPECT_FALSE(m.Lookup(3, value));
    EXPECT_TRUE(m.Lookup(4, value));
}

TEST(CMap, PointerAndObjectMaps)
{
    int a = 0, b = 0;
    CMapPtrToPtr pp;
    pp[&a] = &b;
    void* out = nullptr;
    EXPECT_TRUE(pp.Lookup(&a, out));
    EXPECT_EQ(out, &b);
    EXPECT_FALSE(pp.Lookup(&b, out));

    CMapStringToPtr sp;
    // Reading through operator[] inserts a missing key, hence the count of 1 below.
    EXPECT_EQ(sp["new"], nullptr);  // a new key starts out NULL
    EXPECT_EQ(sp.GetCount(), 1);

    CMapStringToOb so;
    // Only the pointer value is stored and compared; the int is not used as an object.
    CObject* obj = reinterpret_cast<CObject*>(&a);
    so.SetAt("x", obj);
    CObject* found = nullptr;
    EXPECT_TRUE(so.Lookup("x", found));
    EXPECT_EQ(found, obj);

    CMapWordToOb wo;
    wo.InitHashTable(100);
    wo.SetAt(0xFFFF, obj);
    EXPECT_TRUE(wo.Lookup(0xFFFF, found));
}

}  // namespace
