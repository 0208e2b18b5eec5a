/*
 * Fills the block's fixed-width text fields, clearing each one first so that no earlier bytes
 * remain.
 */
#include "editor/compiler/systemparameterblock.h"

#include "platform/base/nocase.h"

namespace hmi::compiler {

void PutProjectTitle(BYTE* at, const CString& title) {
    std::string text = title.str();
    bool named = false;
    // A match anywhere in the title counts, not just at its end.
    for (size_t i = 0; i + 4 <= text.size() && !named; ++i) named = EqualNoCase(std::string_view(text).substr(i, 4), ".qpj");
    if (!named) text += ".qpj";
    // Cut after the extension is added, so a long title loses it.
    const size_t n = std::min<size_t>(text.size(), sysparam::kProjectTitleSize);
    std::fill_n(at, sysparam::kProjectTitleSize, BYTE(0));
    std::copy_n(text.begin(), n, at);
}

void PutAddressText(BYTE* at, const CString& text) {
    const size_t n = std::min<size_t>(size_t(text.GetLength()), sysparam::kAddressTextSize - 1);
    std::fill_n(at, sysparam::kAddressTextSize, BYTE(0));
    std::copy_n(text.str().begin(), n, at);
}

}  // namespace hmi::compiler
