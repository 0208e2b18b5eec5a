// The lexer half of CMacroCompiler: line entries in, tokens out.
#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macrotokens.h"

using namespace hmi::macro;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsHexDigit(char c) { return IsDigit(c) || IsHexLetter(c); }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool HighBit(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }
bool StartsHex(const CString& t) { return t.GetLength() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'); }

}  // namespace

// Loads the next line entry and rewinds the scan state for it. Past the end, the last entry is
// loaded again and m_lineOffset stays as it is, so nothing here tells a caller that the source has
// run out.
void CMacroCompiler::NextLine() {
    m_pos = m_tokenStart = 0;
    m_parenDepth = m_parenOpen = m_parenClose = 0;
    if (m_lineIndex < int(m_lines.size())) {
        m_line = m_lines[size_t(m_lineIndex++)];
        m_lineOffset += m_line.GetLength();
    }
    else if (!m_lines.empty())
        m_line = m_lines.back();
    const int comment = m_line.Find("//");
    // Left drops the line's own ending along with the comment; the added carriage return keeps a
    // line end there for IsLineEnd to find.
    if (comment >= 0) m_line = m_line.Left(comment) + "\r";
}

// Checks a constant's spelling and may rewrite it: inside a hexadecimal device address "1A" first
// becomes "0x1A", so the caller's text carries the radix from then on. Elsewhere "1A" fails the
// check for digits and points. A bare "0x" is refused.
bool CMacroCompiler::ValidateConstant(CString& text) const {
    if (m_inDeviceArg && m_deviceRadix == kRadixHex && !StartsHex(text)) text = "0x" + text;
    const int n = text.GetLength();
    if (n >= 2 && StartsHex(text)) {
        if (n == 2) return false;
        for (int i = 2; i < n; ++i)
            if (!IsHexDigit(text[i])) return false;
        return true;
    }
    if (n >= 2 && text[0] == '\'' && text[n - 1] == '\'') return true;
    if (n >= 2) {
        for (int i = 0; i < n; ++i)
            if (!IsDigit(text[i]) && text[i] != '.') return false;
    }
    return true;
}

// End of the run of letters, digits and underscores (and points for a device
// name) from start.
int CMacroCompiler::ScanWord(int start, bool points) const {
    int end = start;
    while (end < m_line.GetLength()) {
        const char c = m_line[end];
        if (!IsLetter(c) && !IsDigit(c) && c != '_' && !(points && c == '.')) break;
        ++end;
    }
    return end;
}

namespace {

// Classifies a word: operator word, truth word, keyword, else identifier.
void ClassifyWord(const CString& word, int& cls, int& code, CString& text) {
    text = word;
    code = 0;
    if (const int op = OperatorWord(word.view())) {
        cls = kClassOperator;
        code = op;
    } else if (word == "True" || word == "False") {
        cls = kClassConstant;
        text = word == "True" ? "1" : "0";
    } else if (const int kw = FindKeyword(word.view()); kw >= 0) {
        cls = kClassKeyword;
        code = kw;
    } else {
        cls = kClassIdentifier;
    }
}

struct Symbol {
    const char* text;
    int cls;
    int code;
};

// One- and two-character operators and delimiters, longest first.
constexpr Symbol kSymbols[] = {
    {"==", kClassOperator, 23}, {"<=", kClassOperator, 22}, {"<<", kClassOperator, 13},
    {"<>", kClassOperator, 24}, {">=", kClassOperator, 20}, {">>", kClassOperator, 14},
    {"=", kClassOperator, 2},   {"+", kClassOperator, 4},   {"-", kClassOperator, 5},
    {"*", kClassOperator, 6},   {"/", kClassOperator, 7},   {"%", kClassOperator, 8},
    {"&", kClassOperator, 15},  {"|", kClassOperator, 16},  {"^", kClassOperator, 17},
    {"~", kClassOperator, 18},  {">", kClassOperator, 19},  {"<", kClassOperator, 21},
    {"{", kClassDelimiter, 26}, {"}", kClassDelimiter, 27}, {"[", kClassDelimiter, 28},
    {"]", kClassDelimiter, 29}, {"(", kClassDelimiter, 30}, {")", kClassDelimiter, 31},
    {",", kClassDelimiter, 32},
};

}  // namespace

// Scans one token at m_pos and keeps it in m_token. m_tokenStart is taken before the blanks are
// skipped, so scanning again from there gives the same token. The returned reference is to
// m_token, which the next scan overwrites; callers that need the token longer copy it.
const CMacroCompiler::Token& CMacroCompiler::NextToken() {
    m_tokenStart = m_pos;
    const int len = m_line.GetLength();
    while (m_pos < len && m_line[m_pos] == ' ') ++m_pos;
    Token t;
    // The position does not move past a line end, so further calls give kDelimEnd again and parser
    // loops that read on still stop.
    if (m_pos >= len || IsLineEnd(m_line[m_pos])) {
        t.cls = kClassDelimiter;
        t.code = kDelimEnd;
        m_token = t;
        return m_token;
    }
    const char c = m_line[m_pos];
    if (c == '\'') {
        int close = -1;
        // The closing quote may stand at most five places after the opening one, which leaves room
        // for four characters between them.
        for (int j = m_pos + 1; j <= m_pos + 5 && j < len && !IsLineEnd(m_line[j]); ++j) {
            if (m_line[j] == '\'') {
                close = j;
                break;
            }
        }
        if (close < 0) {
            t.cls = kClassOther;
            m_pos = len;
        } else {
            t.text = m_line.Mid(m_pos, close - m_pos + 1);
            t.cls = ValidateConstant(t.text) ? kClassConstant : kClassOther;
            m_pos = close + 1;
        }
    } else if (IsDigit(c)) {
        int end = m_pos;
        // Hex letters and x are taken even without a leading "0x", so that "1A" stays one token
        // for ValidateConstant to judge.
        while (end < len && (IsHexDigit(m_line[end]) || m_line[end] == 'x' || m_line[end] == 'X' || m_line[end] == '.'))
            ++end;
        t.text = m_line.Mid(m_pos, end - m_pos);
        t.cls = ValidateConstant(t.text) ? kClassConstant : kClassOther;
        m_pos = end;
    } else if (IsLetter(c)) {
        const int end = ScanWord(m_pos, false);
        ClassifyWord(m_line.Mid(m_pos, end - m_pos), t.cls, t.code, t.text);
        m_pos = end;
    } else {
        // The first match wins, so "<=" has to stand ahead of "<"; otherwise "a<=b" would give "<"
        // and then "=".
        for (const Symbol& s : kSymbols) {
            const int n = int(std::char_traits<char>::length(s.text));
            if (m_line.Mid(m_pos, n) == s.text) {
                t = Token{s.text, s.cls, s.code};
                m_pos += n;
                m_token = t;
                return m_token;
            }
        }
        // Any other character, kept whole with the trail bytes of a double-byte character.
        int end = m_pos + 1;
        while (end < len && HighBit(m_line[end])) ++end;
        t.text = m_line.Mid(m_pos, end - m_pos);
        t.cls = kClassOther;
        m_pos = end;
    }
    m_token = t;
    return m_token;
}

const CMacroCompiler::Token& CMacroCompiler::NextDeviceToken() {
    const int len = m_line.GetLength();
    int start = m_pos;
    while (start < len && m_line[start] == ' ') ++start;
    // m_pos is still ahead of the blanks here, so NextToken starts as if nothing had been read.
    // Below, a word may begin with a digit, which NextToken would take for a constant.
    if (start >= len || !(IsLetter(m_line[start]) || IsDigit(m_line[start]))) return NextToken();
    m_tokenStart = m_pos;
    const int end = ScanWord(start, true);
    Token t;
    ClassifyWord(m_line.Mid(start, end - start), t.cls, t.code, t.text);
    m_pos = end;
    m_token = t;
    return m_token;
}

// Tells whether the name just read is followed by "=", with an optional bracketed index in
// between: true for "a[b[1]] = 2", false for "a + 2". It scans ahead with NextToken and then puts
// back the three fields which that changes.
bool CMacroCompiler::PeekAssignment() {
    const int pos = m_pos;
    const int tokenStart = m_tokenStart;
    const Token saved = m_token;
    NextToken();
    if (IsDelim(kDelimBracketOpen)) {
        int depth = 1;
        // The depth pairs nested brackets. If a bracket is not closed, the line's end stops the
        // loop, and the answer is then no assignment.
        while (depth > 0 && !IsEnd()) {
            NextToken();
            if (IsDelim(kDelimBracketOpen)) ++depth;
            if (IsDelim(kDelimBracketClose)) --depth;
        }
        NextToken();
    }
    const bool assignment = IsOp(kOpAssign);
    m_pos = pos;
    m_tokenStart = tokenStart;
    m_token = saved;
    return assignment;
}
