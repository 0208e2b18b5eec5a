/*
 * Checks points, sizes and rectangles, above all the edge rules. The right and bottom edges lie
 * outside a rectangle, and one without positive width and height is empty. Hit tests, intersection
 * and union follow from these two rules, so touching rectangles do not intersect and an empty one
 * adds nothing to a union.
 */
#include "platform/base/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, PtInRectExcludesRightAndBottom)
{
    const CRect r(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},  {29, 39, true},  {30, 20, false}, {10, 40, false},
        {9, 25, false},  {15, 19, false}, {30, 40, false}, {20, 30, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.PtInRect(CPoint(c.x, c.y)) != 0, c.inside) << c.x << "," << c.y;
    // With left equal to right no x is inside, not even the corner itself.
    EXPECT_FALSE(CRect(5, 5, 5, 10).PtInRect(CPoint(5, 5)));
}

TEST(Geometry, EmptinessAndNormalize)
{
    // Null is narrower than empty: it needs four zero coordinates, while no width or height is
    // enough to be empty.
    struct Case {
        CRect r;
        bool empty, null;
    } cases[] = {
        {CRect(), true, true},          {CRect(0, 0, 1, 1), false, false}, {CRect(5, 5, 5, 9), true, false},
        {CRect(5, 5, 9, 5), true, false}, {CRect(9, 9, 5, 5), true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.IsRectEmpty() != 0, c.empty);
        EXPECT_EQ(c.r.IsRectNull() != 0, c.null);
    }
    CRect r(9, 8, 1, 2);
    // The width is right minus left and keeps its sign, 1 - 9 = -8, until NormalizeRect swaps the
    // edges.
    EXPECT_EQ(r.Width(), -8);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(1, 2, 9, 8));
    EXPECT_FALSE(r.IsRectEmpty());
}

TEST(Geometry, IntersectAndUnion)
{
    struct Case {
        CRect a, b, inter, uni;
        bool intersects;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}, false},      // touching edges only
        {{0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {50, 50, 50, 60}, {}, {0, 0, 10, 10}, false},     // empty operand is ignored by the union
        {{3, 3, 3, 3}, {7, 7, 7, 7}, {}, {}, false},
        {{10, 10, 0, 0}, {0, 0, 5, 5}, {}, {0, 0, 5, 5}, false},           // an inverted rectangle is empty
    };
    for (const auto& c : cases) {
        // Both results start as a non-empty rectangle, so a call that failed to clear its output
        // would show up in the comparison.
        CRect inter(1, 1, 2, 2), uni(1, 1, 2, 2);
        EXPECT_EQ(inter.IntersectRect(&c.a, &c.b) != 0, c.intersects);
        EXPECT_EQ(inter, c.inter);
        EXPECT_EQ((c.a & c.b), c.inter);
        EXPECT_EQ(uni.UnionRect(&c.a, &c.b) != 0, !c.uni.IsRectEmpty());
        EXPECT_EQ(uni, c.uni);
        EXPECT_EQ((c.a | c.b), c.uni);
    }
    CRect self(0, 0, 10, 10);
    // Takes the larger left and top and the smaller right and bottom: left 5, top 0, right 10,
    // bottom 5.
    self &= CRect(5, -5, 20, 5);  // the destination may be an operand
    EXPECT_EQ(self, CRect(5, 0, 10, 5));
}

TEST(Geometry, MovingAndResizing)
{
    CRect r(10, 10, 20, 30);
    EXPECT_EQ(r.CenterPoint(), CPoint(15, 20));
    EXPECT_EQ(r.Size(), CSize(10, 20));
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(8, 7, 22, 33));
    r.DeflateRect(2, 3);
    // The four values move the edges outwards one by one, in the order left, top, right, bottom:
    // 10 - 1, 10 - 2, 20 + 3, 30 + 4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(9, 8, 23, 34));
    r.DeflateRect(CRect(1, 2, 3, 4));
    EXPECT_EQ(r, CRect(10, 10, 20, 30));
    r.OffsetRect(-10, 5);
    EXPECT_EQ(r, CRect(0, 15, 10, 35));
    r += CPoint(1, 1);
    r -= CSize(2, 2);
    EXPECT_EQ(r, CRect(-1, 14, 9, 34));
    // The corner moves and the size of 10 by 20 stays.
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 10, 20));

    // TopLeft and BottomRight give access to the rectangle's own corners, so assigning through
    // them changes it. Setting only x leaves the bottom at 20.
    r.TopLeft() = CPoint(2, 3);
    r.BottomRight().x = 7;
    EXPECT_EQ(r, CRect(2, 3, 7, 20));
    CPoint br = r.BottomRight();
    EXPECT_EQ(br, CPoint(7, 20));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));

    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());
    r.SetRect(1, 2, 3, 4);
    EXPECT_TRUE(r.EqualRect(CRect(1, 2, 3, 4)));
    RECT plain{1, 2, 3, 4};
    EXPECT_TRUE(EqualRect(&plain, r));
}

TEST(Geometry, PointsAndSizes)
{
    CPoint p(3, 4);
    EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
    EXPECT_EQ(p - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(-p, CPoint(-3, -4));
    // The packed value holds x in the low word and y in the high one. -5 is stored as 0xFFFB and
    // must be read back with its sign, or x would be 65531.
    EXPECT_EQ(CPoint(MAKELONG(WORD(-5), 7)), CPoint(-5, 7));
    p.Offset(CSize(-3, -4));
    EXPECT_EQ(p, CPoint(0, 0));
    EXPECT_NE(CSize(1, 2), CSize(2, 1));
}

}  // namespace
