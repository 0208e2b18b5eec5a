// The macro language's token classes, keyword table and delimiter codes.
#pragma once

#include <string_view>

namespace hmi::macro {

enum TokenClass { kClassKeyword = 0, kClassConstant = 1, kClassIdentifier = 2, kClassDelimiter = 3,
                  kClassOperator = 4, kClassOther = 5 };

// Keyword codes are their positions in the table.
enum Keyword {
    kKwMacroCommand = 0, kKwSub, kKwBool, kKwShort, kKwInt, kKwChar, kKwFloat, kKwInsert,
    kKwIf, kKwThen, kKwElse, kKwSelect, kKwCase, kKwFor, kKwTo, kKwDown,
    kKwStep, kKwNext, kKwWhile, kKwWend, kKwEnd, kKwBreak, kKwContinue, kKwReturn,
};
constexpr int kKeywordCount = 24;
constexpr int kKeywordTableSize = 100;

// Delimiter codes (class 3); operators (class 4) carry their opcodes.
enum Delimiter { kDelimBraceOpen = 26, kDelimBraceClose = 27, kDelimBracketOpen = 28, kDelimBracketClose = 29,
                 kDelimParenOpen = 30, kDelimParenClose = 31, kDelimComma = 32, kDelimEnd = 33 };

// The keyword of a code (compared without regard to case), or an empty view.
std::string_view KeywordText(int code);
// Index in the keyword table, -1 when the word is no keyword.
int FindKeyword(std::string_view word);
// The variable type a type keyword declares, 0 for any other keyword.
int KeywordType(int code);
// The opcode of an operator word ("Mod", "And", "Or", "Xor", "Not"; exact case), 0 otherwise.
int OperatorWord(std::string_view word);

}  // namespace hmi::macro

namespace hmi::macro {

// Type and 32-bit value of a constant's text: float when a point follows the
// first character, char when quoted, int otherwise (hexadecimal after "0x").
// A leading sign negates the value.
void ConstantTypeAndValue(std::string_view text, int& type, unsigned& value);

}  // namespace hmi::macro
