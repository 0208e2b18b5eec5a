// The converters of the init table. Each type's converter is a list of items
// that load successive record fields from the image record: values are copied
// unchanged, with no scaling and no byte swapping.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "emulator/objects/objecttables.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"

namespace {

// Turns image records into object records by walking constant item lists. One list per type, or
// per type and variant, fixes both what Load writes and where FieldOffset later finds it, so
// loading and lookup cannot disagree as long as RecordWriter and FieldOffset align alike.
// InitObjectInitTable fills the table with one Convert per type; each picks its list, loads it and
// lets Finish apply the rules that need more than a copy. The lookups at the end take wType and
// bVariant from the record, so both must still be what they were at conversion.
enum Op : BYTE {
  kEnd,
  kRect,        // four u16 at the offset into the four rectangle fields
  kRectZero,    // the rectangle stays zero
  kRectText,    // the rectangle of a text: left and right -1
  kAddr,        // device type, qualifier, address at the offset
  kAddrZero,    // an address field the converter leaves zero
  kU8,
  kU16,
  kU32,
  kLowNibble,
  kHighNibble,
  kZero16,
  kOne32,
};

// List order is record order, while `at` is the offset in the image body; the two need not run in
// step. An item inserted in the middle moves the record fields behind it, which matters to code
// that casts the record to a struct.
struct Item {
  Op op;
  BYTE at;
};

// Writes the fields one after the other, each at its natural alignment.
class RecordWriter {
 public:
  explicit RecordWriter(ObjectRecord* record) : m_pb(reinterpret_cast<BYTE*>(record)) {}

  // T decides both how many bytes are written and where they land, so the callers cast to the
  // exact field type. Bytes skipped for alignment keep their old content.
  template <typename T>
  BYTE* Put(const T& value) {
    // Rounds up to the next multiple of the alignment: from position 17 a WORD goes to (17 + 1) /
    // 2 * 2 = 18, a BYTE stays at 17. Positions count from the start of the record, not from the
    // first field.
    m_dwPos = (m_dwPos + alignof(T) - 1) / alignof(T) * alignof(T);
    BYTE* at = m_pb + m_dwPos;
    std::memcpy(at, &value, sizeof value);
    m_dwPos += sizeof value;
    return at;
  }

 private:
  BYTE* m_pb;
  DWORD m_dwPos = kObjectRecordHeadSize;
};

// An address takes six image bytes: device type, qualifier, then four little-endian bytes. 02 01
// 64 00 00 00 gives type 2, qualifier 1, address 100. This is why an address at 8 is followed by
// the next field at 14.
PlcAddressRef Address(const BYTE* at) {
  PlcAddressRef address;
  address.bDeviceType = at[0];
  address.bQualifier = at[1];
  address.dwAddress = hmi::GetLE32(at + 2);
  return address;
}

// The list must end in kEnd, since nothing else stops the walk. Offsets are not checked against a
// body length, so the caller has to supply a body that reaches the last field the list reads.
void Load(RecordWriter& out, const Item* items, const BYTE* body) {
  for (const Item* item = items; item->op != kEnd; ++item) {
    // For the items that write a constant, such as kRectZero or kOne32, this pointer is formed but
    // not read; their offset is 0 by convention.
    const BYTE* at = body + item->at;
    switch (item->op) {
      case kRect:
        out.Put(ObjectRect{hmi::GetLE16(at), hmi::GetLE16(at + 2), hmi::GetLE16(at + 4), hmi::GetLE16(at + 6)});
        break;
      case kRectZero: out.Put(ObjectRect{}); break;
      case kRectText: out.Put(ObjectRect{-1, 0, -1, 0}); break;
      case kAddr: out.Put(Address(at)); break;
      case kAddrZero: out.Put(PlcAddressRef{}); break;
      case kU8: out.Put(BYTE(*at)); break;
      case kU16: out.Put(WORD(hmi::GetLE16(at))); break;
      case kU32: out.Put(DWORD(hmi::GetLE32(at))); break;
      // The cast matters: the masked value is an int, and without it Put would write four bytes at
      // a four-byte alignment. A byte of 0x53 gives 3 here and 5 for kHighNibble.
      case kLowNibble: out.Put(BYTE(*at & 0x0F)); break;
      case kHighNibble: out.Put(BYTE(*at >> 4)); break;
      case kZero16: out.Put(WORD(0)); break;
      case kOne32: out.Put(DWORD(1)); break;
      case kEnd: break;
    }
  }
}

constexpr Item kDrawing[] = {{kRectZero, 0}, {kU16, 0}, {kU16, 2}, {kU16, 4}, {kU16, 6}, {kU8, 8}, {kU8, 9},
                             {kU8, 10}, {kU8, 11}, {kU8, 12}, {kU8, 13}, {kU16, 14}, {kEnd, 0}};
constexpr Item kShape[] = {{kRect, 0}, {kU16, 8}, {kU16, 10}, {kEnd, 0}};
constexpr Item kText[] = {{kRectText, 0}, {kU16, 0}, {kEnd, 0}};
// The zero word sits between the rectangle and the two loaded words, so it holds a place in the
// record that has no counterpart in the image.
constexpr Item kBitmap[] = {{kRect, 0}, {kZero16, 0}, {kU16, 8}, {kU16, 10}, {kEnd, 0}};
constexpr Item kScale[] = {{kRect, 0}, {kU8, 8}, {kU8, 9}, {kU8, 10}, {kU8, 11}, {kEnd, 0}};
constexpr Item kLamp[] = {{kRect, 0}, {kAddr, 8}, {kU8, 14}, {kU8, 15}, {kU16, 16}, {kU16, 18}, {kU16, 20}, {kEnd, 0}};
// Byte 15 is stored three times: whole, then its low and its high nibble. A lookup of byte 15
// through ObjectImageValue finds the whole byte, because it asks for kU8 and not for the nibble
// items.
constexpr Item kSetWord[] = {{kRect, 0},       {kAddr, 8},  {kU8, 14},  {kU8, 15},  {kLowNibble, 15},
                             {kHighNibble, 15}, {kU16, 16}, {kU16, 18}, {kU16, 20}, {kU16, 22},
                             {kU16, 24},        {kEnd, 0}};
constexpr Item kSwitch[] = {{kRect, 0}, {kAddr, 8},  {kAddr, 14}, {kU8, 20},  {kU8, 21},
                            {kU16, 22}, {kU16, 24}, {kU16, 26}, {kEnd, 0}};
constexpr Item kFunctionKey[] = {{kRect, 0}, {kU8, 8},   {kU8, 9},   {kU16, 10},
                                 {kU16, 12}, {kU16, 14}, {kU16, 16}, {kEnd, 0}};
constexpr Item kNumericInput[] = {{kRect, 0}, {kAddr, 8}, {kAddr, 14}, {kU8, 20},  {kU8, 21},  {kU8, 22},
                                  {kU8, 23},  {kU8, 24},  {kU8, 25},   {kU32, 26}, {kU32, 30}, {kU32, 34},
                                  {kU32, 38}, {kU16, 42}, {kEnd, 0}};
constexpr Item kNumericData[] = {{kRect, 0}, {kAddr, 8}, {kU8, 14},  {kU8, 15},  {kU8, 16},  {kU8, 17},
                                 {kU8, 18},  {kU8, 19},  {kU32, 20}, {kU32, 24}, {kU32, 28}, {kU32, 32},
                                 {kEnd, 0}};
// The word at 24 is stored before the word at 22, so image order and record order differ here;
// kAsciiInputExtend does the same with 28 and 26.
constexpr Item kAsciiInput[] = {{kRect, 0}, {kAddr, 8},  {kAddr, 14}, {kU8, 20},
                                {kU8, 21},  {kU16, 24}, {kU16, 22}, {kEnd, 0}};
constexpr Item kAsciiData[] = {{kRect, 0}, {kAddr, 8}, {kU8, 14}, {kU8, 15}, {kEnd, 0}};
constexpr Item kMovingShape[] = {{kRect, 0}, {kAddr, 8}, {kU8, 14},  {kU8, 15},  {kU16, 16}, {kU16, 18}, {kU16, 20},
                                 {kU16, 22}, {kU16, 24}, {kU16, 26}, {kU16, 28}, {kEnd, 0}};
constexpr Item kAnimation[] = {{kRect, 0}, {kAddr, 8},  {kU16, 14}, {kU8, 16},  {kU8, 17},
                               {kU16, 18}, {kU16, 20}, {kU16, 22}, {kEnd, 0}};
constexpr Item kIndirectWindow[] = {{kRect, 0}, {kAddr, 8}, {kEnd, 0}};
constexpr Item kDirectWindow[] = {{kRect, 0}, {kAddr, 8}, {kU16, 14}, {kEnd, 0}};
constexpr Item kAlarmDisplay[] = {{kRect, 0}, {kAddr, 8}, {kU8, 14}, {kU8, 15}, {kEnd, 0}};
constexpr Item kEventDisplay[] = {{kRect, 0}, {kAddr, 8}, {kU8, 14}, {kU8, 15}, {kAddr, 16}, {kU8, 22}, {kU8, 23},
                                  {kU8, 24},  {kU8, 25},  {kU8, 26}, {kU8, 27}, {kEnd, 0}};
// Bytes 16 and 17 come before 14 and 15 in the record. Finish depends on the kU8 item for byte 17
// being present, as it looks that field up to override it.
constexpr Item kSampling[] = {{kAddr, 0}, {kAddr, 6}, {kU16, 12}, {kU8, 16}, {kU8, 17}, {kU8, 14}, {kU8, 15}, {kEnd, 0}};
// The address at 10 and a constant 1 are stored ahead of bytes 8 and 9. Byte 8 is the object index
// by which the describe routines reach the sampling object.
constexpr Item kTrendDisplay[] = {{kRect, 0}, {kAddr, 10}, {kOne32, 0}, {kU8, 8}, {kU8, 9}, {kU16, 16}, {kEnd, 0}};
constexpr Item kBarGraph[] = {{kRect, 0},  {kAddr, 8},  {kU8, 14},  {kU8, 16},  {kU8, 17},  {kU8, 18},
                              {kU8, 19},   {kU16, 20}, {kU16, 22}, {kU16, 24}, {kU16, 26}, {kU16, 28},
                              {kU16, 30},  {kEnd, 0}};
constexpr Item kMeter[] = {{kRect, 0}, {kAddr, 8}, {kU16, 14}, {kU8, 16}, {kU8, 17}, {kU16, 18}, {kU16, 20}, {kEnd, 0}};
constexpr Item kAlarmBar[] = {{kRect, 0}, {kU8, 8}, {kU8, 9}, {kEnd, 0}};
constexpr Item kRecipe[] = {{kRect, 0}, {kAddr, 8},  {kU8, 14},  {kU8, 15},  {kU16, 16},
                            {kU16, 18}, {kU16, 20}, {kU16, 22}, {kEnd, 0}};
constexpr Item kAlarmScan[] = {{kAddr, 0}, {kU8, 6}, {kU8, 7}, {kU16, 8}, {kEnd, 0}};
constexpr Item kEventLog[] = {{kAddr, 0}, {kU8, 6}, {kU8, 7}, {kU16, 12}, {kU16, 8}, {kU16, 10}, {kEnd, 0}};
// The zeroed second address must stay directly behind the first: Finish and the describe routines
// reach it by adding sizeof(PlcAddressRef), as no image byte leads to it.
constexpr Item kPlcControl[] = {{kAddr, 0}, {kAddrZero, 0}, {kU8, 6}, {kU8, 7}, {kEnd, 0}};
// Both addresses are loaded twice. FieldOffset returns the first match, so a lookup of byte 0 or 6
// gives the first pair and the second pair cannot be reached that way.
constexpr Item kDataTransfer[] = {{kRectZero, 0}, {kAddr, 0}, {kAddr, 6}, {kAddr, 0}, {kAddr, 6},
                                  {kU8, 12},      {kU8, 13},  {kU8, 14},  {kU8, 15},  {kEnd, 0}};
// An empty list is not the same as a null one: Convert still returns the image size for this type,
// but returns 0 for a type whose list is null.
constexpr Item kNothing[] = {{kEnd, 0}};
constexpr Item kSystemMessage[] = {{kRectZero, 0}, {kU16, 0}, {kEnd, 0}};
constexpr Item kTaskBar[] = {{kRect, 0}, {kU16, 8}, {kU16, 10}, {kU16, 12}, {kEnd, 0}};
constexpr Item kTaskCorner[] = {{kRectZero, 0}, {kU8, 0}, {kU8, 1}, {kU16, 2}, {kU16, 4}, {kU16, 6}, {kEnd, 0}};
constexpr Item kRectOnly[] = {{kRect, 0}, {kEnd, 0}};
constexpr Item kPrintServer[] = {{kRectZero, 0}, {kEnd, 0}};
constexpr Item kNumericInputExtend[] = {{kRect, 0}, {kU16, 8}, {kU16, 10}, {kAddr, 12}, {kAddr, 18}, {kU8, 24},
                                        {kU8, 25},  {kU8, 26},  {kU8, 27},  {kU8, 28},   {kU8, 29},   {kU32, 30},
                                        {kU32, 34}, {kU32, 38}, {kU32, 42}, {kU16, 46},  {kEnd, 0}};
constexpr Item kAsciiInputExtend[] = {{kRect, 0}, {kU16, 8}, {kU16, 10}, {kAddr, 12}, {kAddr, 18},
                                      {kU8, 24},  {kU8, 25}, {kU16, 28}, {kU16, 26},  {kEnd, 0}};

// Item lists by internal type; null for the types that convert nothing.
constexpr const Item* kItems[kObjectTypeCount] = {
    nullptr,        kDrawing,        kShape,         kText,          kBitmap,        kScale,
    kLamp,          kLamp,           kLamp,          kSetWord,       kSwitch,        kSwitch,
    kFunctionKey,   kNumericInput,   kNumericData,   kAsciiInput,    kAsciiData,     kMovingShape,
    kAnimation,     kIndirectWindow, kDirectWindow,  kAlarmDisplay,  kSampling,      kTrendDisplay,
    kBarGraph,      kMeter,          kAlarmBar,      kRecipe,        kAlarmDisplay,  kAlarmScan,
    kPlcControl,    kAlarmScan,      kDataTransfer,  kNothing,       kSystemMessage, kTaskBar,
    kTaskCorner,    kRectOnly,       kRectOnly,      kRectOnly,      kRectOnly,      kPrintServer,
    nullptr,        nullptr,         nullptr,        kNumericInputExtend, kAsciiInputExtend, kSampling,
    kTrendDisplay,
};

// Image record size by type, from the tag table (the short form for the
// types whose opener picks a variant).
INT ImageSize(INT type) {
  // The first entry with this type wins, so where the table has several forms of one type their
  // order decides the size.
  for (const hmi::objfile::ObjectRecordKind& kind : hmi::objfile::kObjectRecordKinds)
    if (kind.nType == type) return kind.wBodySize;
  return 0;
}

constexpr INT kAlarmDisplayType = 21;
constexpr INT kTrendDisplayType = 23;
constexpr INT kXyDisplayType = 48;
constexpr INT kPrintServerType = 41;
constexpr INT kPrintServerSize = 2;
constexpr INT kEventDisplayType = 28;
constexpr INT kSamplingType = 22;
constexpr INT kXySamplingType = 47;
constexpr INT kAlarmScanType = 29;
constexpr INT kEventLogType = 31;
constexpr INT kPlcControlType = 30;
constexpr INT kEventDisplaySize = 30;
constexpr INT kEventLogSize = 14;

const Item* ItemsFor(INT type, BYTE variant);
DWORD FieldOffset(const Item* items, BYTE at, std::initializer_list<Op> ops);

// The fields set after loading, by rule rather than from the image.
void Finish(INT type, ObjectRecord* record, const BYTE* body) {
  BYTE* base = reinterpret_cast<BYTE*>(record);
  if (type == kSamplingType || type == kXySamplingType) {
    // Without a mode in byte 16 the field loaded from byte 17 is 1.
    const DWORD field = FieldOffset(ItemsFor(type, record->bVariant), 17, {kU8});
    // Only the low nibble counts as the mode: 0x30 in byte 16 is still mode 0 and sets the field
    // to 1, while 0x31 keeps what byte 17 loaded. The offset is tested because 0 means the list
    // has no such field, and writing there would hit the record head.
    if ((body[16] & 0x0F) == 0 && field) base[field] = 1;
  } else if (type == kPlcControlType) {
    // Controls that write where they read take their second address from the first.
    constexpr BYTE kSameAddressKinds[] = {1, 2, 4, 7};
    // For kinds outside this list the second address keeps the zero that kAddrZero wrote. The copy
    // has to run after Load, which fills the first address.
    for (BYTE kind : kSameAddressKinds)
      if (body[6] == kind)
        std::memcpy(base + kObjectRecordHeadSize + sizeof(PlcAddressRef), base + kObjectRecordHeadSize,
                    sizeof(PlcAddressRef));
  }
}

// The item list that built a record of this type and variant.
const Item* ItemsFor(INT type, BYTE variant) {
  // The range check lets the lookups pass a type straight from a record; they treat the null
  // result as a record without fields.
  if (type < 0 || type >= kObjectTypeCount) return nullptr;
  // Variants are tested before the table because one type number can stand for several layouts:
  // type 21 gives kEventDisplay, kAlarmBar or, for other variants, kAlarmDisplay. Convert and the
  // lookups both come through here, which keeps them on the same list.
  if ((type == kAlarmDisplayType || type == kEventDisplayType) && variant == kVariantEvent) return kEventDisplay;
  if (type == kAlarmDisplayType && variant == kVariantAlarmBar) return kAlarmBar;
  if ((type == kAlarmScanType || type == kEventLogType) && variant == kVariantEvent) return kEventLog;
  return kItems[type];
}

// The type is a template argument because the table holds plain function pointers, which have no
// room for it. bVariant must be set before the call, since it selects both the list and the size.
// The result is the size of the image record, not of the object record.
template <INT Type>
INT Convert(ObjectRecord* record, const BYTE* body) {
  const Item* items = ItemsFor(Type, record->bVariant);
  INT size = ImageSize(Type);
  if (Type == kAlarmDisplayType || Type == kEventDisplayType) {
    // Types 21 and 28 share one pair of sizes: 30 bytes for the event variant, otherwise the size
    // listed for type 21. Types 29 and 31 pair up the same way below, with 14 bytes or the size of
    // type 29.
    size = record->bVariant == kVariantEvent ? kEventDisplaySize : ImageSize(kAlarmDisplayType);
  } else if (Type == kAlarmScanType || Type == kEventLogType) {
    size = record->bVariant == kVariantEvent ? kEventLogSize : ImageSize(kAlarmScanType);
  } else if (Type == kXyDisplayType) {
    size = ImageSize(kTrendDisplayType);
  } else if (Type == kPrintServerType) {
    size = kPrintServerSize;
  }
  // Types 0 and 42 to 44 have no list; they leave the record untouched and report size 0.
  if (!items) return 0;
  RecordWriter out(record);
  Load(out, items, body);
  Finish(Type, record, body);
  return size;
}

// Where the field of `items` loaded from image byte `at` by one of `ops` lies
// in the record; 0 when there is none. Walks the same alignment as RecordWriter.
DWORD FieldOffset(const Item* items, BYTE at, std::initializer_list<Op> ops) {
  DWORD pos = kObjectRecordHeadSize;
  for (const Item* item = items; item && item->op != kEnd; ++item) {
    DWORD size = 1;
    DWORD align = 1;
    switch (item->op) {
      case kRect: case kRectZero: case kRectText: size = sizeof(ObjectRect); align = alignof(ObjectRect); break;
      case kAddr: case kAddrZero: size = sizeof(PlcAddressRef); align = alignof(PlcAddressRef); break;
      case kU16: case kZero16: size = align = 2; break;
      case kU32: case kOne32: size = align = 4; break;
      default: break;
    }
    pos = (pos + align - 1) / align * align;
    // The test runs after the alignment and before the size is added, so the result is the start
    // of the field itself. Both op and offset must match, since several items may share an offset,
    // as the kRect and kAddr items of other lists share 0 with the constant items.
    for (Op op : ops)
      if (item->op == op && item->at == at) return pos;
    pos += size;
  }
  // Zero is free to mean "none" because the fields start behind the record head.
  return 0;
}

// The fold expression assigns one Convert instance to each table index, so slot and template type
// cannot drift apart.
template <size_t... Types>
void FillTable(std::index_sequence<Types...>) {
  ((ObjectInitTable[Types] = Convert<INT(Types)>), ...);
}

}  // namespace

void InitObjectInitTable() {
  FillTable(std::make_index_sequence<kObjectTypeCount>{});
}

// The pointer leads into the record itself, so a write through it changes the object. An address
// made by kAddrZero is not found, as only kAddr is searched.
PlcAddressRef* ObjectAddressAt(ObjectRecord* record, INT imageOffset) {
  // Item offsets are bytes; without the upper limit an offset of 256 would wrap to 0 and find the
  // wrong field.
  if (!record || imageOffset < 0 || imageOffset > 0xFF) return nullptr;
  const DWORD offset = FieldOffset(ItemsFor(record->wType, record->bVariant), BYTE(imageOffset), {kAddr});
  return offset ? reinterpret_cast<PlcAddressRef*>(reinterpret_cast<BYTE*>(record) + offset) : nullptr;
}

// The result 0 can mean a stored zero or no such field; a caller that must tell them apart cannot
// do so from this value. Bytes inside a rectangle or an address are not found.
DWORD ObjectImageValue(const ObjectRecord* record, INT imageOffset) {
  if (!record || imageOffset < 0 || imageOffset > 0xFF) return 0;
  const Item* items = ItemsFor(record->wType, record->bVariant);
  const BYTE* base = reinterpret_cast<const BYTE*>(record);
  // The width comes from the list, not from the caller: the byte, word and double word items are
  // tried in turn, and the narrowest match is returned.
  if (DWORD at = FieldOffset(items, BYTE(imageOffset), {kU8})) return base[at];
  if (DWORD at = FieldOffset(items, BYTE(imageOffset), {kU16})) {
    WORD value;
    std::memcpy(&value, base + at, sizeof value);
    return value;
  }
  if (DWORD at = FieldOffset(items, BYTE(imageOffset), {kU32})) {
    DWORD value;
    std::memcpy(&value, base + at, sizeof value);
    return value;
  }
  return 0;
}

BOOL ObjectBoundingRect(const ObjectRecord* record, KernelRect* rect) {
  if (!record) return FALSE;
  const Item* items = ItemsFor(record->wType, record->bVariant);
  // The rectangle counts only as the first item of the list. Lists that start with an address,
  // such as kSampling or kAlarmScan, and the empty list give FALSE and leave `rect` alone; a
  // kRectZero list succeeds with an all-zero rectangle.
  if (!items || (items->op != kRect && items->op != kRectZero && items->op != kRectText)) return FALSE;
  ObjectRect r;
  std::memcpy(&r, reinterpret_cast<const BYTE*>(record) + FieldOffset(items, items->at, {items->op}), sizeof r);
  *rect = {r.nLeft, r.nTop, r.nRight, r.nBottom};
  return TRUE;
}
