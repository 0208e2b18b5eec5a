/*
 * Checks how CPartObject shifts the addresses of a part by an offset and builds its input masks.
 * The static OffsetBit and OffsetWord are tested as plain arithmetic; OffsetAddress is tested
 * through a fixture that installs a stub project and a stub address codec. On that path the
 * address text is parsed by the codec, moved, and formatted back into the same text. Results are 1
 * for success, -33 for a move out of range, -36 for text that does not parse and 0 without an
 * active document; the failures leave the text as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "object_records.h"

using namespace objtest;

namespace {

TEST(PartAddress, OffsetBitTable) {
    // Sixteen bits make a word, and the carry goes into the word. From bit 0 of word 100, 35 is
    // two words and three bits, giving 102 bit 3; -17 borrows two words and lands on 98 bit 15. A
    // move below word 0 or above 0xFFFFFFFF returns -33 and leaves both values unchanged.
    struct Case {
        BYTE bit;
        DWORD word;
        int delta;
        int result;
        BYTE newBit;
        DWORD newWord;
    } cases[] = {
        {15, 100, 1, 1, 0, 101},   {0, 100, -1, 1, 15, 99},    {0, 100, 35, 1, 3, 102},
        {3, 100, 0, 1, 3, 100},    {0, 100, -16, 1, 0, 99},    {0, 100, -17, 1, 15, 98},
        {0, 100, 0x10000 + 1, 1, 1, 100},  // the delta counts as a signed 16-bit value
        {0, 0, -1, -33, 0, 0},     {0xF, 0xFFFFFFFFu, 1, -33, 0xF, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        BYTE bit = c.bit;
        DWORD word = c.word;
        EXPECT_EQ(CPartObject::OffsetBit(bit, word, c.delta), c.result) << c.delta;
        EXPECT_EQ(bit, c.newBit) << c.delta;
        EXPECT_EQ(word, c.newWord) << c.delta;
    }
    // OffsetWord follows the same refusal rule: 5 - 6 would fall below zero, so the word is still
    // 5 when 10 is added.
    DWORD word = 5;
    EXPECT_EQ(CPartObject::OffsetWord(word, -6), -33);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(CPartObject::OffsetWord(word, 10), 1);
    EXPECT_EQ(word, 15u);
    word = 0xFFFFFFFFu;
    EXPECT_EQ(CPartObject::OffsetWord(word, 1), -33);
}

// Address texts "word" or "word.bit" in decimal; anything else does not parse.
class DecimalCodec : public CAddressCodec {
public:
    int CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, WORD p, WORD code,
                     BYTE) const override {
        lastType = p;
        lastCode = code;
        char* end = nullptr;
        unsigned long word = std::strtoul(text, &end, 10);
        // strtoul leaves end at the start of the text when it finds no digits, which is how "bad"
        // and "x" become -36. The outputs are not touched in that case.
        if (end == text.GetString()) return -36;
        value = DWORD(word);
        bit = *end == '.' ? BYTE(std::atoi(end + 1)) : 0;
        return 1;
    }
    int FormatAddress(BYTE bit, DWORD value, CString& text, WORD, WORD code, int) const override {
        text = CEditorContext::LongToString(LONG(value));
        // Code 1 is the form with a bit: word 101, bit 0 becomes "101.0". Other codes print the
        // word alone, such as "105".
        if (code == 1) text += CString(".") + CEditorContext::IntToString(bit);
        return 1;
    }
    // Mutable because the codec methods are const, yet have to record what they were called with.
    mutable WORD lastType = 0;
    mutable WORD lastCode = 0;
};

class Project : public CObjectProject {
public:
    bool GetLabelText(CString&, const CString&, int, int) const override { return false; }
    int GetLanguageCount() const override { return 1; }
    // An arbitrary number that the bit lamp test expects to find again as the type passed to the
    // codec.
    WORD GetPLCTypeIndex() const override { return 7; }
};

// Installs the project and the codec by pointer, so both live as members for the length of a test.
// The address of m_doc serves merely as a non-null document; the pointer is not a real CKDDoc and
// must not be used as one.
class PartOffset : public ::testing::Test {
protected:
    void SetUp() override {
        hmi::SetObjectProject(&m_project);
        hmi::SetAddressCodec(&m_codec);
        g_context.SetActiveDoc(reinterpret_cast<CKDDoc*>(&m_doc), 10, 0, 0);
    }
    ContextGuard m_guard;
    Project m_project;
    DecimalCodec m_codec;
    char m_doc = 0;
};

// Bit 15 plus one carries into bit 0 of the next word, and the move by -1 has to borrow back to
// the starting text.
TEST_F(PartOffset, BitLampMovesItsBitAcrossWords) {
    CPartObject o;
    o.m_type = hmi::kBitLamp;
    o.m_addrDevice[0] = 1;
    o.m_addrText[0] = "100.15";
    EXPECT_EQ(o.OffsetAddress(1), 1);
    EXPECT_STREQ(o.m_addrText[0], "101.0");
    EXPECT_EQ(m_codec.lastType, 7);
    EXPECT_EQ(o.OffsetAddress(-1), 1);
    EXPECT_STREQ(o.m_addrText[0], "100.15");
}

// A failed first address does not stop the second: "bad" stays, 20.3 moves to 20.5, and the result
// is 1, not the -36 of the first.
TEST_F(PartOffset, ToggleSwitchOffsetsWriteAddressWhenReadAddressFails) {
    CPartObject o;
    o.m_type = hmi::kToggleSwitch;
    o.m_addrDevice = {1, 1, 0};
    o.m_addrText[0] = "bad";
    o.m_addrText[1] = "20.3";
    EXPECT_EQ(o.OffsetAddress(2), 1);
    EXPECT_STREQ(o.m_addrText[0], "bad");
    EXPECT_STREQ(o.m_addrText[1], "20.5");
}

TEST_F(PartOffset, WordAddressesAndFailures) {
    CPartObject o;
    o.m_type = hmi::kNumericDisplay;
    o.m_addrText[0] = "100";
    EXPECT_EQ(o.OffsetAddress(5), 1);
    EXPECT_STREQ(o.m_addrText[0], "105");
    // An offset below the first word is refused and leaves the text alone.
    EXPECT_EQ(o.OffsetAddress(-200), -33);
    EXPECT_STREQ(o.m_addrText[0], "105");
    o.m_addrText[0] = "x";
    EXPECT_EQ(o.OffsetAddress(1), -36);
    EXPECT_STREQ(o.m_addrText[0], "x");
    // The text is still "x", which failed with -36 a moment ago. Success here shows that an alarm
    // bar does not have this address parsed at all.
    o.m_type = hmi::kAlarmBar;
    EXPECT_EQ(o.OffsetAddress(1), 1);
    EXPECT_STREQ(o.m_addrText[0], "x");
    o.m_type = hmi::kWordLamp;
    o.m_addrText[0] = "7";
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    EXPECT_EQ(o.OffsetAddress(1), 0);
    EXPECT_STREQ(o.m_addrText[0], "7");
}

// With m_keyFunction 1 the offset is added to the key code, 65 + 2 = 67. With 0 the call still
// reports success but leaves the code at 67.
TEST_F(PartOffset, AsciiFunctionKeySendsALaterCharacter) {
    CPartObject o;
    o.m_type = hmi::kFunctionKey;
    o.m_keyFunction = 1;
    o.m_keyCode = 65;
    EXPECT_EQ(o.OffsetAddress(2), 1);
    EXPECT_EQ(o.m_keyCode, 67);
    o.m_keyFunction = 0;
    EXPECT_EQ(o.OffsetAddress(2), 1);
    EXPECT_EQ(o.m_keyCode, 67);
}

TEST(PartMasks, NumericAndAscii) {
    // Format 1 gives four F per word and format 2 sixteen 1 per word, both ignoring the digits.
    // Formats 0 and 4 put the decimals after the digits, so 4 and 2 give "####.##". Formats 3 and
    // 9 give one star per digit and drop the decimals.
    struct Case {
        BYTE format;
        BYTE words;
        BYTE digits;
        BYTE decimals;
        const char* mask;
    } cases[] = {
        {1, 2, 4, 0, "FFFFFFFF"},  {2, 1, 4, 0, "1111111111111111"}, {0, 1, 4, 2, "####.##"},
        {0, 1, 3, 0, "###"},       {4, 2, 2, 1, "##.#"},             {3, 1, 5, 2, "*****"},
        {9, 1, 2, 0, "**"},
    };
    for (const Case& c : cases) {
        CPartObject o;
        o.m_type = hmi::kNumericDisplay;
        o.m_format = c.format;
        o.m_addrWords[0] = c.words;
        o.m_digits = c.digits;
        o.m_decimals = c.decimals;
        EXPECT_STREQ(o.GetNumericMask(), c.mask) << int(c.format);
    }
    CPartObject ascii;
    ascii.m_addrWords[0] = 3;
    // Two characters per word: 3 words give six A.
    EXPECT_STREQ(ascii.GetAsciiMask(), "AAAAAA");
}

}  // namespace
