// The 512-byte system-parameter block at the start of the panel image: the
// panel's and the PLC link's settings as the editor saved them, with the
// compiler's figures and stamps. The compiler writes each field at its fixed
// byte offset and the kernel reads it there; integers are little-endian and
// every byte no field names is 0. Each offset names what fills it: the
// project document's member (CKDDoc) or the compiler's own figure.
#pragma once

#include "platform/base/types.h"

namespace hmi::sysparam {

inline constexpr DWORD kBlockSize = 512;

inline constexpr DWORD kFormatVersion = 0;       // u32; CKDDoc::m_formatVersion
inline constexpr DWORD kPlcType = 4;             // u16; CKDDoc::m_plcTypeId
inline constexpr DWORD kPlcTypeWorking = 6;      // u16, the kernel's working copy of +4; not written by the compiler
inline constexpr DWORD kStartWindow = 8;         // u16; CKDDoc::m_startupWindow
inline constexpr DWORD kSaverMinutes = 10;       // s8; CKDDoc::m_backlightSaver
inline constexpr DWORD kPortMode = 11;           // u8, 4 = Ethernet; CKDDoc::m_plcPort
inline constexpr DWORD kBaud = 12;               // CKDDoc::m_plcBaud
inline constexpr DWORD kDataBits = 13;           // CKDDoc::m_plcDataBits
inline constexpr DWORD kParity = 14;             // CKDDoc::m_plcParity
inline constexpr DWORD kStopBits = 15;           // CKDDoc::m_plcStopBits
inline constexpr DWORD kPanelStation = 16;       // CKDDoc::m_hmiStation
inline constexpr DWORD kPlcStation = 17;         // CKDDoc::m_plcStation
inline constexpr DWORD kTaskBar = 18;            // CKDDoc::m_taskButton
inline constexpr DWORD kTaskBarSide = 19;        // CKDDoc::m_taskButtonPosition
inline constexpr DWORD kTaskBarHidden = 21;      // not written by the compiler
inline constexpr DWORD kPanelModel = 22;         // u16; CKDDoc::m_modelCode
inline constexpr DWORD kDoubleClickTime = 28;    // u32 ms; not written by the compiler
inline constexpr DWORD kAlarmBarStep = 32;       // CKDDoc::m_alarmBarPixels
inline constexpr DWORD kAlarmBarPeriod = 33;     // CKDDoc::m_alarmBarSpeed
inline constexpr DWORD kReplyTimeout = 34;       // s8, 100 ms ticks; CKDDoc::m_plcTimeout
inline constexpr DWORD kRetryCount = 35;         // s8; not written by the compiler
inline constexpr DWORD kMessagePeriod = 36;      // not written by the compiler
inline constexpr DWORD kDoubleClickDistance = 37; // not written by the compiler
inline constexpr DWORD kTaskBarColour = 43;      // CKDDoc::m_taskButtonColor
inline constexpr DWORD kCursorColour = 50;       // CKDDoc::m_cursorColor
inline constexpr DWORD kPopupSlots = 51;         // s8; CKDDoc::m_maxWindows
inline constexpr DWORD kTouchMessages = 56;      // CKDDoc::m_touchIndicator
inline constexpr DWORD kTouchNonConfiguredColour = 57; // CKDDoc::m_touchNonConfiguredColor
inline constexpr DWORD kTouchActiveColour = 58;  // CKDDoc::m_touchActiveColor
inline constexpr DWORD kTouchInactiveColour = 59; // CKDDoc::m_touchInactiveColor
inline constexpr DWORD kTouchFrameColour = 61;   // CKDDoc::m_touchFrameColor
inline constexpr DWORD kBuzzer = 62;             // s8; CKDDoc::m_buzzer
inline constexpr DWORD kCpuMonitor = 63;         // CKDDoc::m_cpuIndicator
inline constexpr DWORD kCpuMonitorColour = 64;   // CKDDoc::m_cpuIndicatorColor
inline constexpr DWORD kAlarmIndicator = 65;     // CKDDoc::m_alarmIndicator
inline constexpr DWORD kAlarmIndicatorColour = 66; // CKDDoc::m_alarmIndicatorColor
inline constexpr DWORD kDoubleByteText = 70;     // CEditorContext::m_characterMode (compiler)
inline constexpr DWORD kTaskBarTextCentred = 75; // CKDDoc::m_taskButtonText
inline constexpr DWORD kNetworkRole = 77;        // CKDDoc::m_multipleHmi
inline constexpr DWORD kNetworkSpeed = 78;       // CKDDoc::m_hmiLinkSpeed
inline constexpr DWORD kCommonWindowAbove = 79;  // CKDDoc::m_commonWindowLayer
inline constexpr DWORD kCommonPopupKind = 80;    // CKDDoc::m_commonWindowPopup
inline constexpr DWORD kPlcBlockPack = 82;       // CKDDoc::m_plcBlockPack
inline constexpr DWORD kReservedMode = 85;       // CKDDoc::m_reservedMode
inline constexpr DWORD kAlarmHistorySize = 88;    // u16
inline constexpr DWORD kAlarmClockSource = 90;   // CKDDoc::m_rtcSource
inline constexpr DWORD kPrinterType = 93;        // CKDDoc::m_printer
inline constexpr DWORD kPrintOptions = 94;       // CKDDoc::m_printOptions
inline constexpr DWORD kMessageBoardWindow = 102; // s16; CKDDoc::m_messageBoardWindow
inline constexpr DWORD kServedWords = 106;       // u16; not written by the compiler
inline constexpr DWORD kServedBits = 108;        // u16; not written by the compiler
inline constexpr DWORD kWindowSecurity = 111;    // bit 0; CKDDoc::m_securityControl
inline constexpr DWORD kUploadPasswordSet = 112; // u32 1 when an upload password is set; CKDDoc::m_password != 0
inline constexpr DWORD kUploadPassword = 116;    // u32; CKDDoc::m_password
inline constexpr DWORD kProjectTitle = 136;      // 12 bytes; the project title (compiler)
inline constexpr DWORD kProjectTitleSize = 12;
inline constexpr DWORD kImageSize = 148;         // u32; the image size (compiler)
inline constexpr DWORD kImageKilobytes = 152;    // u32; the image size / 1024 (compiler)
inline constexpr DWORD kFormatVersionCopy = 156; // u32; CKDDoc::m_formatVersion
inline constexpr DWORD kCompileYear = 160;       // u16; the compile date (compiler)
inline constexpr DWORD kCompileMonth = 162;      // the compile date (compiler)
inline constexpr DWORD kCompileDay = 163;        // the compile date (compiler)
inline constexpr DWORD kPasswordLevel0 = 164;    // u32; CKDDoc::m_securityPasswords[0]
inline constexpr DWORD kPasswordLevel1 = 168;    // u32; CKDDoc::m_securityPasswords[1]
inline constexpr DWORD kPasswordLevel2 = 172;    // u32; CKDDoc::m_securityPasswords[2]
inline constexpr DWORD kWindowsFromOne = 176;    // CKDDoc::m_windowNumbering == 1
inline constexpr DWORD kTftPcd = 177;            // CKDDoc::m_tftPcd
inline constexpr DWORD kRedrawMode = 178;        // CKDDoc::m_partLayout
inline constexpr DWORD kExternalDriver = 179;    // CKDDoc::m_externalDriver
inline constexpr DWORD kSignature = 180;         // 24 bytes; the compile time (compiler)
inline constexpr DWORD kSignatureSize = 24;
// The signature is the compile time (UTC, eight u16: year, month, day of
// week, day, hour, minute, second, milliseconds) and the title's first bytes.
inline constexpr DWORD kSignatureTitle = 196;    // 8 bytes; the title's first bytes (compiler)
inline constexpr DWORD kSignatureTitleSize = 8;
inline constexpr DWORD kAlarmHistoryKept = 204;  // CKDDoc::m_eventLogDatabase
inline constexpr DWORD kStationAddressing = 205; // CKDDoc::m_addressMode
inline constexpr DWORD kAlarmHistoryRecipeWord = 208; // u32; CKDDoc::m_databaseStart
inline constexpr DWORD kPlcDriverParams = 212;   // 6 x u16; CKDDoc::m_plcParams[0..5]
inline constexpr DWORD kKeepSettings = 224;      // CKDDoc::m_databaseSysParam
inline constexpr DWORD kReserved228 = 228;       // u32 0; always 0
inline constexpr DWORD kPanelNetwork = 232;      // CKDDoc::m_hmiLinkInterface when m_multipleHmi
// Network addresses as dotted texts in 16-byte fields, zero-ended.
inline constexpr DWORD kAddressTextSize = 16;
inline constexpr DWORD kLocalAddress = 234;      // CKDDoc::m_localIp
inline constexpr DWORD kServerAddress = 250;     // CKDDoc::m_serverIp
inline constexpr DWORD kSubnetMask = 266;        // CKDDoc::m_subnetMask
inline constexpr DWORD kDefaultRoute = 282;      // CKDDoc::m_defaultRoute
inline constexpr DWORD kPortrait = 298;          // u16; CKDDoc::m_portrait
// u16, 0xFFFF without an auxiliary address: the auxiliary PLC type id (compiler)
inline constexpr DWORD kAuxPlcType = 300;
// 6 bytes: port, baud, data bits, parity, stop bits, station: CKDDoc::m_auxParams[0..5]
inline constexpr DWORD kAuxLinkBytes = 302;
inline constexpr DWORD kAuxDriverParams = 308;   // 6 x u16; CKDDoc::m_auxParams[8..13]
inline constexpr DWORD kCommCountLimit = 320;    // s8, the auxiliary link's time-out; CKDDoc::m_auxParams[6]
inline constexpr DWORD kAuxBlockPack = 321;      // CKDDoc::m_auxParams[7]

}  // namespace hmi::sysparam
