/*
 * Serves the emulator's view with data from the kernel and with its own settings. Data changes are
 * converted by FromKernel, queued by Post and handed out by Flush, which shares the ring with its
 * producer under the kernel lock. PointerPaneTexts finds the window under the pointer, lets
 * ObjectAtPoint walk its objects from the top and turns the hit into pane texts. The settings are
 * one table of keyed flags, read from and written to the settings file and copied by
 * ApplyOverlaySettings into the global overlay settings.
 */
#include "emulator/shell/viewservices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/shell/viewlayout.h"
#include "platform/base/profile.h"

namespace hmi::shell {

// ---- Data-change ring ----------------------------------------------------------

bool IsBitDeviceType(INT deviceType) {
  // A table record of kind 0 or 1 decides the answer. For a type without a record, or with another
  // kind, the fixed numbers below apply.
  const AddressTypeRecord* record = FindAddressType(deviceType);
  if (record && record->kind <= 1) return record->kind == 0;
  return deviceType < 8 || deviceType == 120 || deviceType == 140 || deviceType == 160 || deviceType == 161;
}

INT DataChangeWords(INT deviceType, INT count) {
  // A bit type counts as one word whatever the count says. The clamp keeps the copy loops within
  // the entry's value array.
  return IsBitDeviceType(deviceType) ? 1 : std::clamp<INT>(count, 0, kDataChangeValues);
}

void DataChangeRing::CopyValues(const DataChangeEntry& from, DataChangeEntry& to) {
  // The target is cleared first, so words past the count are zero and not left from the slot's
  // earlier entry. For the same reason source and target must be different objects.
  to = DataChangeEntry{};
  to.nWindow = from.nWindow;
  to.nIndex = from.nIndex;
  to.wObjectType = from.wObjectType;
  to.wStation = from.wStation;
  to.bKind = from.bKind;
  to.wDeviceType = from.wDeviceType;
  to.bCount = from.bCount;
  to.nAddress = from.nAddress;
  const INT words = DataChangeWords(from.wDeviceType, from.bCount);
  std::copy(from.awValues, from.awValues + words, to.awValues);
}

void DataChangeRing::Post(const DataChangeEntry& entry, INT openMonitors) {
  // A full ring drops the new entry and keeps the older ones. This method takes no lock, while
  // Flush changes the same fields under KernelLock(), so a caller on another thread must already
  // hold it.
  if (m_count >= kDataChangeRingSize || openMonitors <= 0) return;
  // The first free slot lies m_count places after the head and wraps: with the head on the last
  // slot and 2 entries queued, it is slot 1.
  CopyValues(entry, m_ring[(m_head + m_count) % kDataChangeRingSize]);
  ++m_count;
}

void DataChangeRing::Flush(const std::function<void(const DataChangeEntry&)>& deliver) {
  for (;;) {
    DataChangeEntry copy;
    {
      // The lock covers only taking one entry out and ends with this block, so the callback runs
      // without this guard and works on its own copy.
      std::lock_guard lock(KernelLock());
      if (m_count <= 0) return;
      CopyValues(m_ring[m_head], copy);
      m_head = (m_head + 1) % kDataChangeRingSize;
      --m_count;
    }
    // An empty callback still drains the ring. Entries posted during delivery are picked up by the
    // next turn of the loop.
    if (deliver) deliver(copy);
  }
}

DataChangeEntry DataChangeRing::FromKernel(const DataChange& change) {
  DataChangeEntry e;
  e.nWindow = change.nWindow;
  e.nIndex = change.nIndex;
  e.wObjectType = WORD(change.nObjectType);
  e.wStation = change.wStation;
  e.bKind = BYTE(change.nKind);
  e.wDeviceType = WORD(change.nDeviceType);
  e.bCount = BYTE(change.nCount);
  e.nAddress = change.nAddress;
  // The words as the PLC delivered them: a block type's count of them (at
  // most the entry's 50 and what the reply held), else the first; without
  // them the value the object took stands as the first word.
  const INT words = DataChangeWords(change.nDeviceType, e.bCount);
  // For a block type with a count of 4 and a reply of 2 words, words is 4 and have is 2, so only
  // two are copied.
  const INT have = change.pData ? std::clamp<INT>(change.nWords, 0, words) : 0;
  if (have > 0) std::copy(change.pData, change.pData + have, e.awValues);
  else e.awValues[0] = WORD(change.nValue);
  return e;
}

// ---- Simulated PLC memory --------------------------------------------------------

INT FindAddressTypeIndex(INT deviceType) {
  // The capacity bound keeps the scan inside the array even if the count were larger. With
  // duplicate ids the first one wins.
  for (INT i = 0; i < g_nAddressTypeCount && i < hmi::plctype::kAddressTypeCapacity; ++i)
    if (g_astAddressTypes[i].typeId == deviceType) return i;
  return -1;
}

WORD* GetSimulatedWord(hmi::plctype::AddressTypeRecord* record, INT n) {
  // The result points into the record's own memory, so writing through it changes the simulated
  // value. Callers must check for null.
  if (!record || !record->pSimulated || n < 0 || n >= record->nSimulatedSize) return nullptr;
  return record->pSimulated + n;
}

void SetSimulatedBit(hmi::plctype::AddressTypeRecord* record, INT n, INT bit, INT value) {
  WORD* word = GetSimulatedWord(record, n);
  // Only the lowest bit of value counts, so 2 clears the bit. Setting bit 1 in 0x0005 gives
  // 0x0007; the other bits stay.
  if (!word || bit < 0 || bit >= 16) return;
  *word = WORD((*word & ~(1u << bit)) | ((value & 1u) << bit));
}

// ---- Objects --------------------------------------------------------------------

void DescribeObjectText(INT code, INT window, INT index, std::string& text) {
  text.clear();
  // The order defines the codes: 0 data, 1 address, 2 subtype, 3 name. The range check below must
  // follow the table's length.
  static const INT kRequests[] = {kDescribeData, kDescribeAddress, kDescribeSubtype, kDescribeName};
  if (code < 0 || code > 3) return;
  DescribeObject(window, index, kRequests[code], &text);
}

void GetObjectTypeName(INT mode, LPARAM typeOrRecord, std::string& text) {
  std::lock_guard lock(KernelLock());
  INT type = INT(typeOrRecord);
  // In mode 1 the argument is a pointer to an object record, otherwise the type number itself. A
  // null record becomes type -1, which has no name.
  if (mode == 1) {
    const auto* record = reinterpret_cast<const ObjectRecord*>(typeOrRecord);
    type = record ? GetObjectRecordType(record) : -1;
  }
  text = ObjectTypeDisplayName(type);
}

namespace {

bool MonitoredType(INT t) {
  // Only these types can be hit; others, such as shapes, texts and the window types 19 and 20, are
  // passed over, so an object beneath them can be found.
  return (t >= 6 && t <= 17) || t == 21 || (t >= 23 && t <= 25) || t == 36 || (t >= 38 && t <= 40) || t == 45 ||
         t == 46 || t == 48;
}

// All four edges belong to the rectangle, which is why widths are computed as right - left + 1.
bool InClip(INT x, INT y, const KernelRect& r) { return x >= r.nLeft && x <= r.nRight && y >= r.nTop && y <= r.nBottom; }

INT PoolUsePercent(INT window) {
  // The base window's pool has a fixed number; other windows are looked up.
  const INT pool = window == GetBaseWindow() ? POOL_BASE_WINDOW : GetWindowPool(window);
  if (pool < 0 || pool >= kPoolCount) return 0;
  const MemoryPool& p = GetMemoryPool(pool);
  const long long size = p.pbEnd - p.pbBase;
  if (!p.pbBase || size <= 0) return 0;
  // Multiplies before dividing, as the quotient alone would be 0 until the pool is full: 300 of
  // 1200 bytes gives 25.
  return INT((p.pbCurrent - p.pbBase) * 100 / size);
}

std::string Format(const char* format, INT a) {
  // The format must take exactly one INT; text beyond 63 characters is cut.
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

}  // namespace

ObjectHit ObjectAtPoint(INT window, INT x, INT y) {
  ObjectHit hit;
  // The common page is searched only after the base window itself; -1 ends the loop for other
  // windows.
  INT passes[2] = {window, -1};
  if (window == GetBaseWindow() && IsCommonPageEnabled()) passes[1] = GetCommonPage();
  for (INT p : passes) {
    if (p < 0) break;
    WindowRecord* w = GetWindowRecord(p);
    if (!w) break;
    // Recorded before the clip test, so the caller can name a window's pool use even when nothing
    // is hit.
    hit.nSearchedLast = p;
    // The common window's objects lie in the base window.
    const INT origin = p == window ? window : GetBaseWindow();
    // Turns the point into window coordinates: a window at (100, 50) sees the point (130, 70) as
    // (30, 20).
    const INT lx = x - GetWindowX(origin);
    const INT ly = y - GetWindowY(origin);
    if (!InClip(lx, ly, w->rcClip)) continue;
    while (w->dwHitCursor >= 0) {
      // Higher indexes lie on top, so the first match going down is the topmost object. The cursor
      // is lowered before the tests and stays there, so a further call goes on below the last hit.
      const INT i = w->dwHitCursor--;
      ObjectRecord* object = i < w->dwObjectCount ? w->ppObjects[i] : nullptr;
      KernelRect rect;
      if (object && MonitoredType(GetObjectRecordType(object)) && GetObjectRect(object, &rect) &&
          InClip(lx, ly, rect)) {
        hit.pObject = object;
        hit.nIndex = i;
        hit.nWindow = p;
        return hit;
      }
    }
  }
  return hit;
}

PointerPanes PointerPaneTexts(INT x, INT y) {
  PointerPanes panes;
  auto set = [&panes](INT pane, std::string text) {
    panes.asFirst[size_t(pane)] = std::move(text);
    panes.abSet[size_t(pane)] = true;
  };
  const INT w = WindowAtPoint(x, y);
  // Over no window the labels appear without values, and the memory pane and description are left
  // unset.
  if (w == -1) {
    set(1, "WI:");
    set(2, "OI:");
    set(4, "");
    set(5, "X:");
    set(6, "Y:");
    set(7, "W:");
    set(8, "H:");
  } else {
    set(1, Format("WI:%d", DisplayWindowNumber(w)));
    // Opens the walk that ObjectAtPoint uses up; each path below must reach EndWindowHitWalk, so
    // do not return in between.
    StartWindowHitWalk(w);
    const ObjectHit hit = ObjectAtPoint(w, x, y);
    if (hit.pObject) {
      KernelRect r;
      GetObjectRect(hit.pObject, &r);
      // An object of the common page is placed relative to the base window, so its shown position
      // uses that origin.
      const INT origin = hit.nWindow == w ? w : GetBaseWindow();
      char text[64];
      // Shown counting from 1: index 4 of 12 objects gives "OI:5/12".
      std::snprintf(text, sizeof text, "OI:%d/%d", hit.nIndex + 1, GetWindowObjectCount(hit.nWindow));
      set(2, text);
      std::string name;
      DescribeObjectText(3, hit.nWindow, hit.nIndex, name);
      set(4, name);
      set(5, Format("X:%d", GetWindowX(origin) + r.nLeft));
      set(6, Format("Y:%d", GetWindowY(origin) + r.nTop));
      set(7, Format("W:%d", r.nRight - r.nLeft + 1));
      set(8, Format("H:%d", r.nBottom - r.nTop + 1));
      set(3, Format("Mem:%d%%", PoolUsePercent(hit.nWindow)));
      DescribeObjectText(0, hit.nWindow, hit.nIndex, panes.sDescription);
    } else {
      set(2, "OI:");
      set(4, "");
      set(5, "X:");
      set(6, "Y:");
      set(7, "W:");
      set(8, "H:");
      set(3, Format("Mem:%d%%", PoolUsePercent(hit.nSearchedLast >= 0 ? hit.nSearchedLast : w)));
      panes.sDescription = "No Information";
    }
    panes.bDescriptionSet = true;
    EndWindowHitWalk(w);
  }
  char point[32];
  std::snprintf(point, sizeof point, "%d,%d", x, y);
  set(9, point);
  return panes;
}

// ---- Settings ---------------------------------------------------------------------

EmulatorSettings DefaultEmulatorSettings() {
  // These keys are both the names in the settings file and the names Get and Set accept, so a new
  // flag needs an entry here to be stored at all. Only m_offline_write starts switched on.
  return EmulatorSettings{{{
      {"m_offline_write", 1}, {"m_common_window", 0}, {"m_PLC_Address", 0},   {"m_Object_Id", 0},
      {"w_dwTransparent", 0}, {"w_dwFont", 0},        {"object_frame", 0},    {"all_object", 0},
      {"m_funckey", 0},       {"bit_lamp", 0},        {"toggle_switch", 0},   {"word_lamp", 0},
      {"set_bit", 0},         {"set_word", 0},        {"multi_status", 0},    {"numeric_input", 0},
      {"numeric_inputext", 0}, {"numeric_data", 0},   {"ascii_input", 0},     {"ascii_inputext", 0},
      {"ascii_data", 0},      {"move_shape", 0},      {"animation", 0},       {"direct_window", 0},
      {"indirect_window", 0}, {"alarm_display", 0},   {"trend_display", 0},   {"xy_display", 0},
      {"bar_graph", 0},       {"meter", 0},           {"alarm_bar", 0},       {"recipe_transfer", 0},
      {"event_display", 0},
  }}};
}

BYTE EmulatorSettings::Get(const char* key) const {
  // Keys compare case-sensitively, and an unknown one reads as 0, the same as a flag that is off.
  for (const EmulatorFlag& f : aFlags)
    if (std::strcmp(f.pszKey, key) == 0) return f.bValue;
  return 0;
}

void EmulatorSettings::Set(const char* key, BYTE value) {
  for (EmulatorFlag& f : aFlags)
    if (std::strcmp(f.pszKey, key) == 0) f.bValue = value ? 1 : 0;
}

// Only the exact text "0" means off; null, an empty text or "00" means on.
BYTE SettingFlag(const char* text) { return text && std::strcmp(text, "0") == 0 ? 0 : 1; }

std::string ReadSetting(const char* section, const char* key, const char* defaultValue) {
  // Holds 255 characters and the terminator; a longer value is cut.
  char text[256] = {};
  GetPrivateProfileString(section, key, defaultValue, text, sizeof text, kSettingsFile);
  return text;
}

EmulatorSettings ReadEmulatorSettings() {
  EmulatorSettings settings = DefaultEmulatorSettings();
  // The flag's default is passed as text, so a key missing from the file keeps it.
  for (EmulatorFlag& f : settings.aFlags)
    f.bValue = SettingFlag(ReadSetting(kEmulatorSection, f.pszKey, f.bValue ? "1" : "0").c_str());
  return settings;
}

void WriteEmulatorSettings(BYTE bezelMode, const EmulatorSettings& settings) {
  // The bezel mode is not part of the flag table, so ReadEmulatorSettings does not bring it back.
  WritePrivateProfileString(kEmulatorSection, "MODE", bezelMode ? "1" : "0", kSettingsFile);
  for (const EmulatorFlag& f : settings.aFlags)
    WritePrivateProfileString(kEmulatorSection, f.pszKey, f.bValue ? "1" : "0", kSettingsFile);
}

void ApplyOverlaySettings(const EmulatorSettings& s) {
  OverlaySettings& o = g_stOverlaySettings;
  o.bPlcAddress = s.Get("m_PLC_Address");
  o.bObjectId = s.Get("m_Object_Id");
  o.bTransparent = s.Get("w_dwTransparent");
  o.bSmallFont = s.Get("w_dwFont");
  o.bObjectFrame = s.Get("object_frame");
  o.bCommonWindow = s.Get("m_common_window");
  o.bAllObjects = s.Get("all_object");
  for (INT i = 0; i < kOverlayTypeKeyCount; ++i) {
    const OverlayTypeKey& key = kOverlayTypeKeys[i];
    // Keys whose type lies outside the array are skipped, and a key unknown to the settings
    // switches its type off.
    if (key.nType >= 0 && key.nType < kObjectTypeCount) o.abType[key.nType] = s.Get(key.pszKey);
  }
}

}  // namespace hmi::shell
