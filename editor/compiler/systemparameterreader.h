// The system-parameter block read back into the project's members by the
// decompiler: every field the compiler writes from a member goes back into
// it; the title, stamps and image size, the working PLC type and the
// double-byte flag are the compile's own and stay as they are.
#pragma once

#include <string>
#include <type_traits>

#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace hmi::decompiler {

// An address text field: its characters up to the first zero byte, at most 15.
inline CString AddressTextField(const BYTE* at) {
    // The limit is tested before the byte, so a field without a zero stops at 15 characters and
    // its last byte is never looked at. A field that begins with "AB" and a zero gives n = 2, and
    // one that begins with a zero gives an empty text.
    size_t n = 0;
    while (n < sysparam::kAddressTextSize - 1 && at[n] != 0) ++n;
    // The length is passed along because the characters need not be followed by a zero within the
    // part that was scanned.
    return CString(std::string(reinterpret_cast<const char*>(at), n));
}

// `b` is the whole 512-byte block. The auxiliary type's id (0xFFFF none) is
// stored in `m_auxTypeIndex` unchanged, as the project file keeps it.
template <class Project>
void ReadSystemParameters(const BYTE* b, Project& p) {
    namespace sp = sysparam;
    // Converts each value to the member's own type, so one helper serves members of different
    // widths. The reference has to be stripped first, as decltype gives a reference type here. A
    // value that the compiler cut to one byte comes back cut: 300 is stored as 44 and read as 44.
    auto set = [](auto& member, auto value) { member = static_cast<std::remove_reference_t<decltype(member)>>(value); };
    set(p.m_formatVersion, GetLE32(b + sp::kFormatVersion));
    set(p.m_plcTypeId, GetLE16(b + sp::kPlcType));
    set(p.m_startupWindow, GetLE16(b + sp::kStartWindow));
    set(p.m_backlightSaver, b[sp::kSaverMinutes]);
    set(p.m_plcPort, b[sp::kPortMode]);
    set(p.m_plcBaud, b[sp::kBaud]);
    set(p.m_plcDataBits, b[sp::kDataBits]);
    set(p.m_plcParity, b[sp::kParity]);
    set(p.m_plcStopBits, b[sp::kStopBits]);
    set(p.m_hmiStation, b[sp::kPanelStation]);
    set(p.m_plcStation, b[sp::kPlcStation]);
    set(p.m_taskButton, b[sp::kTaskBar]);
    set(p.m_taskButtonPosition, b[sp::kTaskBarSide]);
    set(p.m_modelCode, GetLE16(b + sp::kPanelModel));
    set(p.m_alarmBarPixels, b[sp::kAlarmBarStep]);
    set(p.m_alarmBarSpeed, b[sp::kAlarmBarPeriod]);
    set(p.m_plcTimeout, b[sp::kReplyTimeout]);
    set(p.m_taskButtonColor, b[sp::kTaskBarColour]);
    set(p.m_cursorColor, b[sp::kCursorColour]);
    set(p.m_maxWindows, b[sp::kPopupSlots]);
    set(p.m_touchIndicator, b[sp::kTouchMessages]);
    set(p.m_touchNonConfiguredColor, b[sp::kTouchNonConfiguredColour]);
    set(p.m_touchActiveColor, b[sp::kTouchActiveColour]);
    set(p.m_touchInactiveColor, b[sp::kTouchInactiveColour]);
    set(p.m_touchFrameColor, b[sp::kTouchFrameColour]);
    set(p.m_buzzer, b[sp::kBuzzer]);
    set(p.m_cpuIndicator, b[sp::kCpuMonitor]);
    set(p.m_cpuIndicatorColor, b[sp::kCpuMonitorColour]);
    set(p.m_alarmIndicator, b[sp::kAlarmIndicator]);
    set(p.m_alarmIndicatorColor, b[sp::kAlarmIndicatorColour]);
    set(p.m_taskButtonText, b[sp::kTaskBarTextCentred]);
    set(p.m_multipleHmi, b[sp::kNetworkRole]);
    set(p.m_hmiLinkSpeed, b[sp::kNetworkSpeed]);
    set(p.m_commonWindowLayer, b[sp::kCommonWindowAbove]);
    set(p.m_commonWindowPopup, b[sp::kCommonPopupKind]);
    set(p.m_plcBlockPack, b[sp::kPlcBlockPack]);
    set(p.m_reservedMode, b[sp::kReservedMode]);
    set(p.m_extraEvents, GetLE16(b + sp::kAlarmHistorySize));
    set(p.m_rtcSource, b[sp::kAlarmClockSource]);
    set(p.m_printer, b[sp::kPrinterType]);
    set(p.m_printOptions, b[sp::kPrintOptions]);
    set(p.m_messageBoardWindow, GetLE16(b + sp::kMessageBoardWindow));
    set(p.m_securityControl, b[sp::kWindowSecurity]);
    set(p.m_password, GetLE32(b + sp::kUploadPassword));
    set(p.m_securityPasswords[0], GetLE32(b + sp::kPasswordLevel0));
    set(p.m_securityPasswords[1], GetLE32(b + sp::kPasswordLevel1));
    set(p.m_securityPasswords[2], GetLE32(b + sp::kPasswordLevel2));
    set(p.m_windowNumbering, b[sp::kWindowsFromOne]);
    set(p.m_tftPcd, b[sp::kTftPcd]);
    set(p.m_partLayout, b[sp::kRedrawMode]);
    set(p.m_externalDriver, b[sp::kExternalDriver]);
    set(p.m_eventLogDatabase, b[sp::kAlarmHistoryKept]);
    set(p.m_addressMode, b[sp::kStationAddressing]);
    set(p.m_databaseStart, GetLE32(b + sp::kAlarmHistoryRecipeWord));
    // The fields are two bytes wide, so parameter 5 is read at offset 10 from the start of the
    // group.
    for (int i = 0; i < 6; ++i) set(p.m_plcParams[size_t(i)], GetLE16(b + sp::kPlcDriverParams + 2 * i));
    set(p.m_databaseSysParam, b[sp::kKeepSettings]);
    set(p.m_portrait, GetLE32(b + sp::kReserved228));
    set(p.m_hmiLinkInterface, b[sp::kPanelNetwork]);
    // The four address texts are assigned directly, since AddressTextField already returns a
    // CString. PutAddressText keeps at most 15 characters, so a text of 20 comes back as its first
    // 15.
    p.m_localIp = AddressTextField(b + sp::kLocalAddress);
    p.m_serverIp = AddressTextField(b + sp::kServerAddress);
    p.m_subnetMask = AddressTextField(b + sp::kSubnetMask);
    p.m_defaultRoute = AddressTextField(b + sp::kDefaultRoute);
    set(p.m_portrait, GetLE16(b + sp::kPortrait));
    set(p.m_auxTypeIndex, GetLE16(b + sp::kAuxPlcType));
    // The elements of m_auxParams are not stored in index order. Elements 0 to 5 are bytes in one
    // group, 8 to 13 are words in another, and 6 and 7 have single-byte fields of their own. This
    // split has to stay the same as in WriteSecondPass.
    for (int i = 0; i < 6; ++i) set(p.m_auxParams[size_t(i)], b[sp::kAuxLinkBytes + DWORD(i)]);
    // Word i belongs to element 8 + i, so the last one, i = 5, is read at offset 10 and goes into
    // element 13; the array therefore needs at least 14 elements.
    for (int i = 0; i < 6; ++i) set(p.m_auxParams[size_t(8 + i)], GetLE16(b + sp::kAuxDriverParams + 2 * i));
    set(p.m_auxParams[6], b[sp::kCommCountLimit]);
    set(p.m_auxParams[7], b[sp::kAuxBlockPack]);
    // The reserved words and the language count are not read from the block. They get fixed
    // values, so the result does not depend on what the project held before.
    p.m_reservedWords.fill(0);
    set(p.m_languageCount, 4);
}

}  // namespace hmi::decompiler
