/*
 * Reads the current time through one replaceable clock function and turns second counts into
 * calendar fields or text. The clock delivers milliseconds; these are split into whole seconds,
 * which CTime expands to local or UTC fields, and a remainder that goes into SYSTEMTIME.
 * Formatting of times goes through strftime, while spans use a small formatter of their own.
 */
#include "platform/base/ctime.h"

#include <atomic>
#include <chrono>
#include <string>

namespace {

std::int64_t SystemClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Atomic, so the clock can be swapped while other threads read it. SetWallClock puts the system
// clock in place of a null, so a caller can load and call it without a check.
std::atomic<WallClockFn> g_wallClock{&SystemClockMs};

void ToSystemTime(const std::tm& tm, WORD ms, SYSTEMTIME& st)
{
    // std::tm counts years from 1900 and months from 0: tm_year 125 and tm_mon 0 become 2025 and
    // 1.
    st.wYear = WORD(tm.tm_year + 1900);
    st.wMonth = WORD(tm.tm_mon + 1);
    st.wDayOfWeek = WORD(tm.tm_wday);
    st.wDay = WORD(tm.tm_mday);
    st.wHour = WORD(tm.tm_hour);
    st.wMinute = WORD(tm.tm_min);
    st.wSecond = WORD(tm.tm_sec);
    st.wMilliseconds = ms;
}

// Floor division, so times before 1970 split into seconds and milliseconds correctly.
std::time_t Seconds(std::int64_t ms) { return std::time_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)); }
// Stays within 0 to 999 because Seconds rounds down: -1500 gives -2 seconds and 500 milliseconds.
WORD Millis(std::int64_t ms) { return WORD(ms - std::int64_t(Seconds(ms)) * 1000); }

CString FormatTm(const std::tm& tm, LPCTSTR pszFormat)
{
    if (!pszFormat || !*pszFormat)
        return CString();
    // strftime returns 0 both for "too small" and for an empty result, so grow a few times then give up.
    std::string buf(256, '\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        size_t n = std::strftime(buf.data(), buf.size(), pszFormat, &tm);
        if (n > 0) {
            buf.resize(n);
            return CString(std::move(buf));
        }
        buf.resize(buf.size() * 4);
    }
    return CString();
}

}  // namespace

void SetWallClock(WallClockFn fn) { g_wallClock = fn ? fn : &SystemClockMs; }

std::int64_t WallClockMs() { return g_wallClock.load()(); }

void GetLocalTime(LPSYSTEMTIME st)
{
    // One reading supplies both parts; two readings could pair the milliseconds of one second with
    // the next second.
    std::int64_t ms = WallClockMs();
    ToSystemTime(CTime(Seconds(ms)).GetLocalTm(), Millis(ms), *st);
}

void GetSystemTime(LPSYSTEMTIME st)
{
    std::int64_t ms = WallClockMs();
    ToSystemTime(CTime(Seconds(ms)).GetGmtTm(), Millis(ms), *st);
}

CString CTimeSpan::Format(LPCTSTR pszFormat) const
{
    CString out;
    for (LPCTSTR p = pszFormat; p && *p; ++p) {
        // A percent sign at the very end is copied as text, which keeps the ++p below from
        // stepping past the terminator.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D': out.AppendFormat("%lld", static_cast<long long>(GetDays())); break;
        case 'H': out.AppendFormat("%02d", int(GetHours())); break;
        case 'M': out.AppendFormat("%02d", int(GetMinutes())); break;
        case 'S': out.AppendFormat("%02d", int(GetSeconds())); break;
        default: out += *p; break;  // "%%" and unknown codes give the character itself
        }
    }
    return out;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    tm.tm_isdst = nDST;
    m_time = std::mktime(&tm);
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{
}

CTime CTime::GetCurrentTime() { return CTime(Seconds(WallClockMs())); }

std::tm CTime::GetLocalTm() const
{
    std::tm tm{};
    localtime_r(&m_time, &tm);
    return tm;
}

std::tm CTime::GetGmtTm() const
{
    std::tm tm{};
    gmtime_r(&m_time, &tm);
    return tm;
}

// CTime holds whole seconds, so the milliseconds are 0.
void CTime::GetAsSystemTime(SYSTEMTIME& st) const { ToSystemTime(GetLocalTm(), 0, st); }

CString CTime::Format(LPCTSTR pszFormat) const { return FormatTm(GetLocalTm(), pszFormat); }

CString CTime::FormatGmt(LPCTSTR pszFormat) const { return FormatTm(GetGmtTm(), pszFormat); }
