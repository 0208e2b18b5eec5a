// Tokens and constants of the macro language.
#include <gtest/gtest.h>

#include <bit>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macrotokens.h"

using namespace hmi::macro;

// Splits single source lines into tokens and turns constant texts into a type and a 32-bit value,
// checking both against tables. Tokens loads one line into a compiler, steps to it with NextLine
// and then pulls tokens until the end delimiter. Each token becomes a "class:text" string, with
// "#code" added for classes 0, 3 and 4, so a whole line compares as one list.
class MacroLexerProbe {
public:
    // "class:text" for every token of one line up to its end.
    static std::vector<std::string> Tokens(const char* line) {
        CMacroCompiler compiler;
        compiler.SetSource(line);
        compiler.NextLine();
        std::vector<std::string> out;
        // The cap turns a lexer that fails to reach the end token into a mismatch instead of a
        // hang. The longest line in the table gives 17 tokens.
        for (int guard = 0; guard < 50; ++guard) {
            const auto& t = compiler.NextToken();
            if (t.cls == kClassDelimiter && t.code == kDelimEnd) break;
            out.push_back(std::to_string(t.cls) + ":" + t.text.str() + (t.cls == 0 || t.cls == 3 || t.cls == 4 ? "#" + std::to_string(t.code) : ""));
        }
        return out;
    }
};

namespace {

using Tokens = std::vector<std::string>;

struct TokenCase {
    const char* line;
    Tokens tokens;
};

// Codes are unique only within a class: If is 0:8 while Mod and % are both 4:8. If matches in any
// case shown, but Mod, And and True need their exact spelling. Operators join greedily, so <> is
// one token while =< is two. An overlong quoted constant gives one class 5 token without text and
// swallows the rest of the line, whereas 0xZZ resumes at ZZ.
const TokenCase kTokenCases[] = {

        TokenCase{"x=1", {"2:x", "4:=#2", "1:1"}},
        TokenCase{"a<>b", {"2:a", "4:<>#24", "2:b"}},
        TokenCase{"a=<b", {"2:a", "4:=#2", "4:<#21", "2:b"}},
        TokenCase{"a==b>=c<=d<<1>>2", {"2:a", "4:==#23", "2:b", "4:>=#20", "2:c", "4:<=#22", "2:d", "4:<<#13", "1:1", "4:>>#14", "1:2"}},
        TokenCase{"If if IF", {"0:If#8", "0:if#8", "0:IF#8"}},
        TokenCase{"mod Mod And and", {"2:mod", "4:Mod#8", "4:And#9", "2:and"}},
        TokenCase{"True False true", {"1:1", "1:0", "2:true"}},
        TokenCase{"12ab", {"5:12ab"}},
        TokenCase{"0x1F", {"1:0x1F"}},
        TokenCase{"0xZZ", {"5:0x", "2:ZZ"}},
        TokenCase{"1.5 .5", {"1:1.5", "5:.", "1:5"}},
        TokenCase{"'AB' 'A'", {"1:'AB'", "1:'A'"}},
        TokenCase{"'ABCDE' x", {"5:"}},
        TokenCase{"a\tb", {"2:a", "5:\t", "2:b"}},
        TokenCase{"x ! ; # \"", {"2:x", "5:!", "5:;", "5:#", "5:\""}},
        TokenCase{"\x82\xa0x", {"5:\x82\xa0", "2:x"}},
        TokenCase{"a = 1 // note", {"2:a", "4:=#2", "1:1"}},
        TokenCase{"a//", {"2:a"}},
        TokenCase{"{a[1],(b)} & | ^ ~ % * /", {"3:{#26", "2:a", "3:[#28", "1:1", "3:]#29", "3:,#32", "3:(#30", "2:b", "3:)#31", "3:}#27",
                                             "4:&#15", "4:|#16", "4:^#17", "4:~#18", "4:%#8", "4:*#6", "4:/#7"}},
        TokenCase{"x_1 Macro_Command", {"2:x_1", "0:Macro_Command#0"}},
};

TEST(MacroTokens, Table) {
    for (const TokenCase& c : kTokenCases) EXPECT_EQ(MacroLexerProbe::Tokens(c.line), c.tokens) << c.line;
}

struct ConstantCase {
    const char* text;
    int type;
    unsigned value;
};

TEST(MacroConstants, TypeAndValue) {
    // Two quoted characters pack with the first one high: 'AB' is 65 x 256 + 66 = 16706, still
    // typed char. Floats are compared by bit pattern. An integer beyond 32 bits wraps, so
    // 4294967297, which is 2^32 + 1, becomes 1.
    const ConstantCase cases[] = {
        {"0x1F", kTypeInt, 31},
        {"'AB'", kTypeChar, 16706},
        {"'A'", kTypeChar, 65},
        {"1234", kTypeInt, 1234},
        {"-5", kTypeInt, unsigned(-5)},
        {"1.5", kTypeFloat, std::bit_cast<unsigned>(1.5f)},
        {"-0.25", kTypeFloat, std::bit_cast<unsigned>(-0.25f)},
        {"4294967297", kTypeInt, 1},
    };
    for (const ConstantCase& c : cases) {
        int type = 0;
        unsigned value = 0;
        ConstantTypeAndValue(c.text, type, value);
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
