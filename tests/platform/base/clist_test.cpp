/*
 * Checks that the linked list keeps its forward and backward links in step through insertion,
 * removal and appending. The two helpers walk the list from either end into a vector, so a link
 * broken in one direction only shows in the comparison. Positions stay valid while other elements
 * come and go, and the tests rely on that. Named lists and access to an empty list follow, the
 * latter with results that depend on NDEBUG.
 */
#include "platform/base/clist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GetNext takes the position by reference, returns the element there and moves on. It sets the
// position to null after the tail, which ends the loop; an empty list starts at null and gives an
// empty vector.
std::vector<int> ListItems(const CList<int, int>& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

// Follows the backward links, which a forward walk would not exercise.
std::vector<int> ListItemsBackwards(const CList<int, int>& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetTailPosition(); pos;)
        out.push_back(list.GetPrev(pos));
    return out;
}

using V = std::vector<int>;

TEST(CList, AddInsertAndWalkBothWays)
{
    CList<int, int> list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail(2);
    list.AddHead(1);
    // Kept across the inserts around it: 1 2 3 becomes 1 2 25 3, then 1 2 25 3 4, then 1 15 2 25 3
    // 4.
    POSITION three = list.AddTail(3);
    list.InsertBefore(three, 25);
    list.InsertAfter(three, 4);
    list.InsertAfter(list.GetHeadPosition(), 15);
    list.InsertBefore(nullptr, 0);  // NULL: at the head
    list.InsertAfter(nullptr, 5);   // NULL: at the tail
    EXPECT_EQ(ListItems(list), (V{0, 1, 15, 2, 25, 3, 4, 5}));
    EXPECT_EQ(ListItemsBackwards(list), (V{5, 4, 3, 25, 2, 15, 1, 0}));
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.GetTail(), 5);
    EXPECT_EQ(list.GetAt(three), 3);
    list.SetAt(three, 30);
    // Index 5 counts from zero: 0, 1, 15, 2, 25, then the former 3.
    EXPECT_EQ(list.GetAt(list.FindIndex(5)), 30);
    EXPECT_EQ(list.FindIndex(8), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // GetNext hands back the current element and moves on.
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(pos), 0);
    EXPECT_EQ(list.GetAt(pos), 1);

    CList<int, int> empty;
    // With no tail to follow, the element becomes the whole list.
    empty.InsertAfter(nullptr, 7);
    EXPECT_EQ(ListItems(empty), (V{7}));
}

TEST(CList, RemovingWhileWalking)
{
    CList<int, int> list;
    for (int i = 0; i < 10; ++i)
        list.AddTail(i);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // Saved before GetNext moves pos on, so removing cur leaves pos on an element that is
        // still in the list.
        POSITION cur = pos;
        if (list.GetNext(pos) % 3 != 0)
            list.RemoveAt(cur);
    }
    EXPECT_EQ(ListItems(list), (V{0, 3, 6, 9}));
    EXPECT_EQ(ListItemsBackwards(list), (V{9, 6, 3, 0}));

    // Removing the head and the tail keeps the ends linked.
    EXPECT_EQ(list.RemoveHead(), 0);
    EXPECT_EQ(list.RemoveTail(), 9);
    EXPECT_EQ(ListItems(list), (V{3, 6}));
    list.RemoveAt(list.GetTailPosition());
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    // Adding after the list ran empty shows that both ends were reset.
    list.AddTail(1);
    EXPECT_EQ(ListItemsBackwards(list), (V{1}));
}

TEST(CList, FindAndAppendLists)
{
    CList<int, int> list;
    for (int v : {1, 2, 1, 3})
        list.AddTail(v);
    POSITION first = list.Find(1);
    ASSERT_NE(first, nullptr);
    // The search starts after the given position, so it finds the second 1 and not the same one
    // again.
    POSITION second = list.Find(1, first);
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), 1);
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find(1, second), nullptr);
    EXPECT_EQ(list.Find(9), nullptr);

    CList<int, int> other;
    other.AddTail(8);
    other.AddTail(9);
    // The other list goes in as a block in its own order, 8 9, and is itself left unchanged.
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(ListItems(list), (V{8, 9, 1, 2, 1, 3, 8, 9}));
    // A walk that ran until the end would meet the elements it had just added and not finish.
    other.AddTail(&other);  // a list appended to itself doubles once
    EXPECT_EQ(ListItems(other), (V{8, 9, 8, 9}));
    other.AddHead(&other);
    EXPECT_EQ(other.GetCount(), 8);
    other.RemoveAll();
    EXPECT_TRUE(other.IsEmpty());
}

TEST(CList, NamedListsHoldTheirElements)
{
    CStringList names;
    names.AddTail("b");
    names.AddHead(CString("a"));
    EXPECT_NE(names.Find("b"), nullptr);
    EXPECT_EQ(names.GetHead(), "a");

    CObList objects;
    auto* fake = reinterpret_cast<CObject*>(&names);  // only the pointer is stored
    objects.AddTail(fake);
    // The cast picks the element overload, since AddTail also takes a pointer to a list.
    objects.AddTail(static_cast<CObject*>(nullptr));
    EXPECT_EQ(objects.Find(fake), objects.GetHeadPosition());
    EXPECT_EQ(objects.Find(nullptr), objects.GetTailPosition());

    CPtrList ptrs;
    ptrs.AddTail(&names);
    EXPECT_EQ(ptrs.RemoveHead(), &names);
}

TEST(CList, EmptyListAccessIsCaught)
{
    CList<int, int> list;
    // A variable is needed because GetNext changes the position it is given.
    POSITION none = nullptr;
#ifdef NDEBUG
    // Under NDEBUG the calls return zero and leave the list empty; otherwise they end the process.
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.RemoveTail(), 0);
    EXPECT_EQ(list.GetNext(none), 0);
    list.RemoveAt(nullptr);
#else
    EXPECT_DEATH(list.GetHead(), "");
    EXPECT_DEATH(list.RemoveTail(), "");
    EXPECT_DEATH(list.GetNext(none), "");
#endif
}

}  // namespace
