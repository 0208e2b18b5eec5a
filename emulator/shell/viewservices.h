// What the emulator view does with the kernel apart from the window: the
// data-change ring for the Data Monitors, the simulated PLC memory helpers,
// object descriptions and the object under a point, the status-pane texts
// of a pointer position, and the "EMULATOR" settings of Kovani.ini.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "emulator/kernel/kernelhost.h"
#include "formats/addresstype.h"
#include "platform/base/types.h"

struct ObjectRecord;

namespace hmi::shell {

// ---- Data-change ring ----------------------------------------------------------

inline constexpr INT kDataChangeRingSize = 500;
inline constexpr INT kDataChangeValues = 50;

struct DataChangeEntry {
  INT nWindow = 0;
  INT nIndex = 0;
  WORD wObjectType = 0;
  WORD wStation = 0;
  BYTE bKind = 0;            // bit 0: write
  WORD wDeviceType = 0;
  BYTE bCount = 0;           // count or bit number
  INT nAddress = 0;
  WORD awValues[kDataChangeValues] = {};
};

// Whether a device type holds bits: by its loaded address type's kind, or,
// for a type the PLC type file does not describe, by the number (below 8,
// and 120, 140, 160, 161).
bool IsBitDeviceType(INT deviceType);
// The value words a change of the device type keeps: one for bits, else
// the count (at most the entry's 50).
INT DataChangeWords(INT deviceType, INT count);

class DataChangeRing {
 public:
  // Called with the kernel lock held. Kept only while a Data Monitor is open
  // and fewer than 500 wait, with DataChangeWords of its values.
  void Post(const DataChangeEntry& entry, INT openMonitors);
  // The refresh thread: takes one entry at a time under the kernel lock and
  // hands it to `deliver` without the lock.
  void Flush(const std::function<void(const DataChangeEntry&)>& deliver);
  INT Count() const { return m_count; }
  // The kernel's data change as an entry (one value).
  static DataChangeEntry FromKernel(const DataChange& change);

 private:
  // The fields, and the values by the rule above.
  static void CopyValues(const DataChangeEntry& from, DataChangeEntry& to);
  DataChangeEntry m_ring[kDataChangeRingSize];
  INT m_count = 0;
  INT m_head = 0;
};

// ---- Simulated PLC memory --------------------------------------------------------

// The index of the first loaded address type of the device type; -1 for none.
INT FindAddressTypeIndex(INT deviceType);
// Word n of the record's simulated memory; null without memory or outside it.
WORD* GetSimulatedWord(hmi::plctype::AddressTypeRecord* record, INT n);
// Bit `bit` of word n takes the lowest bit of value; bits 16 and up, words
// outside the memory and records without memory change nothing.
void SetSimulatedBit(hmi::plctype::AddressTypeRecord* record, INT n, INT bit, INT value);

// ---- Objects --------------------------------------------------------------------

// Code 0 extra information, 1 address, 2 subtype, 3 type name; another code
// leaves the text empty.
void DescribeObjectText(INT code, INT window, INT index, std::string& text);
// mode 0: `typeOrRecord` is an internal type; mode 1: an object record.
// Takes the kernel lock.
void GetObjectTypeName(INT mode, LPARAM typeOrRecord, std::string& text);

struct ObjectHit {
  ObjectRecord* pObject = nullptr;
  INT nIndex = -1;
  INT nWindow = -1;
  INT nSearchedLast = -1;   // the last window searched (the common window when it was)
};
// The first object of a monitored type under the panel point, walking the
// window (then, for the base window with the common page on, the common
// window) from its hit-walk cursor down. Call with the kernel lock held and
// the walk started.
ObjectHit ObjectAtPoint(INT window, INT x, INT y);

// The texts of the status panes for a panel point (call under the kernel
// lock). Panes 3 and 9 of the first bar and the second bar's pane 1 are
// left as they are when `keep` says so.
struct PointerPanes {
  std::array<std::string, 10> asFirst;
  std::array<bool, 10> abSet{};
  std::string sDescription;
  bool bDescriptionSet = false;
};
PointerPanes PointerPaneTexts(INT x, INT y);

// ---- Settings ("EMULATOR" of Kovani.ini) ---------------------------------------

inline constexpr char kSettingsFile[] = "Kovani.ini";
inline constexpr char kEmulatorSection[] = "EMULATOR";

struct EmulatorFlag {
  const char* pszKey;
  BYTE bValue;
};
inline constexpr INT kEmulatorFlagCount = 33;

struct EmulatorSettings {
  std::array<EmulatorFlag, kEmulatorFlagCount> aFlags;
  BYTE Get(const char* key) const;
  void Set(const char* key, BYTE value);
};
// The keys in their order with their defaults.
EmulatorSettings DefaultEmulatorSettings();
// Each flag is 0 only when the stored text is exactly "0".
EmulatorSettings ReadEmulatorSettings();
// MODE first, then every flag as a decimal text.
void WriteEmulatorSettings(BYTE bezelMode, const EmulatorSettings& settings);
// Copies the overlay switches into the kernel's overlay settings.
void ApplyOverlaySettings(const EmulatorSettings& settings);
// A settings text as a flag: 0 only for exactly "0".
BYTE SettingFlag(const char* text);
std::string ReadSetting(const char* section, const char* key, const char* defaultValue);

}  // namespace hmi::shell
