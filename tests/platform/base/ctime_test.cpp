/*
 * Checks times, time spans and the conversion to calendar fields. A time counts whole seconds
 * since 1970, while the replaceable wall clock delivers milliseconds, so tests of the current time
 * install a fixed clock first. The fixture puts the real clock back after each test.
 */
#include "platform/base/ctime.h"

#include <gtest/gtest.h>

namespace {

class CTimeTest : public ::testing::Test {
protected:
    void TearDown() override { SetWallClock(nullptr); }
};

TEST_F(CTimeTest, ComponentsRoundTripThroughLocalTime)
{
    CTime t(2024, 2, 29, 13, 45, 7);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 7);
    EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday; Sunday is 1
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:45:07");

    SYSTEMTIME st{};
    t.GetAsSystemTime(st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wDayOfWeek, 4);  // Sunday is 0 here
    EXPECT_EQ(CTime(st), t);
}

TEST_F(CTimeTest, NowFollowsTheWallClock)
{
    // One day of milliseconds plus 1234. The system time keeps the 234 ms, but CTime drops them
    // and holds 86401 seconds.
    SetWallClock([]() -> std::int64_t { return 86400LL * 1000 + 1234; });  // 1970-01-02 00:00:01.234 UTC
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 1970);
    EXPECT_EQ(st.wDay, 2);
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wMilliseconds, 234);
    EXPECT_EQ(st.wDayOfWeek, 5);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 86401);
    EXPECT_EQ(CTime::GetCurrentTime().FormatGmt("%H:%M:%S"), "00:00:01");

    SYSTEMTIME local{};
    GetLocalTime(&local);
    // Only these two fields are compared, because the local time zone may shift the hour and
    // minute.
    EXPECT_EQ(local.wMilliseconds, 234);
    EXPECT_EQ(local.wSecond, 1);

    // One millisecond before 1970 must round down to second 59 with 999 ms; rounding towards zero
    // would give a negative millisecond.
    SetWallClock([]() -> std::int64_t { return -1; });  // just before 1970
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 1969);
    EXPECT_EQ(st.wSecond, 59);
    EXPECT_EQ(st.wMilliseconds, 999);
}

TEST_F(CTimeTest, SpansAndFormatting)
{
    CTimeSpan s(1, 2, 3, 4);
    // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784.
    EXPECT_EQ(s.GetTotalSeconds(), 93784);
    EXPECT_EQ(s.GetDays(), 1);
    EXPECT_EQ(s.GetHours(), 2);
    // Counts the day as well, 24 + 2, while GetHours gives only the part within the day.
    EXPECT_EQ(s.GetTotalHours(), 26);
    EXPECT_EQ(s.GetMinutes(), 3);
    EXPECT_EQ(s.GetSeconds(), 4);
    EXPECT_EQ(s.Format("%D days %H:%M:%S 100%%"), "1 days 02:03:04 100%");

    CTime a(1000000), b = a + s;
    EXPECT_EQ(b - a, s);
    EXPECT_LT(a, b);
    EXPECT_EQ(b - s, a);

    EXPECT_EQ(a.Format(""), "");
    EXPECT_EQ(a.FormatGmt("%Y"), "1970");
    // Output far longer than the first buffer.
    CString longFormat('x', 3000);
    // 3000 letters plus the four digits of the year.
    EXPECT_EQ(a.Format(longFormat + "%Y").GetLength(), 3004);
}

}  // namespace
