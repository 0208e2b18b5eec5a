/*
 * Turns the text of an optional patch file into a list of byte patches and writes them into the
 * compiled system-parameter block. Parse is a small state machine over quoted tokens, and each ';'
 * closes a record. Apply then checks every patch against the block size before it writes.
 */
#include "editor/compiler/systemparapatches.h"

#include <string>


namespace {

// Decimal value as the C library's atoi reads it: leading blanks, a sign,
// digits up to the first other character. Kept modulo 2^32 so that a long
// digit run cannot overflow.
LONG DecimalValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // Either sign is stepped over, but only '-' negates. Text without digits yields 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    DWORD value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + DWORD(text[i] - '0');
    // Negating as unsigned keeps every value defined: "-5" becomes 0xFFFFFFFB, which converts to
    // -5.
    return LONG(negative ? DWORD(0) - value : value);
}

BYTE WidthOf(std::string_view token) {
    // An empty token has no first character to switch on, so it takes the double-word default.
    if (token.empty()) return 4;
    switch (token[0]) {
        case 'B': case 'b': return 1;
        case 'W': case 'w': return 2;
        default: return 4;
    }
}

}  // namespace

std::vector<SystemParaPatch> CSystemParaPatches::Parse(std::string_view text) {
    std::vector<SystemParaPatch> patches;
    // Not reset between records, so a record with fewer tokens keeps the rest from the one before:
    // after "10" "B" "1"; the record "11"; patches offset 11 with width 1 and value 1.
    SystemParaPatch current;
    int field = 0;
    bool inToken = false;
    std::string token;
    // The empty case is separate because size() - 1 would wrap to a huge count.
    const size_t end = text.empty() ? 0 : text.size() - 1;
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == ';') {
            patches.push_back(current);
            field = 0;
        } else if (c == '"') {
            if (!inToken) {
                inToken = true;
                token.clear();
                continue;
            }
            inToken = false;
            // Leaves the whole loop, so a record not yet closed by ';' is lost. The match is
            // case-sensitive.
            if (token == "End") break;
            if (field == 0) current.offset = DecimalValue(token);
            else if (field == 1) current.width = WidthOf(token);
            else current.value = DWORD(DecimalValue(token));
            ++field;
        } else if (inToken) {
            token += c;
            if (token.size() >= kTokenLimit) inToken = false;
        }
    }
    return patches;
}

void CSystemParaPatches::Apply(const std::vector<SystemParaPatch>& patches, BYTE* block, DWORD blockSize,
                               std::vector<CString>& refused) {
    for (const SystemParaPatch& patch : patches) {
        // The sign is tested first: offset -1 as a DWORD plus width 1 wraps to 0 and would pass
        // the size test.
        if (patch.offset < 0 || DWORD(patch.offset) + patch.width > blockSize) {
            CString text;
            text.Format("%s : offset %ld is outside the system parameters", kFileName, long(patch.offset));
            refused.push_back(text);
            continue;
        }
        BYTE* at = block + patch.offset;
        // Value 0x1234 with width 2 writes 0x34, then 0x12. Higher bytes of the value are ignored.
        for (BYTE b = 0; b < patch.width; ++b) at[b] = BYTE(patch.value >> (8 * b));
    }
}
