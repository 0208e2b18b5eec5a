// The system-parameter bytes and the local words the PLC link reads, and the
// answers it derives from them.
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"

namespace linkparam {

inline constexpr DWORD kPortInterface = 11;   // 4 = Ethernet PLC
inline constexpr DWORD kMainStation = 17;
inline constexpr DWORD kReplyTimeout = 34;    // 100 ms units
inline constexpr DWORD kRetryCount = 35;
inline constexpr DWORD kNetworkRole = 77;
inline constexpr DWORD kSamplingAsStored = 81;
inline constexpr DWORD kMaximumGap = 82;
inline constexpr DWORD kMultiStation = 205;
inline constexpr DWORD kRequestGap = 214;     // i16, 10 ms units
inline constexpr DWORD kPanelNetwork = 232;
inline constexpr DWORD kAuxStation = 307;

inline constexpr BYTE kRoleServer = 1;
inline constexpr BYTE kRoleClient = 2;
inline constexpr BYTE kEthernetPort = 4;

inline BYTE NetworkRole() { return SystemParameterByte(kNetworkRole); }
inline bool MultiStation() { return SystemParameterByte(kMultiStation) == 1; }
// The link runs over a socket of its own: the panel network over TCP, or an
// Ethernet PLC when the panel is no network client.
inline bool SocketLink() {
  return SystemParameterByte(kPanelNetwork) == 1 ||
         (SystemParameterByte(kPortInterface) == kEthernetPort && NetworkRole() != kRoleClient);
}

}  // namespace linkparam

namespace linklocal {

inline constexpr INT kIndexRegister = 9000;     // recipe index of device types 120 and 121
inline constexpr INT kCommandsWaiting = 9022;
inline constexpr INT kReadSuccesses = 9024;     // double words
inline constexpr INT kWriteSuccesses = 9026;
inline constexpr INT kTimeouts = 9032;
inline constexpr INT kWindowOffset = 9055;      // added to a PLC control's window number
inline constexpr INT kOffsetWindow = 9100;      // window whose PLC addresses are offset (above 10: all)
inline constexpr INT kOffsetValue = 9101;
inline constexpr INT kMainStationBits = 9100;   // local bits enabling the main link's stations
inline constexpr INT kAuxStationBits = 9228;

inline INT Read(INT word) {
  return g_stKernelServices.pfnLocalReadWord ? g_stKernelServices.pfnLocalReadWord(word) : 0;
}

}  // namespace linklocal
