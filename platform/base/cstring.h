// CString: a counted string of 8-bit bytes. Project files store 8-bit text
// in the active code page (double-byte code pages included), so the class
// never converts or validates: it keeps bytes, embedded NULs included, and
// treats a lead byte and its trail byte as one character where it searches
// or changes case.
#pragma once

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/types.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR psz);                   // NULL gives an empty string
    CString(LPCTSTR pch, int nLength);      // exactly nLength bytes, NULs included
    CString(const unsigned char* psz);
    CString(TCHAR ch, int nRepeat = 1);
    CString(std::string_view sv) : m_str(sv) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(TCHAR ch);
    CString& operator=(std::string_view sv) { m_str.assign(sv); return *this; }
    CString& operator=(const std::string& s) { m_str = s; return *this; }

    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(TCHAR ch) { m_str += ch; return *this; }
    CString& operator+=(std::string_view sv) { m_str += sv; return *this; }

    // Always NUL-terminated, also while a buffer is handed out.
    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string_view view() const { return m_str; }

    int GetLength() const { return int(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Out-of-range indexes assert in debug builds; release builds read 0 and ignore writes.
    TCHAR GetAt(int nIndex) const;
    void SetAt(int nIndex, TCHAR ch);
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }

    int Compare(LPCTSTR psz) const;
    int Compare(const CString& s) const;
    int CompareNoCase(LPCTSTR psz) const;
    int CompareNoCase(const CString& s) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;

    // Searches match whole characters only: a trail byte never matches.
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // Case mapping touches ASCII letters only; double-byte characters stay as they are.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    CString& TrimLeft();
    CString& TrimLeft(TCHAR chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(TCHAR chTarget);
    CString& TrimRight(LPCTSTR pszTargets);
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(TCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
    CString& Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

    void Format(LPCTSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void Format(UINT nFormatID, ...);
    void FormatV(LPCTSTR pszFormat, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormat(LPCTSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormatV(LPCTSTR pszFormat, va_list args) __attribute__((format(printf, 2, 0)));

    // GetBuffer(n) hands out room for at least n bytes plus a NUL; the length
    // is settled by ReleaseBuffer (-1: up to the first NUL inside the buffer).
    LPTSTR GetBuffer(int nMinBufLength = 0);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}
    void FreeExtra() { m_str.shrink_to_fit(); }
    void Preallocate(int nLength);

    // String resources come from the ui layer, which installs the loader.
    using LoadStringFn = BOOL (*)(UINT nID, CString& text);
    static void SetLoadStringHook(LoadStringFn fn);
    BOOL LoadString(UINT nID);

    // Which bytes start a double-byte character. The default follows $HMI_ACP;
    // the code page layer may install its own test.
    using LeadByteFn = bool (*)(BYTE b);
    static void SetLeadByteHook(LeadByteFn fn);
    static bool IsLeadByte(BYTE b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
    friend std::strong_ordering operator<=>(const CString& a, LPCTSTR b) { return a.Compare(b) <=> 0; }

private:
    // Length of the character starting at byte i (1, or 2 for a complete double-byte pair).
    size_t CharLen(size_t i) const;
    // Bytes at the start that are single-byte characters from set.
    size_t SpanLength(std::string_view set) const;
    CString& TrimLeftSet(std::string_view set);
    CString& TrimRightSet(std::string_view set);

    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, TCHAR ch);
CString operator+(TCHAR ch, const CString& a);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
