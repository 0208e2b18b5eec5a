/*
 * Converts object bodies from their file image into records and checks the result byte for byte.
 * Each body is filled with a known pattern or a few chosen bytes, InitObjectByType turns it into a
 * record, and FieldReader walks that record while ExpectFields compares it with a short text
 * description of the layout. The fixture clears the kernel services, hooks the system message
 * callback and fills the init table before a test runs, since conversion depends on that table.
 * Further tests cover refused types, the installation of both tables, and finding a converted
 * field again by its image offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objecttags.h"
#include "emulator/objects/objecttables.h"
#include "platform/base/bytes.h"

namespace {

// Code and parameter of the system messages raised, in order. It lives outside the fixture because
// the hook in SetUp is a lambda without captures, which can reach only static state; SetUp empties
// it so that no message carries over between tests.
std::vector<std::pair<INT, INT>> s_raised;

class ObjectTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_raised.clear();
    g_stKernelServices = KernelServices{};
    g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { s_raised.emplace_back(code, param); };
    InitObjectInitTable();
  }
};

// Since 7 is odd, the pattern does not repeat within 256 offsets, so a field taken from a wrong
// offset shows up as a wrong value. Byte 0 is 3, byte 1 is 10, and byte 37 wraps from 262 to 6.
BYTE BodyByte(size_t i) { return BYTE(i * 7 + 3); }

// Reads a record field by field, each at its natural alignment after the head.
class FieldReader {
 public:
  explicit FieldReader(const BYTE* record) : m_pb(record) {}
  template <typename T>
  T Next() {
    // Rounds the position up to the next multiple of the type's alignment, as the compiler lays
    // out a struct: a WORD wanted at position 9 is read at (9 + 1) / 2 * 2 = 10. Positions count
    // from the start of the record, head included, so padding inside the record is skipped without
    // being checked.
    m_pos = (m_pos + alignof(T) - 1) / alignof(T) * alignof(T);
    T value;
    std::memcpy(&value, m_pb + m_pos, sizeof value);
    m_pos += sizeof value;
    return value;
  }

 private:
  const BYTE* m_pb;
  size_t m_pos = kObjectRecordHeadSize;
};

// Checks a record against the items of the conversion table written as
// "R A8 b14 w16 d26 ...": R rectangle, R0 zero rectangle, RT text rectangle,
// An address at n, A- zero address, bn/wn/dn values at n, ln/hn low and high
// nibble of byte n, z16 a zero u16, one32 a u32 of 1.
void ExpectFields(const BYTE* record, const BYTE* body, const std::string& items, const std::string& what) {
  FieldReader in(record);
  std::istringstream words(items);
  std::string word;
  while (words >> word) {
    SCOPED_TRACE(what + " " + word);
    // The number after the first letter is the image offset: "A14" gives 14, while "R", "RT" and
    // "A-" give 0. For "z16" the 16 is parsed too but not used.
    const size_t n = word.size() > 1 && std::isdigit(BYTE(word[1])) ? std::stoul(word.substr(1)) : 0;
    if (word == "R" || word == "R0" || word == "RT") {
      // Only "R" takes its corners from the first eight image bytes. "RT" expects -1 for left and
      // right with 0 for top and bottom, and "R0" expects four zeros.
      const INT expected[4] = {word == "R" ? hmi::GetLE16(body) : word == "RT" ? -1 : 0,
                               word == "R" ? hmi::GetLE16(body + 2) : 0,
                               word == "R" ? hmi::GetLE16(body + 4) : word == "RT" ? -1 : 0,
                               word == "R" ? hmi::GetLE16(body + 6) : 0};
      const ObjectRect r = in.Next<ObjectRect>();
      EXPECT_EQ(r.nLeft, expected[0]);
      EXPECT_EQ(r.nTop, expected[1]);
      EXPECT_EQ(r.nRight, expected[2]);
      EXPECT_EQ(r.nBottom, expected[3]);
    } else if (word[0] == 'A') {
      const PlcAddressRef a = in.Next<PlcAddressRef>();
      const bool zero = word == "A-";
      EXPECT_EQ(a.bDeviceType, zero ? 0 : body[n]);
      EXPECT_EQ(a.bQualifier, zero ? 0 : body[n + 1]);
      EXPECT_EQ(a.dwAddress, zero ? 0 : hmi::GetLE32(body + n + 2));
      // An address takes six image bytes: type, qualifier and a 32-bit little-endian number. Flag
      // and station have no source there, so they must be 0 even where the rest is filled.
      EXPECT_EQ(a.bFlag, 0);
      EXPECT_EQ(a.wStation, 0);
    } else if (word[0] == 'b') {
      EXPECT_EQ(in.Next<BYTE>(), body[n]);
    } else if (word[0] == 'l') {
      EXPECT_EQ(in.Next<BYTE>(), body[n] & 0x0F);
    } else if (word[0] == 'h') {
      EXPECT_EQ(in.Next<BYTE>(), body[n] >> 4);
    } else if (word[0] == 'w') {
      EXPECT_EQ(in.Next<WORD>(), hmi::GetLE16(body + n));
    } else if (word[0] == 'd') {
      EXPECT_EQ(in.Next<DWORD>(), hmi::GetLE32(body + n));
    } else if (word == "z16") {
      EXPECT_EQ(in.Next<WORD>(), 0);
    } else if (word == "one32") {
      EXPECT_EQ(in.Next<DWORD>(), 1u);
    } else {
      // An unknown item has to fail: skipping it would leave the reader in place and compare the
      // items after it with the wrong fields.
      ADD_FAILURE() << "bad item " << word;
    }
  }
}

TEST_F(ObjectTablesTest, EveryRecordTagConvertsItsFields) {
  // Types 21 and 29 appear twice, told apart by the variant: "AL" and "AS" use 0, "ED" and "EL"
  // use 1 and have longer bodies. A size of 0 means the converter reports no image bytes used; an
  // empty item list checks only size and type.
  const struct {
    const char* tag;
    SHORT type;        // the type the window opener gives the record
    BYTE variant;
    INT size;
    const char* items;
  } rows[] = {
      {"DW", 1, 0, 16, "R0 w0 w2 w4 w6 b8 b9 b10 b11 b12 b13 w14"},
      {"SP", 2, 0, 12, "R w8 w10"},
      {"TX", 3, 0, 2, "RT w0"},
      {"BP", 4, 0, 12, "R z16 w8 w10"},
      {"SC", 5, 0, 12, "R b8 b9 b10 b11"},
      {"BL", 6, 0, 22, "R A8 b14 b15 w16 w18 w20"},
      {"WL", 7, 0, 22, "R A8 b14 b15 w16 w18 w20"},
      {"SB", 8, 0, 22, "R A8 b14 b15 w16 w18 w20"},
      {"SW", 9, 0, 26, "R A8 b14 b15 l15 h15 w16 w18 w20 w22 w24"},
      {"TS", 10, 0, 28, "R A8 A14 b20 b21 w22 w24 w26"},
      {"MS", 11, 0, 28, "R A8 A14 b20 b21 w22 w24 w26"},
      {"FK", 12, 0, 18, "R b8 b9 w10 w12 w14 w16"},
      {"NI", 13, 0, 46, "R A8 A14 b20 b21 b22 b23 b24 b25 d26 d30 d34 d38 w42"},
      {"ND", 14, 0, 36, "R A8 b14 b15 b16 b17 b18 b19 d20 d24 d28 d32"},
      {"AI", 15, 0, 26, "R A8 A14 b20 b21 w24 w22"},
      {"AD", 16, 0, 16, "R A8 b14 b15"},
      {"MV", 17, 0, 30, "R A8 b14 b15 w16 w18 w20 w22 w24 w26 w28"},
      {"AN", 18, 0, 24, "R A8 w14 b16 b17 w18 w20 w22"},
      {"WP", 19, 0, 16, "R A8"},
      {"WC", 20, 0, 16, "R A8 w14"},
      {"AL", 21, 0, 16, "R A8 b14 b15"},
      {"ED", 21, 1, 30, "R A8 b14 b15 A16 b22 b23 b24 b25 b26 b27"},
      {"DL", 22, 0, 18, "A0 A6 w12 b16 b17 b14 b15"},
      {"TD", 23, 0, 18, "R A10 one32 b8 b9 w16"},
      {"XY", 48, 0, 18, "R A10 one32 b8 b9 w16"},
      {"BG", 24, 0, 32, "R A8 b14 b16 b17 b18 b19 w20 w22 w24 w26 w28 w30"},
      {"MD", 25, 0, 22, "R A8 w14 b16 b17 w18 w20"},
      {"AB", 26, 0, 10, "R b8 b9"},
      {"RP", 27, 0, 24, "R A8 b14 b15 w16 w18 w20 w22"},
      {"AS", 29, 0, 10, "A0 b6 b7 w8"},
      {"EL", 29, 1, 14, "A0 b6 b7 w12 w8 w10"},
      {"RC", 30, 0, 8, "A0 A- b6 b7"},
      {"DF", 32, 0, 16, "R0 A0 A6 A0 A6 b12 b13 b14 b15"},
      {"WA", 33, 0, 10, ""},
      {"SM", 34, 0, 2, "R0 w0"},
      {"BT", 35, 0, 14, "R w8 w10 w12"},
      {"RT", 36, 0, 8, "R0 b0 b1 w2 w4 w6"},
      {"PT", 37, 0, 8, "R"},
      {"LT", 38, 0, 8, "R"},
      {"MC", 39, 0, 8, "R"},
      {"MA", 40, 0, 8, "R"},
      {"0Z", 41, 0, 2, "R0"},
      {"MW", 43, 0, 0, ""},
      {"CM", 44, 0, 0, ""},
      {"NE", 45, 0, 50, "R w8 w10 A12 A18 b24 b25 b26 b27 b28 b29 d30 d34 d38 d42 w46"},
      {"AE", 46, 0, 30, "R w8 w10 A12 A18 b24 b25 w28 w26"},
      {"DX", 47, 0, 18, "A0 A6 w12 b16 b17 b14 b15"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tag);
    // The first letter goes into the low byte, so "DW" becomes 0x5744.
    const WORD tag = WORD(BYTE(row.tag[0]) | BYTE(row.tag[1]) << 8);
    SHORT tableType = 0;
    const INT bodySize = ObjectTagToType(tag, &tableType);
    std::vector<BYTE> body(static_cast<size_t>(bodySize), BYTE(0));
    for (size_t i = 0; i < body.size(); ++i) body[i] = BodyByte(i);
    alignas(8) BYTE record[256] = {};
    // The variant must be in the record before the conversion, because it selects the layout: type
    // 21 uses 16 image bytes with variant 0 and 30 with variant 1.
    reinterpret_cast<ObjectRecord*>(record)->bVariant = row.variant;
    EXPECT_EQ(InitObjectByType(reinterpret_cast<ObjectRecord*>(record), body.data(), row.type), row.size);
    EXPECT_EQ(reinterpret_cast<ObjectRecord*>(record)->wType, row.type);
    // The converter's size must agree with the tag table's, or a reader stepping through an image
    // by one of them would lose its place. Rows of size 0 are exempt.
    if (row.size) EXPECT_EQ(row.size, bodySize);
    ExpectFields(record, body.data(), row.items, row.tag);
  }
  EXPECT_TRUE(s_raised.empty());
}

TEST_F(ObjectTablesTest, RuleSetFields) {
  alignas(8) BYTE record[256] = {};
  BYTE body[18] = {};
  ObjectRecord* r = reinterpret_cast<ObjectRecord*>(record);

  // A sampling record without a mode in byte 16 gets 1 in the byte-17 field.
  body[16] = 0x50;
  // The 9 makes the check meaningful: a plain copy of byte 17 would give 9, not 1. The field sits
  // 3 bytes after the two addresses, behind the word from byte 12 and the byte from byte 16.
  body[17] = 9;
  InitObjectByType(r, body, 22);
  ExpectFields(record, body, "A0 A6 w12 b16", "DL");
  EXPECT_EQ(record[kObjectRecordHeadSize + 2 * sizeof(PlcAddressRef) + 3], 1);

  // PLC controls 1, 2, 4 and 7 write where they read; 3, 5 and 6 leave it zero.
  for (BYTE kind = 1; kind <= 7; ++kind) {
    // Without clearing, the second address written for kind 2 would still be there when kind 3 is
    // expected to leave it zero.
    std::memset(record, 0, sizeof record);
    const BYTE rc[8] = {3, 4, 0x10, 0x20, 0, 0, kind, 2};
    InitObjectByType(r, rc, 30);
    const bool same = kind == 1 || kind == 2 || kind == 4 || kind == 7;
    ExpectFields(record, rc, same ? "A0 A0 b6 b7" : "A0 A- b6 b7", "RC " + std::to_string(kind));
  }

  // A set word's byte 0x4A loads three fields.
  std::vector<BYTE> sw(26, 0);
  // The byte is kept whole and also split: 0x4A gives 0x4A, then the low nibble 0x0A, then the
  // high nibble 0x04.
  sw[15] = 0x4A;
  InitObjectByType(r, sw.data(), 9);
  FieldReader in(record);
  in.Next<ObjectRect>();
  in.Next<PlcAddressRef>();
  in.Next<BYTE>();
  EXPECT_EQ(in.Next<BYTE>(), 0x4A);
  EXPECT_EQ(in.Next<BYTE>(), 0x0A);
  EXPECT_EQ(in.Next<BYTE>(), 0x04);
}

TEST_F(ObjectTablesTest, TypesOutsideTheTableAreRefused) {
  alignas(8) BYTE record[64] = {};
  const BYTE body[2] = {};
  // 49 lies just past 48, the highest type converted above, and 0x5A30 is the tag "0Z" passed by
  // mistake as if it were a type.
  for (SHORT type : {SHORT(0), SHORT(49), SHORT(-1), SHORT(0x5A30)}) {
    s_raised.clear();
    EXPECT_EQ(InitObjectByType(reinterpret_cast<ObjectRecord*>(record), body, type), -1);
    // The type is stored even when the conversion is refused, so wType alone does not show that a
    // record was converted; the -1 does.
    EXPECT_EQ(reinterpret_cast<ObjectRecord*>(record)->wType, WORD(type));
    EXPECT_EQ(s_raised, (std::vector<std::pair<INT, INT>>{{10004, 10100}}));
  }
}

TEST_F(ObjectTablesTest, KernelInitFillsTheTables) {
  // Both tables are emptied first, so that a filled entry can only come from the two service calls
  // below. SetUp has already filled the init table once.
  for (ObjectConverter& c : ObjectInitTable) c = nullptr;
  for (ObjectHandler& h : ObjectHandlerTable) h = nullptr;
  InstallObjectTables();
  g_stKernelServices.pfnInitObjectInitTable();
  g_stKernelServices.pfnInitObjectHandlerTable();
  for (INT type = 0; type < kObjectTypeCount; ++type) EXPECT_NE(ObjectInitTable[type], nullptr) << type;
  // The handlers of these types must accept a null object and answer 1.
  for (INT type : {0, 37, 42, 43, 44}) {
    ASSERT_NE(ObjectHandlerTable[type], nullptr) << type;
    EXPECT_EQ(ObjectHandlerTable[type](1, 2, nullptr, 3, 4), 1);
  }
}

}  // namespace

namespace {

// Converted records answer their fields by the image byte they came from.
TEST_F(ObjectTablesTest, FieldsFoundByImageOffset) {
  const struct {
    const char* tag;
    SHORT type;
    BYTE variant;
    std::vector<INT> addresses;   // image offsets of address fields
    INT valueAt;                  // an image offset of a plain value
    INT width;                    // its width in bytes
  } rows[] = {
      {"NI", 13, 0, {8, 14}, 26, 4},  {"RC", 30, 0, {0}, 6, 1},         {"ED", 21, kVariantEvent, {8, 16}, 25, 1},
      {"AB", 21, kVariantAlarmBar, {}, 8, 1}, {"NE", 45, 0, {12, 18}, 46, 2}, {"DL", 22, 0, {0, 6}, 12, 2},
      {"TD", 23, 0, {10}, 8, 1},       {"DF", 32, 0, {0, 6}, 14, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tag);
    std::vector<BYTE> body(64);
    for (size_t i = 0; i < body.size(); ++i) body[i] = BodyByte(i);
    alignas(8) BYTE record[256] = {};
    ObjectRecord* r = reinterpret_cast<ObjectRecord*>(record);
    r->bVariant = row.variant;
    InitObjectByType(r, body.data(), row.type == 21 && row.variant == kVariantAlarmBar ? 26 : row.type);
    // The alarm bar is converted as type 26 but then carries type 21 with its own variant. The
    // lookups below must therefore go by type and variant together, or they would take it for
    // another object of type 21.
    r->wType = WORD(row.type);
    std::vector<INT> found;
    // Trying each of the 64 offsets also catches an address reported where none starts, such as in
    // the middle of another one.
    for (INT at = 0; at < 64; ++at) {
      if (const PlcAddressRef* address = ObjectAddressAt(r, at)) {
        found.push_back(at);
        EXPECT_EQ(address->bDeviceType, body[size_t(at)]);
        EXPECT_EQ(address->dwAddress, hmi::GetLE32(&body[size_t(at) + 2]));
      }
    }
    EXPECT_EQ(found, row.addresses);
    DWORD expected = 0;
    // Builds the value from its highest byte down, as the image is little-endian: for "DL", bytes
    // 12 and 13 are 0x57 and 0x5E, giving 0x5E57.
    for (INT i = row.width - 1; i >= 0; --i) expected = expected << 8 | body[size_t(row.valueAt + i)];
    EXPECT_EQ(ObjectImageValue(r, row.valueAt), expected);
  }
  EXPECT_EQ(ObjectAddressAt(nullptr, 0), nullptr);
  EXPECT_EQ(ObjectImageValue(nullptr, 0), 0u);
}

}  // namespace
