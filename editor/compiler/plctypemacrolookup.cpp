/*
 * Answers the macro compiler's PLC questions by passing each on to the PLC type library, with
 * slots and codes first narrowed to 16 bits: a slot of 65537 becomes 0xFFFF rather than 1, and so
 * does -1.
 */
#include "editor/compiler/plctypemacrolookup.h"

#include "editor/libraries/plctypelib.h"

namespace {

// Slots and codes outside the 16-bit range must not wrap onto a real one.
WORD Narrow(int n) { return n < 0 || n > 0xFFFF ? WORD(0xFFFF) : WORD(n); }

}  // namespace

int CPLCTypeMacroLookup::FindDeviceCodeByName(int p, const CString& name) const {
    return m_lib.FindDeviceCodeByName(Narrow(p), name);
}

int CPLCTypeMacroLookup::GetDeviceDataType(int p, const CString& name) const {
    return m_lib.GetDeviceDataType(Narrow(p), name);
}

int CPLCTypeMacroLookup::GetDeviceRadix(int p, int code) const { return m_lib.GetDeviceRadix(Narrow(p), Narrow(code)); }

// `bit` and `value` are handed on by reference, so the library's results land directly in the
// caller's variables.
int CPLCTypeMacroLookup::CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, int p, int code,
                                      BYTE auxiliary) const {
    return m_lib.CheckAddress(strict, bit, value, text, Narrow(p), Narrow(code), auxiliary);
}
