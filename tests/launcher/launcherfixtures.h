// Files the launcher tests work on: object file heads of both forms, PLC
// type files and driver packages.
#pragma once

#include <string>

#include "formats/driverpackage.h"
#include "platform/base/bytes.h"

namespace launchertest {

// The head of a compressed object file: "CQOB", the PLC type id at 12 and
// the outside-driver flag at 48.
inline std::string CompressedHead(DWORD plcId, DWORD externalDriver) {
  std::string bytes(120, '\0');
  bytes.replace(0, 4, "CQOB");
  hmi::PutLE32(reinterpret_cast<BYTE*>(bytes.data()) + 12, plcId);
  hmi::PutLE32(reinterpret_cast<BYTE*>(bytes.data()) + 48, externalDriver);
  return bytes;
}

// A plain object file: u32 resource length, u32 rest, the resource part, then
// the system-parameter block with the PLC type at +4 and the flag at +179.
inline std::string PlainHead(DWORD resourceLength, WORD plcId, BYTE externalDriver) {
  std::string bytes(8 + resourceLength + 512, '\0');
  BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
  hmi::PutLE32(b, resourceLength);
  hmi::PutLE32(b + 4, 512);
  hmi::PutLE16(b + 8 + resourceLength + 4, plcId);
  hmi::PutLE16(b + 8 + resourceLength + 6, 0x7777);  // the kernel's working copy is not the id
  b[8 + resourceLength + 179] = externalDriver;
  return bytes;
}

// One header line of a PLC type file, CR LF ended.
inline std::string Header(const std::string& fields) { return fields + ";\r\n"; }

inline std::string Package(DWORD plcId, const std::string& text, const std::string& code, const std::string& library) {
  hmi::pds::Header h;
  h.plcId = plcId;
  return hmi::pds::BuildPackage(h, text, code, library);
}

}  // namespace launchertest
