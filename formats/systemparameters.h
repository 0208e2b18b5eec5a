// The 512-byte system-parameter block at the start of the panel image: the
// panel's and the PLC link's settings as the editor saved them, with the
// compiler's figures and stamps. The compiler writes each field at its fixed
// byte offset and the kernel reads it there; integers are little-endian and
// every byte no field names is 0.
#pragma once

#include "platform/base/types.h"

namespace hmi::sysparam {

inline constexpr DWORD kBlockSize = 512;

inline constexpr DWORD kFormatVersion = 0;        // u32
inline constexpr DWORD kPlcType = 4;              // u16
inline constexpr DWORD kPlcTypeWorking = 6;       // u16, the kernel's working copy of +4
inline constexpr DWORD kStartWindow = 8;          // u16
inline constexpr DWORD kSaverMinutes = 10;        // s8
inline constexpr DWORD kPortMode = 11;            // u8, 4 = Ethernet
inline constexpr DWORD kBaud = 12;
inline constexpr DWORD kDataBits = 13;
inline constexpr DWORD kParity = 14;
inline constexpr DWORD kStopBits = 15;
inline constexpr DWORD kPanelStation = 16;
inline constexpr DWORD kPlcStation = 17;
inline constexpr DWORD kTaskBar = 18;
inline constexpr DWORD kTaskBarSide = 19;
inline constexpr DWORD kTaskBarHidden = 21;
inline constexpr DWORD kPanelModel = 22;          // u16
inline constexpr DWORD kDoubleClickTime = 28;     // u32 ms
inline constexpr DWORD kAlarmBarStep = 32;
inline constexpr DWORD kAlarmBarPeriod = 33;
inline constexpr DWORD kReplyTimeout = 34;        // s8, 100 ms ticks
inline constexpr DWORD kRetryCount = 35;          // s8
inline constexpr DWORD kMessagePeriod = 36;
inline constexpr DWORD kDoubleClickDistance = 37;
inline constexpr DWORD kTaskBarColour = 43;
inline constexpr DWORD kCursorColour = 50;
inline constexpr DWORD kPopupSlots = 51;          // s8
inline constexpr DWORD kTouchMessages = 56;
inline constexpr DWORD kTouchNonConfiguredColour = 57;
inline constexpr DWORD kTouchActiveColour = 58;
inline constexpr DWORD kTouchInactiveColour = 59;
inline constexpr DWORD kTouchFrameColour = 61;
inline constexpr DWORD kBuzzer = 62;              // s8
inline constexpr DWORD kCpuMonitor = 63;
inline constexpr DWORD kCpuMonitorColour = 64;
inline constexpr DWORD kAlarmIndicator = 65;
inline constexpr DWORD kAlarmIndicatorColour = 66;
inline constexpr DWORD kDoubleByteText = 70;
inline constexpr DWORD kTaskBarTextCentred = 75;
inline constexpr DWORD kNetworkRole = 77;
inline constexpr DWORD kNetworkSpeed = 78;
inline constexpr DWORD kCommonWindowAbove = 79;
inline constexpr DWORD kCommonPopupKind = 80;
inline constexpr DWORD kPlcBlockPack = 82;
inline constexpr DWORD kReservedMode = 85;
inline constexpr DWORD kAlarmHistorySize = 88;    // u16
inline constexpr DWORD kAlarmClockSource = 90;
inline constexpr DWORD kPrinterType = 93;
inline constexpr DWORD kPrintOptions = 94;
inline constexpr DWORD kMessageBoardWindow = 102; // s16
inline constexpr DWORD kServedWords = 106;        // u16
inline constexpr DWORD kServedBits = 108;         // u16
inline constexpr DWORD kWindowSecurity = 111;     // bit 0
inline constexpr DWORD kUploadPasswordSet = 112;  // u32 1 when an upload password is set
inline constexpr DWORD kUploadPassword = 116;     // u32
inline constexpr DWORD kProjectTitle = 136;       // 12 bytes
inline constexpr DWORD kProjectTitleSize = 12;
inline constexpr DWORD kImageSize = 148;          // u32
inline constexpr DWORD kImageKilobytes = 152;     // u32
inline constexpr DWORD kFormatVersionCopy = 156;  // u32
inline constexpr DWORD kCompileYear = 160;        // u16
inline constexpr DWORD kCompileMonth = 162;
inline constexpr DWORD kCompileDay = 163;
inline constexpr DWORD kPasswordLevel0 = 164;     // u32
inline constexpr DWORD kPasswordLevel1 = 168;     // u32
inline constexpr DWORD kPasswordLevel2 = 172;     // u32
inline constexpr DWORD kWindowsFromOne = 176;
inline constexpr DWORD kTftPcd = 177;
inline constexpr DWORD kRedrawMode = 178;
inline constexpr DWORD kExternalDriver = 179;
inline constexpr DWORD kSignature = 180;          // 24 bytes
inline constexpr DWORD kSignatureSize = 24;
// The signature is the compile time (UTC, eight u16: year, month, day of
// week, day, hour, minute, second, milliseconds) and the title's first bytes.
inline constexpr DWORD kSignatureTitle = 196;     // 8 bytes
inline constexpr DWORD kSignatureTitleSize = 8;
inline constexpr DWORD kAlarmHistoryKept = 204;
inline constexpr DWORD kStationAddressing = 205;
inline constexpr DWORD kAlarmHistoryRecipeWord = 208;  // u32
inline constexpr DWORD kPlcDriverParams = 212;    // 6 x u16
inline constexpr DWORD kKeepSettings = 224;
inline constexpr DWORD kReserved228 = 228;        // u32 0
inline constexpr DWORD kPanelNetwork = 232;
// Network addresses as dotted texts in 16-byte fields, zero-ended.
inline constexpr DWORD kAddressTextSize = 16;
inline constexpr DWORD kLocalAddress = 234;
inline constexpr DWORD kServerAddress = 250;
inline constexpr DWORD kSubnetMask = 266;
inline constexpr DWORD kDefaultRoute = 282;
inline constexpr DWORD kPortrait = 298;          // u16
inline constexpr DWORD kAuxPlcType = 300;        // u16, 0xFFFF without an auxiliary address
inline constexpr DWORD kAuxLinkBytes = 302;      // 6 bytes: port, baud, data bits, parity, stop bits, station
inline constexpr DWORD kAuxDriverParams = 308;    // 6 x u16
inline constexpr DWORD kCommCountLimit = 320;     // s8, the auxiliary link's time-out
inline constexpr DWORD kAuxBlockPack = 321;

}  // namespace hmi::sysparam
