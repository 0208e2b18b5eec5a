/*
 * Implements an 8-bit string over std::string whose searches and edits step through whole
 * characters, one or two bytes long. CharLen sets the step by asking IsLeadByte, which uses a
 * replaceable hook that follows the ANSI code page by default. Lengths and indexes count bytes,
 * not characters. Null pointers are read as empty text through View, and most out-of-range
 * positions are clamped. Formatting funnels into AppendFormatV, and resource text comes from a
 * second hook that must be set before LoadString can succeed.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/nocase.h"

namespace {

// Null until SetLoadStringHook is called; until then LoadString returns FALSE.
std::atomic<CString::LoadStringFn> g_loadString{nullptr};

// The ANSI code page decides which bytes lead a double-byte character.
bool LeadByteFromAcp(BYTE b) { return IsDBCSLeadByte(b) != FALSE; }

std::atomic<CString::LeadByteFn> g_leadByte{&LeadByteFromAcp};

// The view borrows the caller's bytes, so it must not outlive them or a change to the string they
// belong to.
std::string_view View(LPCTSTR psz) { return psz ? std::string_view(psz) : std::string_view(); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

int Sign(int v) { return (v > 0) - (v < 0); }

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

}  // namespace

CString::CString(LPCTSTR psz) : m_str(View(psz)) {}

CString::CString(LPCTSTR pch, int nLength)
{
    if (pch && nLength > 0)
        m_str.assign(pch, size_t(nLength));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}

CString::CString(TCHAR ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(size_t(nRepeat), ch);
}

CString& CString::operator=(LPCTSTR psz)
{
    m_str.assign(View(psz));  // View copies before assign, so self-assignment from a pointer is safe
    return *this;
}

CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCTSTR>(psz); }

CString& CString::operator=(TCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(LPCTSTR psz)
{
    m_str.append(View(psz));
    return *this;
}

TCHAR CString::GetAt(int nIndex) const
{
    assert(nIndex >= 0 && nIndex < GetLength());
    // Where assert is compiled out, a bad index reads as 0 here and is ignored in SetAt.
    if (nIndex < 0 || nIndex >= GetLength())
        return 0;
    return m_str[size_t(nIndex)];
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    assert(nIndex >= 0 && nIndex < GetLength());
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[size_t(nIndex)] = ch;
}

int CString::Compare(LPCTSTR psz) const { return Sign(std::string_view(m_str).compare(View(psz))); }
int CString::Compare(const CString& s) const { return Sign(m_str.compare(s.m_str)); }

int CString::CompareNoCase(LPCTSTR psz) const { return CompareNoCase(CString(psz)); }

int CString::CompareNoCase(const CString& s) const
{
    // MakeLower changes its string in place, so both sides are copied first.
    CString lhs(*this), rhs(s);
    return lhs.MakeLower().Compare(rhs.MakeLower());
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    // This test comes before the subtraction below, which is therefore positive. For "abcde",
    // Mid(3, 10) is cut to 2 bytes and gives "de".
    if (nFirst >= GetLength())
        return CString();
    nCount = std::min(nCount, GetLength() - nFirst);
    return CString(m_str.substr(size_t(nFirst), size_t(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

// The index must be below the length and at the start of a character. A lead byte at the very end
// counts as one byte, so loops that step by this length never pass the end.
size_t CString::CharLen(size_t i) const
{
    return (IsLeadByte(BYTE(m_str[i])) && i + 1 < m_str.size()) ? 2 : 1;
}

size_t CString::SpanLength(std::string_view set) const
{
    size_t i = 0;
    // A double-byte character ends the span, since the set is compared byte by byte and could
    // match half of one.
    while (i < m_str.size() && CharLen(i) == 1 && set.find(m_str[i]) != std::string_view::npos)
        ++i;
    return i;
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const { return Left(int(SpanLength(View(pszCharSet)))); }

CString CString::SpanExcluding(LPCTSTR pszCharSet) const
{
    int n = FindOneOf(pszCharSet);
    // -1 means that no character of the set occurs, so the whole string is the result.
    return n < 0 ? *this : Left(n);
}

int CString::Find(TCHAR ch, int nStart) const
{
    nStart = std::max(nStart, 0);
    // The walk starts at 0 even when nStart is larger, because character boundaries are known only
    // from the front. In code page 932 the bytes 0x83 0x5C form one character, so a search for a
    // backslash does not stop at its second byte.
    for (size_t i = 0; i < m_str.size(); i += CharLen(i)) {
        if (i >= size_t(nStart) && CharLen(i) == 1 && m_str[i] == ch)
            return int(i);
    }
    return -1;
}

int CString::Find(LPCTSTR pszSub, int nStart) const
{
    std::string_view sub = View(pszSub);
    nStart = std::max(nStart, 0);
    if (nStart > GetLength())
        return -1;
    // The end position is tried too, so empty text is found there: Find("", 3) on "abc" returns 3.
    // The step of 1 at the end avoids calling CharLen past the last byte.
    for (size_t i = 0; i <= m_str.size(); i += i < m_str.size() ? CharLen(i) : 1) {
        if (i >= size_t(nStart) && m_str.compare(i, sub.size(), sub) == 0)
            return int(i);
    }
    return -1;
}

int CString::ReverseFind(TCHAR ch) const
{
    int found = -1;
    // Goes forward and keeps the last match, since a trail byte cannot be told from a single byte
    // when walking backwards.
    for (size_t i = 0; i < m_str.size(); i += CharLen(i)) {
        if (CharLen(i) == 1 && m_str[i] == ch)
            found = int(i);
    }
    return found;
}

int CString::FindOneOf(LPCTSTR pszCharSet) const
{
    std::string_view set = View(pszCharSet);
    for (size_t i = 0; i < m_str.size(); i += CharLen(i)) {
        if (CharLen(i) == 1 && set.find(m_str[i]) != std::string_view::npos)
            return int(i);
    }
    return -1;
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    if (chOld == chNew)
        return 0;
    int count = 0;
    for (size_t i = 0; i < m_str.size(); i += CharLen(i)) {
        if (CharLen(i) == 1 && m_str[i] == chOld) {
            m_str[i] = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew)
{
    const std::string oldText(View(pszOld));  // copies: the arguments may point into this string
    const std::string newText(View(pszNew));
    // Empty text would match everywhere without moving i, and the loop would never end.
    if (oldText.empty())
        return 0;
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < m_str.size()) {
        if (m_str.compare(i, oldText.size(), oldText) == 0) {
            out += newText;
            // The search resumes after the replaced text, and the new text is not searched again:
            // replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
            i += oldText.size();
            ++count;
        } else {
            size_t n = CharLen(i);
            out.append(m_str, i, n);
            i += n;
        }
    }
    if (count)
        m_str = std::move(out);
    return count;
}

int CString::Remove(TCHAR ch)
{
    std::string out;
    out.reserve(m_str.size());
    int count = 0;
    for (size_t i = 0; i < m_str.size();) {
        size_t n = CharLen(i);
        if (n == 1 && m_str[i] == ch)
            ++count;
        else
            out.append(m_str, i, n);
        i += n;
    }
    m_str = std::move(out);
    return count;
}

int CString::Insert(int nIndex, TCHAR ch)
{
    // A negative index inserts at the front and one past the end appends.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(size_t(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    // Copied first because psz may point into m_str, whose bytes the insert shifts or moves.
    const std::string text(View(psz));
    m_str.insert(size_t(nIndex), text);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    // Raising a negative index to 0 does not shorten nCount, so Delete(-2, 3) removes the first
    // three bytes.
    nIndex = std::max(nIndex, 0);
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(size_t(nIndex), size_t(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

CString& CString::MakeUpper()
{
    // Only the first byte of each character is changed. A trail byte may have the value of an
    // ASCII letter, and altering it would turn the character into another one.
    for (size_t i = 0; i < m_str.size(); i += CharLen(i))
        m_str[i] = AsciiUpper(m_str[i]);
    return *this;
}

CString& CString::MakeLower()
{
    for (size_t i = 0; i < m_str.size(); i += CharLen(i))
        m_str[i] = hmi::FoldAscii(m_str[i]);
    return *this;
}

CString& CString::MakeReverse()
{
    // Each character lands at its mirrored place with its bytes in order.
    std::string out(m_str.size(), '\0');
    for (size_t i = 0; i < m_str.size();) {
        size_t n = CharLen(i);
        // With a single byte followed by a double-byte character the size is 3: the single byte
        // goes to 3 - 0 - 1 = 2 and the pair to 3 - 1 - 2 = 0.
        m_str.copy(out.data() + (m_str.size() - i - n), n, i);
        i += n;
    }
    m_str = std::move(out);
    return *this;
}

CString& CString::TrimLeftSet(std::string_view set)
{
    m_str.erase(0, SpanLength(set));
    return *this;
}

CString& CString::TrimRightSet(std::string_view set)
{
    // Walk forward so a trail byte that looks like a target is never cut off.
    size_t keep = 0;
    for (size_t i = 0; i < m_str.size(); i += CharLen(i)) {
        // keep ends just after the last character that must stay, and a double-byte character
        // always stays. If everything is in the set it remains 0 and the string becomes empty.
        if (CharLen(i) == 2 || set.find(m_str[i]) == std::string_view::npos)
            keep = i + CharLen(i);
    }
    m_str.resize(keep);
    return *this;
}

CString& CString::TrimLeft() { return TrimLeftSet(kWhitespace); }
CString& CString::TrimLeft(TCHAR chTarget) { return TrimLeftSet(std::string_view(&chTarget, 1)); }
CString& CString::TrimLeft(LPCTSTR pszTargets) { return TrimLeftSet(View(pszTargets)); }
CString& CString::TrimRight() { return TrimRightSet(kWhitespace); }
CString& CString::TrimRight(TCHAR chTarget) { return TrimRightSet(std::string_view(&chTarget, 1)); }
CString& CString::TrimRight(LPCTSTR pszTargets) { return TrimRightSet(View(pszTargets)); }

void CString::Format(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString format;
    // If the text cannot be loaded, format stays empty and so does the result.
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCTSTR pszFormat, va_list args)
{
    CString out;
    out.AppendFormatV(pszFormat, args);
    *this = std::move(out);  // the arguments may point into this string
}

void CString::AppendFormat(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

// Appends in at most two passes, the first with 256 bytes of room. A 300-byte result does not fit,
// but vsnprintf reports the length, and the second pass gets exactly that room. The arguments must
// not point into this string, because the resize may move it; FormatV meets this rule by
// formatting into a fresh CString.
void CString::AppendFormatV(LPCTSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    // Format straight into the spare room at the end; a second pass only when it was too small.
    const size_t base = m_str.size();
    size_t room = 256;
    for (int pass = 0; pass < 2; ++pass) {
        m_str.resize(base + room);
        va_list copy;
        // vsnprintf uses up its argument list, so each pass needs a copy of its own.
        va_copy(copy, args);
        // The extra byte is for the terminator, which lands on the null that std::string keeps
        // after its last character.
        int n = std::vsnprintf(m_str.data() + base, room + 1, pszFormat, copy);
        va_end(copy);
        if (n < 0) {
            // A formatting error removes the spare room and leaves the earlier text as it was.
            m_str.resize(base);
            return;
        }
        if (size_t(n) <= room) {
            m_str.resize(base + size_t(n));
            return;
        }
        room = size_t(n);
    }
}

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength())
        m_str.resize(size_t(nMinBufLength));
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(size_t(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first null byte: after GetBuffer(100) and writing "abc",
    // the length becomes 3. The search is bounded by the size, so a full buffer needs no
    // terminator of its own.
    if (nNewLength < 0)
        nNewLength = int(strnlen(m_str.data(), m_str.size()));
    assert(nNewLength <= GetLength());
    m_str.resize(size_t(std::min(nNewLength, GetLength())));
}

void CString::Preallocate(int nLength)
{
    if (nLength > 0)
        m_str.reserve(size_t(nLength));
}

void CString::SetLoadStringHook(LoadStringFn fn) { g_loadString = fn; }

BOOL CString::LoadString(UINT nID)
{
    // The hook is read once, so a change from another thread cannot come between the null test and
    // the call.
    LoadStringFn fn = g_loadString;
    // Loads into a temporary, so a failed load leaves this string unchanged.
    CString text;
    if (!fn || !fn(nID, text))
        return FALSE;
    *this = std::move(text);
    return TRUE;
}

// Passing null brings back the default that follows the ANSI code page.
void CString::SetLeadByteHook(LeadByteFn fn) { g_leadByte = fn ? fn : &LeadByteFromAcp; }

// Bytes below 0x80 are settled without the hook, so a hook cannot make an ASCII byte lead a
// character.
bool CString::IsLeadByte(BYTE b) { return b >= 0x80 && g_leadByte.load()(b); }

namespace {
// Copies the first operand into a new CString and appends the second with the operator+= that fits
// its type, so neither operand changes.
template <class A, class B>
CString Concat(const A& a, const B& b)
{
    CString r(a);
    r += b;
    return r;
}
}  // namespace

CString operator+(const CString& a, const CString& b) { return Concat(a, b); }
CString operator+(const CString& a, LPCTSTR b) { return Concat(a, b); }
CString operator+(LPCTSTR a, const CString& b) { return Concat(a, b); }
CString operator+(const CString& a, TCHAR ch) { return Concat(a, ch); }
CString operator+(TCHAR ch, const CString& a) { return Concat(ch, a); }
