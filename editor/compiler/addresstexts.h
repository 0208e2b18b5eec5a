// Address texts rebuilt from compiled addresses, the inverse of the PLC type
// library's address check: the device's radix, format and offsets of the
// project's PLC type (or of the auxiliary type for an address on the
// auxiliary link) turn a word or bit address back into the text the user
// typed, with the station in front ("3#100") where the address carries one.
// Also the decoding of the u16 library references of compiled records.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CPLCTypeLIB;

namespace hmi::decompiler {

struct AddressTextContext {
    const CPLCTypeLIB* types = nullptr;
    WORD plcTypeId = 0;    // the project's PLC type id
    WORD auxTypeId = 0;    // the auxiliary type id
    WORD addressMode = 0;  // not 0: multi-station word addresses by range
};

// Clears bit 31 of a compiled address dword and answers whether it was set
// (the address is on the auxiliary link).
bool TakeAuxBit(DWORD& address);

// True when the PLC type knows the device as a word device.
bool IsWordDevice(const AddressTextContext& context, WORD device, bool aux);

CString WordAddressText(const AddressTextContext& context, WORD device, DWORD address, bool aux);
CString BitAddressText(const AddressTextContext& context, WORD device, DWORD address, BYTE bit, bool aux);

// A built-in library entry of a reference with bit 15 set: library 80 or 81,
// its item and the colour of the low byte.
void DecodeBuiltinReference(WORD value, BYTE& library, BYTE& item, BYTE& colour);

}  // namespace hmi::decompiler
