/*
 * Checks the rectangle arithmetic and the integer square root on plain values, without a screen.
 * All rectangles include their right and bottom edges, so neighbouring pieces differ by one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/raster.h"

namespace {

TEST(IntersectAndSplitRect, PiecesAroundAnInnerRectangle) {
  KernelRect inside{}, pieces[4];
  EXPECT_EQ(IntersectAndSplitRect(&inside, pieces, {0, 0, 99, 99}, {10, 10, 20, 20}), 9);
  EXPECT_EQ(inside, (KernelRect{10, 10, 20, 20}));
  // The pieces come in the order above, left, right, below. Those above and below take the full
  // width, the side ones only rows 10 to 20, so no pixel is covered twice.
  EXPECT_EQ(pieces[0], (KernelRect{0, 0, 99, 9}));
  EXPECT_EQ(pieces[1], (KernelRect{0, 10, 9, 20}));
  EXPECT_EQ(pieces[2], (KernelRect{21, 10, 99, 20}));
  EXPECT_EQ(pieces[3], (KernelRect{0, 21, 99, 99}));
}

TEST(IntersectAndSplitRect, NoOverlapGivesATouchingEdgeOverlaps) {
  KernelRect inside{1, 2, 3, 4}, pieces[4];
  // Without an overlap the first rectangle comes back whole as the only piece, and inside keeps
  // its old contents.
  EXPECT_EQ(IntersectAndSplitRect(&inside, pieces, {0, 0, 99, 99}, {100, 0, 200, 99}), 2);
  EXPECT_EQ(pieces[0], (KernelRect{0, 0, 99, 99}));
  EXPECT_EQ(inside, (KernelRect{1, 2, 3, 4}));
  EXPECT_EQ(IntersectAndSplitRect(&inside, pieces, {0, 0, 99, 99}, {99, 0, 200, 99}), 3);
  EXPECT_EQ(inside, (KernelRect{99, 0, 99, 99}));
  EXPECT_EQ(pieces[0], (KernelRect{0, 0, 98, 99}));
  // The result is 1 when the second rectangle covers the first completely.
  EXPECT_EQ(IntersectAndSplitRect(&inside, pieces, {5, 5, 6, 6}, {0, 0, 10, 10}), 1);
}

TEST(SubtractRect, CoversOldAndNewDisjointly) {
  KernelRect out[5];
  ASSERT_EQ(SubtractRect(out, {0, 0, 99, 99}, {-10, -10, 50, 50}), 3);
  // The new rectangle comes first, followed by the parts of the old one that it leaves uncovered.
  EXPECT_EQ(out[0], (KernelRect{-10, -10, 50, 50}));
  EXPECT_EQ(out[1], (KernelRect{51, 0, 99, 50}));
  EXPECT_EQ(out[2], (KernelRect{0, 51, 99, 99}));
  ASSERT_EQ(SubtractRect(out, {10, 10, 20, 20}, {0, 0, 50, 50}), 1);
  EXPECT_EQ(out[0], (KernelRect{0, 0, 50, 50}));
  // Rectangles that do not meet come back unchanged, here with the old one first.
  ASSERT_EQ(SubtractRect(out, {0, 0, 9, 9}, {20, 20, 29, 29}), 2);
  EXPECT_EQ(out[0], (KernelRect{0, 0, 9, 9}));
  EXPECT_EQ(out[1], (KernelRect{20, 20, 29, 29}));
}

TEST(SubtractRect, MovedUpAndRightPutsTheBottomBandFirst) {
  KernelRect out[5];
  ASSERT_EQ(SubtractRect(out, {0, 0, 99, 99}, {10, -5, 120, 80}), 3);
  EXPECT_EQ(out[0], (KernelRect{10, -5, 120, 80}));
  EXPECT_EQ(out[1], (KernelRect{0, 81, 99, 99}));
  EXPECT_EQ(out[2], (KernelRect{0, 0, 9, 80}));
}

TEST(IntSqrt, FloorOfTheRoot) {
  const std::vector<std::pair<LONGLONG, LONGLONG>> cases = {
      {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3}, {1000000, 1000}, {4294967296LL, 65536}, {-5, -5}};
  // Negative input is returned as it is: -5 gives -5.
  for (auto [n, root] : cases) EXPECT_EQ(IntSqrt(n), root) << n;
  // Squared lengths of lines across 16-bit coordinates do not fit 32 bits.
  EXPECT_EQ(IntSqrt(65535LL * 65535 * 2), 92680);
}

}  // namespace
