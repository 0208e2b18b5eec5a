/*
 * Checks the string class: length-based storage, comparison, formatting, searching, editing and
 * direct buffer access. Indexes and counts outside the string are mostly clamped, and several
 * cases pass a string's own buffer back to it, so a method must not overwrite text it still has to
 * read. The string-table and lead-byte hooks are set on the class and not on one string, so a test
 * that installs one has to remove it again.
 */
#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CString, ConstructionKeepsBytesByLength)
{
    const char raw[] = {'a', '\0', 'b', '\xB0', '\xA1'};
    // With an explicit length a NUL is an ordinary byte, so all five are kept and the appended "x"
    // becomes the sixth.
    CString s(raw, 5);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.str(), std::string(raw, 5));
    CString copy = s;
    copy += "x";
    EXPECT_EQ(copy.GetLength(), 6);
    EXPECT_NE(copy, s);

    EXPECT_EQ(CString(static_cast<LPCTSTR>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString('-', -1), "");
    EXPECT_EQ(CString("abc", -4), "");
    EXPECT_STREQ(static_cast<LPCTSTR>(CString()), "");
}

TEST(CString, ConcatenationAndComparison)
{
    CString a = "abc";
    EXPECT_EQ(a + "d", "abcd");
    EXPECT_EQ("z" + a, "zabc");
    EXPECT_EQ(a + 'x', "abcx");
    EXPECT_EQ('x' + a, "xabc");
    EXPECT_EQ(a + a, "abcabc");
    a += a;
    EXPECT_EQ(a, "abcabc");
    a = static_cast<LPCTSTR>(a) + 3;  // assignment from a pointer into itself
    EXPECT_EQ(a, "abc");

    EXPECT_LT(CString("abc"), CString("abd"));
    EXPECT_LT(CString("ab"), "abc");
    EXPECT_GT("b", CString("abc"));
    // High bytes sort after ASCII, as unsigned.
    EXPECT_LT(CString("z"), CString("\x80"));
    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
}

TEST(CString, IndexingOutOfRangeIsSafe)
{
    CString s = "ab";
    EXPECT_EQ(s[1], 'b');
    s.SetAt(0, 'x');
    EXPECT_EQ(s, "xb");
#ifdef NDEBUG
    // Index 2 equals the length and is already out of range. With NDEBUG a bad read gives 0 and a
    // bad write is ignored; without it both end the process.
    EXPECT_EQ(s.GetAt(2), 0);
    EXPECT_EQ(s.GetAt(-1), 0);
    s.SetAt(5, 'q');
    EXPECT_EQ(s, "xb");
#else
    EXPECT_DEATH(s.GetAt(2), "");
    EXPECT_DEATH(s.SetAt(-1, 'q'), "");
#endif
}

TEST(CString, FormatSmallAndLarge)
{
    CString s;
    // The width 5 in %05.1f counts the point too: 3.14159 rounds to 3.1 and is padded to 003.1.
    s.Format("%d-%s-%05.1f", 42, "x", 3.14159);
    EXPECT_EQ(s, "42-x-003.1");

    std::string big(100000, 'q');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 100002);
    EXPECT_EQ(s.Left(3), "<qq");
    EXPECT_EQ(s.Right(2), "q>");

    // An argument that is the string itself.
    s = "abc";
    // The old buffer must stay readable until the whole result is built, since both arguments
    // point into it.
    s.Format("%s%s", static_cast<LPCTSTR>(s), static_cast<LPCTSTR>(s));
    EXPECT_EQ(s, "abcabc");
    s.AppendFormat("/%x", 255);
    EXPECT_EQ(s, "abcabc/ff");
    s.AppendFormat("%s", big.c_str());
    // The 9 is the length of "abcabc/ff", which the append must keep.
    EXPECT_EQ(s.GetLength(), 9 + 100000);
}

TEST(CString, FormatFromStringTable)
{
    CString::SetLoadStringHook([](UINT id, CString& text) -> BOOL {
        if (id != 7)
            return FALSE;
        text = "value %d";
        return TRUE;
    });
    CString s;
    EXPECT_TRUE(s.LoadString(7));
    EXPECT_EQ(s, "value %d");
    EXPECT_FALSE(s.LoadString(8));
    EXPECT_EQ(s, "value %d");
    // An unsigned first argument takes the format from the string table: id 7 gives "value %d",
    // and 12 completes it.
    s.Format(7u, 12);
    EXPECT_EQ(s, "value 12");
    // Without a hook LoadString fails, and later tests start with none installed.
    CString::SetLoadStringHook(nullptr);
    EXPECT_FALSE(s.LoadString(7));
}

TEST(CString, Extraction)
{
    CString s = "Hello";
    // Positions and counts are clamped. A negative start becomes 0 without shortening the count,
    // so Mid(-3, 2) gives "He" and not "". A negative count gives an empty string, and one that is
    // too large stops at the end.
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(1), "ello"},         {s.Mid(1, 2), "el"},         {s.Mid(-3, 2), "He"},
        {s.Mid(5), ""},             {s.Mid(9, 2), ""},           {s.Mid(3, 100), "lo"},
        {s.Mid(2, -1), ""},         {s.Left(2), "He"},           {s.Left(-1), ""},
        {s.Left(50), "Hello"},      {s.Right(3), "llo"},         {s.Right(50), "Hello"},
        {s.Right(-2), ""},          {s.SpanIncluding("eHl"), "Hell"}, {s.SpanIncluding(""), ""},
        {s.SpanExcluding("lo"), "He"}, {s.SpanExcluding("xyz"), "Hello"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(CString, FindEdgeCases)
{
    CString s = "a.b.c";
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.Find('.', -5), 1);
    EXPECT_EQ(s.Find(".c"), 3);
    // The only "b." starts at 2, before the search does.
    EXPECT_EQ(s.Find("b.", 3), -1);
    EXPECT_EQ(s.Find(""), 0);
    // Empty text is found at the start position itself, up to and including the end of the string,
    // 5, but not beyond it.
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("", 6), -1);
    EXPECT_EQ(s.Find("a.b.c.d"), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The earliest position in the string wins, not the first character of the set: b is at 2 and
    // c at 4.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf(""), -1);
    EXPECT_EQ(CString().Find('a'), -1);
    EXPECT_EQ(CString().ReverseFind('a'), -1);

    const char raw[] = {'x', '\0', 'y'};
    CString withNul(raw, 3);
    EXPECT_EQ(withNul.Find('y'), 2);
    EXPECT_EQ(withNul.Find('\0'), 1);
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    CString s = "aaa";
    EXPECT_EQ(s.Replace("aa", "b"), 1);  // left to right, no overlaps
    EXPECT_EQ(s, "ba");
    s = "x,y,,z";
    // Inserted text is not searched again; otherwise replacing a comma by two would never end.
    EXPECT_EQ(s.Replace(",", ",,"), 3);
    EXPECT_EQ(s, "x,,y,,,,z");
    // A null replacement deletes the matches: one pair after x and two after y make 3.
    EXPECT_EQ(s.Replace(",,", nullptr), 3);
    EXPECT_EQ(s, "xyz");
    EXPECT_EQ(s.Replace("", "q"), 0);
    EXPECT_EQ(s.Replace("nope", "q"), 0);
    EXPECT_EQ(s.Replace('y', 'Y'), 1);
    EXPECT_EQ(s.Replace('Y', 'Y'), 0);
    EXPECT_EQ(s, "xYz");
    s = "abcabc";
    EXPECT_EQ(s.Replace(static_cast<LPCTSTR>(s), "z"), 1);  // old text is the string itself
    EXPECT_EQ(s, "z");

    s = "a-b--c";
    EXPECT_EQ(s.Remove('-'), 3);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.Remove('-'), 0);

    EXPECT_EQ(s.Insert(1, 'X'), 4);
    EXPECT_EQ(s, "aXbc");
    // Insert returns the new length. An index past the end appends, and a negative one inserts at
    // the front.
    EXPECT_EQ(s.Insert(99, "!"), 5);
    EXPECT_EQ(s, "aXbc!");
    EXPECT_EQ(s.Insert(-4, "<"), 6);
    EXPECT_EQ(s, "<aXbc!");
    EXPECT_EQ(s.Insert(0, static_cast<LPCTSTR>(s)), 12);
    EXPECT_EQ(s, "<aXbc!<aXbc!");

    s = "012345";
    EXPECT_EQ(s.Delete(1), 5);
    EXPECT_EQ(s, "02345");
    EXPECT_EQ(s.Delete(3, 100), 3);
    EXPECT_EQ(s, "023");
    // Delete returns the length that remains, so a start past the end or a count of zero or less
    // reports the unchanged 3.
    EXPECT_EQ(s.Delete(9, 1), 3);
    EXPECT_EQ(s.Delete(0, 0), 3);
    EXPECT_EQ(s.Delete(0, -2), 3);
    // The start is raised to 0 and the count stays 1, so the first character goes.
    EXPECT_EQ(s.Delete(-1, 1), 2);
    EXPECT_EQ(s, "23");
}

TEST(CString, TrimAndCase)
{
    CString s = " \t ab c\r\n";
    EXPECT_EQ(CString(s).TrimLeft(), "ab c\r\n");
    EXPECT_EQ(CString(s).TrimRight(), " \t ab c");
    EXPECT_EQ(CString(s).Trim(), "ab c");
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    EXPECT_EQ(CString("xyaxy").TrimRight("yx"), "xya");
    EXPECT_EQ(CString("xyaxy").TrimLeft("yx"), "axy");
    EXPECT_EQ(CString("   ").Trim(), "");
    // Trimming goes by length too, so the two NULs at the end count as characters that can be
    // removed.
    EXPECT_EQ(CString("a\0\0", 3).TrimRight('\0').GetLength(), 1);

    s = "MiXeD 123 \xC4\xD6";
    // Without a lead-byte hook only ASCII letters change case; the high bytes stay as they are.
    EXPECT_EQ(CString(s).MakeUpper(), "MIXED 123 \xC4\xD6");
    EXPECT_EQ(CString(s).MakeLower(), "mixed 123 \xC4\xD6");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
}

// Double-byte text under a Chinese code page: a lead byte (0x81..0xFE) and
// the byte after it form one character, whatever that second byte looks like.
class CStringDoubleByte : public ::testing::Test {
protected:
    // The hook applies to strings made before it as well, so it is set for each test of this
    // fixture and cleared after it.
    void SetUp() override { CString::SetLeadByteHook([](BYTE b) { return b >= 0x81 && b <= 0xFE; }); }
    void TearDown() override { CString::SetLeadByteHook(nullptr); }
};

TEST_F(CStringDoubleByte, TrailBytesAreNeverMatchedOrChanged)
{
    // "\x81\x5C" is one character whose trail byte is a backslash, "\x81\x61" one whose trail is 'a'.
    const CString path = "C:\\\x81\x5C\\f\x81\x61";
    EXPECT_EQ(path.ReverseFind('\\'), 5);
    EXPECT_EQ(path.Find('\\', 3), 5);
    EXPECT_EQ(path.Find('a'), -1);
    // These two bytes do occur at 4 and 5, but a match may not begin in the middle of a character.
    EXPECT_EQ(path.Find("\x5C\\"), -1);
    EXPECT_EQ(path.Find("\x81\x5C"), 3);
    EXPECT_EQ(path.FindOneOf("a\\"), 2);

    CString s = path;
    EXPECT_EQ(s.MakeUpper(), "C:\\\x81\x5C\\F\x81\x61");
    EXPECT_EQ(s.MakeLower(), "c:\\\x81\x5C\\f\x81\x61");
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_EQ(s, "c:/\x81\x5C/f\x81\x61");
    EXPECT_EQ(s.Remove('a'), 0);
    // The real backslashes are already slashes, so the only 5C left is the trail byte.
    EXPECT_EQ(s.Replace("\\", "|"), 0);

    // The order of the characters is reversed, not the bytes within a pair.
    EXPECT_EQ(CString("\xB0\xA1" "ab\x81\x61").MakeReverse(), "\x81\x61" "ba\xB0\xA1");
    // The last byte equals a space but is the second half of a character, so it is not trimmed.
    EXPECT_EQ(CString("x\x81\x20").TrimRight(), "x\x81\x20");
    EXPECT_EQ(CString("\x81").MakeReverse(), "\x81");  // a lone lead byte at the end stays
    // Trail bytes are not folded to one case, so 0x61 stays greater than 0x41.
    EXPECT_EQ(CString("\x81\x61").CompareNoCase("\x81\x41"), 1);
}

TEST(CString, BufferAccess)
{
    CString s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    // With no length given, the string ends at the first NUL, here after "hello" and not after the
    // ten bytes asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s, "hello");

    p = s.GetBuffer(0);  // smaller than the string: the content is still there
    EXPECT_STREQ(p, "hello");
    p[1] = 'a';
    // An explicit length cuts the string there: "hallo" becomes "ha".
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "ha");

    // A buffer filled with no NUL ends at its own size, not beyond.
    p = s.GetBuffer(4);
    std::memset(p, 'z', 4);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s, "zzzz");

    // Sets the length at once and keeps the bytes that still fit, so "zzzz" becomes "zzz" before
    // the last one is changed.
    p = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    p[2] = 'y';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "zzy");

    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s.LockBuffer(), "");
    s.UnlockBuffer();
}

}  // namespace
