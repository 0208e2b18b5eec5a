#include "editor/model/modelnamefile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/paths.h"

namespace hmi {
namespace {

bool IsEndMarker(std::string_view token) { return token == "End" || token == "END" || token == "end"; }

// Decimal text as the model codes were always read: leading blanks and a sign
// allowed, conversion stops at the first other character, 0 without digits.
// Values beyond the int range are held at its ends.
int DecimalValue(std::string_view token) {
    size_t i = 0;
    while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i]))) ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    long long value = 0;
    for (; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i) {
        value = value * 10 + (token[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX + 1LL;
            break;
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int(value);
}

}  // namespace

void ParseModelNameFile(std::string_view text, std::array<int, kModelListSize>& codes,
                        std::array<CString, kModelListSize>& names) {
    int entries = 0;
    bool expectName = false;
    int pendingCode = 0;
    bool inToken = false;
    std::string_view token;
    size_t tokenStart = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '"') continue;
        if (!inToken) {
            inToken = true;
            tokenStart = pos + 1;
            continue;
        }
        inToken = false;
        token = text.substr(tokenStart, std::min<size_t>(pos - tokenStart, kModelTokenMax));
        if (IsEndMarker(token)) {
            if (entries > 0)
                for (int i = entries; i < kModelListSize; ++i) names[i].Empty();
            return;
        }
        if (entries >= kModelListSize) continue;
        // A code takes its place only with its name, so a file cut short
        // never pairs a new code with an old name.
        if (!expectName) {
            pendingCode = DecimalValue(token);
        } else {
            codes[entries] = pendingCode;
            names[entries] = CString(token);
            ++entries;
        }
        expectName = !expectName;
    }
}

void ReadModelNameFile(const CString& path, std::array<int, kModelListSize>& codes,
                       std::array<CString, kModelListSize>& names) {
    std::ifstream in(ResolvePath(path.view()), std::ios::binary);
    if (!in) return;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ParseModelNameFile(text, codes, names);
}

}  // namespace hmi
