// The 512-byte system-parameter block at the start of the panel image, from
// the project's system parameters. It is written in two passes: the settings
// first, then - after SystemPara.reg has patched the block and the windows
// and items are compiled - the title, the image size, the compile stamps and
// the fields from offset 180 on, which overwrite any patch of theirs.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "platform/base/ctime.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace hmi::compiler {

using SystemParameterBlock = std::array<BYTE, sysparam::kBlockSize>;

// What the second pass takes from the compile rather than from the project.
struct BlockStamps {
    CString title;          // the project's title as the editor shows it
    DWORD imageSize = 0;    // 8 + resource part + panel image before its macro section
    SYSTEMTIME localDate{}; // local date of completion
    SYSTEMTIME utcTime{};   // system time of completion
    WORD auxPlcId = 0xFFFF; // PLC type id of the auxiliary device type, 0xFFFF unused
};

// The title field: the title with ".qpj" added unless it holds it already
// (in any case), its first 12 bytes, zero-filled.
void PutProjectTitle(BYTE* at, const CString& title);
// An address text in its 16-byte field: at most 15 characters, so that the
// field always ends with a zero byte.
void PutAddressText(BYTE* at, const CString& text);
// Double-byte texts are on in the editor's character modes 0, 2 and 3.
inline BYTE DoubleByteTextFlag(WORD characterMode) {
    return characterMode == 0 || characterMode == 2 || characterMode == 3 ? 1 : 0;
}

// The settings: offsets 0 to 135 and 164 to 179. Members are the project
// document's system parameters.
template <class Project>
void WriteFirstPass(SystemParameterBlock& block, const Project& p, WORD characterMode) {
    namespace sp = sysparam;
    BYTE* b = block.data();
    auto u8 = [b](DWORD at, DWORD v) { b[at] = BYTE(v); };
    PutLE32(b + sp::kFormatVersion, p.m_formatVersion);
    PutLE16(b + sp::kPlcType, p.m_plcTypeId);
    PutLE16(b + sp::kStartWindow, p.m_startupWindow);
    u8(sp::kSaverMinutes, p.m_backlightSaver);
    u8(sp::kPortMode, p.m_plcPort);
    u8(sp::kBaud, p.m_plcBaud);
    u8(sp::kDataBits, p.m_plcDataBits);
    u8(sp::kParity, p.m_plcParity);
    u8(sp::kStopBits, p.m_plcStopBits);
    u8(sp::kPanelStation, p.m_hmiStation);
    u8(sp::kPlcStation, p.m_plcStation);
    u8(sp::kTaskBar, p.m_taskButton);
    u8(sp::kTaskBarSide, p.m_taskButtonPosition);
    PutLE16(b + sp::kPanelModel, p.m_modelCode);
    u8(sp::kAlarmBarStep, p.m_alarmBarPixels);
    u8(sp::kAlarmBarPeriod, p.m_alarmBarSpeed);
    u8(sp::kReplyTimeout, p.m_plcTimeout);
    u8(sp::kTaskBarColour, p.m_taskButtonColor);
    u8(sp::kCursorColour, p.m_cursorColor);
    u8(sp::kPopupSlots, p.m_maxWindows);
    u8(sp::kTouchMessages, p.m_touchIndicator);
    u8(sp::kTouchNonConfiguredColour, p.m_touchNonConfiguredColor);
    u8(sp::kTouchActiveColour, p.m_touchActiveColor);
    u8(sp::kTouchInactiveColour, p.m_touchInactiveColor);
    u8(sp::kTouchFrameColour, p.m_touchFrameColor);
    u8(sp::kBuzzer, p.m_buzzer);
    u8(sp::kCpuMonitor, p.m_cpuIndicator);
    u8(sp::kCpuMonitorColour, p.m_cpuIndicatorColor);
    u8(sp::kAlarmIndicator, p.m_alarmIndicator);
    u8(sp::kAlarmIndicatorColour, p.m_alarmIndicatorColor);
    u8(sp::kTaskBarTextCentred, p.m_taskButtonText);
    u8(sp::kNetworkRole, p.m_multipleHmi);
    u8(sp::kNetworkSpeed, p.m_hmiLinkSpeed);
    u8(sp::kCommonWindowAbove, p.m_commonWindowLayer);
    u8(sp::kCommonPopupKind, p.m_commonWindowPopup);
    u8(sp::kPlcBlockPack, p.m_plcBlockPack);
    u8(sp::kReservedMode, p.m_reservedMode);
    PutLE16(b + sp::kAlarmHistorySize, p.m_extraEvents);
    u8(sp::kAlarmClockSource, p.m_rtcSource);
    u8(sp::kPrinterType, p.m_printer);
    u8(sp::kPrintOptions, p.m_printOptions);
    PutLE16(b + sp::kMessageBoardWindow, p.m_messageBoardWindow);
    u8(sp::kWindowSecurity, p.m_securityControl);
    PutLE32(b + sp::kUploadPasswordSet, p.m_password != 0 ? 1 : 0);
    PutLE32(b + sp::kUploadPassword, p.m_password);
    PutLE32(b + sp::kPasswordLevel0, p.m_securityPasswords[0]);
    PutLE32(b + sp::kPasswordLevel1, p.m_securityPasswords[1]);
    PutLE32(b + sp::kPasswordLevel2, p.m_securityPasswords[2]);
    u8(sp::kWindowsFromOne, p.m_windowNumbering == 1 ? 1 : 0);
    u8(sp::kTftPcd, p.m_tftPcd);
    u8(sp::kRedrawMode, p.m_partLayout);
    u8(sp::kExternalDriver, p.m_externalDriver);
    u8(sp::kDoubleByteText, DoubleByteTextFlag(characterMode));
}

// The title, size and stamps, and offsets 180 to 321.
template <class Project>
void WriteSecondPass(SystemParameterBlock& block, const Project& p, const BlockStamps& stamps) {
    namespace sp = sysparam;
    BYTE* b = block.data();
    auto u8 = [b](DWORD at, DWORD v) { b[at] = BYTE(v); };
    PutProjectTitle(b + sp::kProjectTitle, stamps.title);
    PutLE32(b + sp::kImageSize, stamps.imageSize);
    PutLE32(b + sp::kImageKilobytes, stamps.imageSize / 1024);
    PutLE32(b + sp::kFormatVersionCopy, p.m_formatVersion);
    PutLE16(b + sp::kCompileYear, stamps.localDate.wYear);
    u8(sp::kCompileMonth, stamps.localDate.wMonth);
    u8(sp::kCompileDay, stamps.localDate.wDay);
    const SYSTEMTIME& t = stamps.utcTime;
    const WORD time[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; ++i) PutLE16(b + sp::kSignature + 2 * i, time[i]);
    std::copy_n(b + sp::kProjectTitle, sp::kSignatureTitleSize, b + sp::kSignatureTitle);
    u8(sp::kAlarmHistoryKept, p.m_eventLogDatabase);
    u8(sp::kStationAddressing, p.m_addressMode);
    PutLE32(b + sp::kAlarmHistoryRecipeWord, p.m_databaseStart);
    for (int i = 0; i < 6; ++i) PutLE16(b + sp::kPlcDriverParams + 2 * i, p.m_plcParams[size_t(i)]);
    u8(sp::kKeepSettings, p.m_databaseSysParam);
    PutLE32(b + sp::kReserved228, 0);
    u8(sp::kPanelNetwork, p.m_multipleHmi != 0 ? p.m_hmiLinkInterface : 0);
    PutAddressText(b + sp::kLocalAddress, p.m_localIp);
    PutAddressText(b + sp::kServerAddress, p.m_serverIp);
    PutAddressText(b + sp::kSubnetMask, p.m_subnetMask);
    PutAddressText(b + sp::kDefaultRoute, p.m_defaultRoute);
    PutLE16(b + sp::kPortrait, p.m_portrait);
    PutLE16(b + sp::kAuxPlcType, stamps.auxPlcId);
    for (int i = 0; i < 6; ++i) u8(sp::kAuxLinkBytes + DWORD(i), p.m_auxParams[size_t(i)]);
    for (int i = 0; i < 6; ++i) PutLE16(b + sp::kAuxDriverParams + 2 * i, p.m_auxParams[size_t(8 + i)]);
    u8(sp::kCommCountLimit, p.m_auxParams[6]);
    u8(sp::kAuxBlockPack, p.m_auxParams[7]);
}

}  // namespace hmi::compiler
