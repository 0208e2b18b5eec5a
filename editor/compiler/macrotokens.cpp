/*
 * Gives the macro language its word lookups, from keyword to code and back and from operator word
 * to opcode, and turns a constant's text into a type and 32-bit value. A keyword's code is its
 * position in kKeywords, so a result of FindKeyword can go straight to KeywordText or KeywordType.
 * No function keeps state, so calls may come in any order.
 */
#include "editor/compiler/macrotokens.h"

#include <array>
#include <bit>
#include <charconv>

#include "formats/macroinstruction.h"
#include "platform/base/nocase.h"

namespace hmi::macro {

namespace {

// The order must match the Keyword enum: "while" matches entry 18, which is kKwWhile.
constexpr std::array<std::string_view, kKeywordCount> kKeywords = {
    "Macro_Command", "Sub", "bool", "short", "int", "char", "float", "Insert",
    "If", "Then", "Else", "Select", "Case", "For", "To", "Down",
    "Step", "Next", "While", "Wend", "End", "Break", "Continue", "Return",
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string_view KeywordText(int code) {
    return code >= 0 && code < kKeywordCount ? kKeywords[size_t(code)] : std::string_view();
}

int FindKeyword(std::string_view word) {
    for (int i = 0; i < kKeywordCount; ++i)
        if (EqualNoCase(word, kKeywords[size_t(i)])) return i;
    return -1;
}

int KeywordType(int code) {
    switch (code) {
    case kKwBool: return kTypeBool;
    case kKwShort: return kTypeShort;
    case kKwInt: return kTypeInt;
    case kKwChar: return kTypeChar;
    case kKwFloat: return kTypeFloat;
    default: return 0;
    }
}

int OperatorWord(std::string_view word) {
    if (word == "Mod") return kOpModulo;
    if (word == "And") return kOpLogicalAnd;
    if (word == "Or") return kOpLogicalOr;
    if (word == "Xor") return kOpLogicalXor;
    if (word == "Not") return kOpLogicalNot;
    return 0;
}

void ConstantTypeAndValue(std::string_view text, int& type, unsigned& value) {
    value = 0;
    std::string_view body = text;
    const bool negative = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
    // Quotes are tested before the point, so '1.5' in quotes stays a char constant.
    if (body.size() >= 2 && body.front() == '\'' && body.back() == '\'') {
        type = kTypeChar;
        // The first character lands highest: 'AB' gives 0x41 * 256 + 0x42 = 0x4142. Beyond four
        // characters the earliest are shifted out.
        for (size_t i = 1; i + 1 < body.size(); ++i) value = value * 256u + static_cast<unsigned char>(body[i]);
    } else if (text.find('.', 1) != std::string_view::npos) {
        type = kTypeFloat;
        float f = 0.0f;
        // On a failed parse from_chars leaves f alone, so the value is 0.
        std::from_chars(body.data(), body.data() + body.size(), f);
        value = std::bit_cast<unsigned>(negative ? -f : f);
        // The sign is already in the float's bits, and the integer negation below would garble
        // them.
        return;
    } else if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        type = kTypeInt;
        for (size_t i = 2; i < body.size() && HexDigit(body[i]) >= 0; ++i)
            value = value * 16u + unsigned(HexDigit(body[i]));
    } else {
        type = kTypeInt;
        for (size_t i = 0; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i)
            value = value * 10u + unsigned(body[i] - '0');
    }
    // Unsigned wrap-around gives two's complement: "-5" becomes 0xFFFFFFFB.
    if (negative) value = 0u - value;
}

}  // namespace hmi::macro
