// Calendar time: CTime (seconds since 1970 UTC, shown in local time),
// CTimeSpan, and the SYSTEMTIME calls. "Now" comes from a replaceable wall
// clock so tests and the emulator can run at a time of their choosing.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// Milliseconds since 1970-01-01 00:00 UTC.
using WallClockFn = std::int64_t (*)();
// nullptr restores the system clock.
void SetWallClock(WallClockFn fn);
std::int64_t WallClockMs();

void GetLocalTime(LPSYSTEMTIME st);
void GetSystemTime(LPSYSTEMTIME st);

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(std::int64_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(((std::int64_t(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

    std::int64_t GetDays() const { return m_span / 86400; }
    std::int64_t GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
    std::int64_t GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
    std::int64_t GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return LONG(m_span - GetTotalMinutes() * 60); }
    std::int64_t GetTimeSpan() const { return m_span; }

    // %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
    CString Format(LPCTSTR pszFormat) const;

    CTimeSpan operator+(CTimeSpan s) const { return m_span + s.m_span; }
    CTimeSpan operator-(CTimeSpan s) const { return m_span - s.m_span; }
    CTimeSpan& operator+=(CTimeSpan s) { m_span += s.m_span; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_span -= s.m_span; return *this; }
    CTimeSpan operator-() const { return -m_span; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    std::int64_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(std::time_t t) : m_time(t) {}
    // Local time; nDST < 0 lets the C library decide whether summer time applies.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const { return GetLocalTm().tm_year + 1900; }
    int GetMonth() const { return GetLocalTm().tm_mon + 1; }
    int GetDay() const { return GetLocalTm().tm_mday; }
    int GetHour() const { return GetLocalTm().tm_hour; }
    int GetMinute() const { return GetLocalTm().tm_min; }
    int GetSecond() const { return GetLocalTm().tm_sec; }
    int GetDayOfWeek() const { return GetLocalTm().tm_wday + 1; }  // 1 = Sunday
    std::tm GetLocalTm() const;
    std::tm GetGmtTm() const;
    void GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime codes, in local time or UTC.
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(std::int64_t(m_time) - t.m_time); }
    CTime operator+(CTimeSpan s) const { return CTime(std::time_t(m_time + s.GetTimeSpan())); }
    CTime operator-(CTimeSpan s) const { return CTime(std::time_t(m_time - s.GetTimeSpan())); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    std::time_t m_time = 0;
};
