/*
 * Times a reader on a small input and on one generated for eight times the size, and judges the
 * ratio of the two. MeasureCostGrowth keeps the least time of each size over several rounds;
 * GrowsLinearly prints the figures and turns them into a test result.
 */
#include "platform/test/costgrowth.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace hmi::test {

namespace {

constexpr int kFirstRounds = 5;
constexpr int kMaxRounds = 12;

// Processor time of this thread alone: work that a reader hands to other threads is not counted.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Time(const std::function<void(const std::string&)>& read, const std::string& text) {
  const double start = ThreadMs();
  read(text);
  return ThreadMs() - start;
}

}  // namespace

CostGrowth MeasureCostGrowth(const std::function<std::string(int n)>& input,
                             const std::function<void(const std::string&)>& read, int n) {
  const std::string small = input(n), large = input(8 * n);
  CostGrowth growth;
  // Any measured time is less than infinity. Ratio is not asked for until kFirstRounds are done,
  // when both values are finite.
  growth.smallMs = growth.largeMs = std::numeric_limits<double>::infinity();
  // Least times of 2 ms and 16 ms give 8 and stop after round 5; 2 ms and 50 ms give 25 and go on,
  // up to round 12.
  while (growth.rounds < kMaxRounds &&
         (growth.rounds < kFirstRounds || growth.Ratio() > kLinearGrowthLimit)) {
    growth.smallMs = std::min(growth.smallMs, Time(read, small));
    growth.largeMs = std::min(growth.largeMs, Time(read, large));
    ++growth.rounds;
  }
  return growth;
}

::testing::AssertionResult GrowsLinearly(const std::function<std::string(int n)>& input,
                                         const std::function<void(const std::string&)>& read, int n) {
  const CostGrowth growth = MeasureCostGrowth(input, read, n);
  // Said every time, so a log shows how near the limit a reader runs.
  std::printf("cost growth from n = %d to 8n: %.2f ms -> %.2f ms, %.1f times (least of %d runs)\n", n, growth.smallMs,
              growth.largeMs, growth.Ratio(), growth.rounds);
  auto result = growth.Ratio() <= kLinearGrowthLimit ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  return result << "the least of " << growth.rounds << " runs took " << growth.smallMs << " ms at n = " << n << " and "
                << growth.largeMs << " ms at 8n, " << growth.Ratio() << " times as long (linear: 8, more than "
                << kLinearGrowthLimit << " is a fault)";
}

}  // namespace hmi::test
