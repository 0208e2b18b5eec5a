// What the macro compiler asks of the PLC type tables and the project when it
// compiles a GetData or SetData call. The PLC type library implements the
// lookups; tests give a small table of their own.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class MacroPlcLookup {
public:
    virtual ~MacroPlcLookup() = default;

    // Code of the device row named exactly so in PLC type slot p, -1 when none.
    virtual int FindDeviceCodeByName(int p, const CString& name) const = 0;
    // 0 for a bit device, 1 to 5 for word formats, 255 when the name is unknown.
    virtual int GetDeviceDataType(int p, const CString& name) const = 0;
    // Radix code of the device (1 = hexadecimal).
    virtual int GetDeviceRadix(int p, int code) const = 0;
    // 1 when the address text is valid, with the word value and, for a bit
    // device, the bit number; a negative message code otherwise.
    virtual int CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, int p, int code,
                             BYTE auxiliary) const = 0;
};

// The project settings a PLC call reads.
struct MacroPlcSettings {
    int plcTypeIndex = 0;      // PLC type slot of the project
    int auxTypeIndex = 0;      // auxiliary device type slot
    bool multiStation = false; // addresses may carry a station prefix "n#"
    int plcStation = 0;        // the project's PLC station number
};

constexpr int kRadixHex = 1;
