// How a reader's cost grows with the size of its input, measured in a form
// another program's load does not move: the same generated input at sizes n
// and 8n, run in turn in this thread several times, each size keeping the
// least processor time it took. A neighbour on the machine only ever adds to
// a run's time, so the least of several runs leaves it out, and both sizes
// meet the same neighbours. A reader linear in its input gives a ratio near
// 8, one that searches its whole list for every entry near 64.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace hmi::test {

// Above this ratio of the two sizes' times a reader grows faster than its
// input (linear: 8, quadratic: 64).
constexpr double kLinearGrowthLimit = 20;

struct CostGrowth {
  double smallMs = 0, largeMs = 0;  // the least processor time of each size
  int rounds = 0;
  double Ratio() const { return largeMs / (smallMs > 0 ? smallMs : 1e-6); }
};

// Runs read(input(n)) and read(input(8 * n)) in turn, the inputs made once
// beforehand. After a few rounds it stops as soon as the ratio is within
// kLinearGrowthLimit; while it is not, more rounds follow (a round slowed
// by a neighbour is outweighed by the next), so only a reader that is slow
// in every round ends above the limit.
CostGrowth MeasureCostGrowth(const std::function<std::string(int n)>& input,
                             const std::function<void(const std::string&)>& read, int n);

// Success when the cost grows within kLinearGrowthLimit from n to 8n; the
// failure gives both sizes' times and the rounds they took.
::testing::AssertionResult GrowsLinearly(const std::function<std::string(int n)>& input,
                                         const std::function<void(const std::string&)>& read, int n);

}  // namespace hmi::test
