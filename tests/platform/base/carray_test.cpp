/*
 * Checks growth, insertion and removal in the array templates by copying the contents into a plain
 * vector and comparing it with a literal. The same storage is then used with arguments that point
 * into the array itself, with several element types, and with indexes outside the range, whose
 * outcome depends on NDEBUG.
 */
#include "platform/base/carray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Goes through GetSize and operator[] and converts to int, so arrays of different number types
// share one comparison.
template <class A>
std::vector<int> ArrayItems(const A& a)
{
    std::vector<int> out;
    for (int i = 0; i < a.GetSize(); ++i)
        out.push_back(int(a[i]));
    return out;
}

using V = std::vector<int>;

TEST(CArray, SizeAddInsertRemove)
{
    CWordArray a;
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    a.SetSize(3);
    EXPECT_EQ(ArrayItems(a), (V{0, 0, 0}));
    a[1] = 7;
    // Add returns the new element's index, here the old size 3.
    EXPECT_EQ(a.Add(9), 3);
    a.InsertAt(0, 1, 2);
    EXPECT_EQ(ArrayItems(a), (V{1, 1, 0, 7, 0, 9}));
    a.InsertAt(8, 5);  // past the end: the gap is zero-filled
    EXPECT_EQ(ArrayItems(a), (V{1, 1, 0, 7, 0, 9, 0, 0, 5}));
    a.RemoveAt(1, 3);
    EXPECT_EQ(ArrayItems(a), (V{1, 0, 9, 0, 0, 5}));
    a.SetAtGrow(7, 4);
    EXPECT_EQ(ArrayItems(a), (V{1, 0, 9, 0, 0, 5, 0, 4}));
    a.SetSize(2);
    EXPECT_EQ(ArrayItems(a), (V{1, 0}));
    a.SetAt(1, 6);
    EXPECT_EQ(a.GetAt(1), 6);
    a.ElementAt(0) = 2;
    EXPECT_EQ(a.GetData()[0], 2);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CArray, CopyAppendAndSelfReference)
{
    CDWordArray a, b;
    a.Add(1);
    a.Add(2);
    b.Copy(a);
    // Append returns the index of the first element appended.
    EXPECT_EQ(b.Append(a), 2);
    EXPECT_EQ(ArrayItems(b), (V{1, 2, 1, 2}));
    EXPECT_EQ(b.Append(b), 4);
    EXPECT_EQ(b.GetSize(), 8);
    a.InsertAt(1, &a);
    EXPECT_EQ(ArrayItems(a), (V{1, 1, 2, 2}));

    // Arguments that refer into the array itself survive its growth.
    CStringArray s;
    s.Add("x");
    for (int i = 0; i < 100; ++i)
        s.Add(s[0]);
    // The array holds 101 strings. Growing to index 500 makes 501, and three more in front make
    // 504, so the old s[500] ends up at 503.
    s.SetAtGrow(500, s[0]);
    s.InsertAt(0, s[500], 3);
    EXPECT_EQ(s.GetSize(), 504);
    EXPECT_EQ(s[0], "x");
    EXPECT_EQ(s[503], "x");
    EXPECT_EQ(s[300], "");
}

TEST(CArray, NamedArrays)
{
    CByteArray bytes;
    bytes.SetSize(2);
    bytes[0] = 0xFF;
    EXPECT_EQ(bytes.GetData()[0], 0xFF);
    CUIntArray uints;
    uints.Add(0xFFFFFFFFu);
    EXPECT_EQ(uints[0], 0xFFFFFFFFu);
    CPtrArray ptrs;
    ptrs.Add(&bytes);
    EXPECT_EQ(ptrs[0], &bytes);
    CObArray objects;
    objects.Add(nullptr);
    EXPECT_EQ(objects.GetSize(), 1);
}

TEST(CArray, OutOfRangeNeverOverruns)
{
    CByteArray a;
    a.SetSize(2);
#ifdef NDEBUG
    // Reads outside the range give zero and writes are dropped.
    EXPECT_EQ(a[2], 0);
    a[5] = 9;
    a.SetAt(-1, 9);
    // The count is cut to what exists, so only index 1 goes.
    a.RemoveAt(1, 10);
    EXPECT_EQ(ArrayItems(a), (V{0}));
    a.RemoveAt(4);
    EXPECT_EQ(a.GetSize(), 1);
#else
    EXPECT_DEATH(a[2], "");
    EXPECT_DEATH(a.SetAt(-1, 9), "");
    EXPECT_DEATH(a.RemoveAt(1, 10), "");
#endif
}

}  // namespace
