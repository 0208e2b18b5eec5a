// The macro compiler's PLC lookups answered by the editor's PLC type library,
// so the compiler and the rest of the editor read one set of tables. Address
// texts are checked with the project values the library was given
// (CPLCTypeLIB::SetActiveProject).
#pragma once

#include "editor/compiler/macroplclookup.h"

class CPLCTypeLIB;

class CPLCTypeMacroLookup : public MacroPlcLookup {
public:
    explicit CPLCTypeMacroLookup(const CPLCTypeLIB& lib) : m_lib(lib) {}

    int FindDeviceCodeByName(int p, const CString& name) const override;
    int GetDeviceDataType(int p, const CString& name) const override;
    int GetDeviceRadix(int p, int code) const override;
    int CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, int p, int code,
                     BYTE auxiliary) const override;

private:
    const CPLCTypeLIB& m_lib;
};
