#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/sys/versionresource.h"

namespace {
std::string Query(const std::vector<BYTE>& block, const char* path) {
  const void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), path, &value, &length)) return "<none>";
  return std::string(static_cast<const char*>(value), length);
}
}  // namespace

// A version block built as the build stores it reads back; a block cut
// short or with a length running past its end gives nothing, never bytes
// beyond it.
TEST(VersionResource, ValuesReadBackAndDamagedBlocksGiveNothing) {
  hmi::sys::VersionFields fields;
  fields.version[0] = 2;
  fields.version[1] = 7;
  fields.version[2] = 1;
  fields.strings = {{"CompanyName", "Arvelon"}, {"ProductVersion", "2.7.1"}};
  const std::vector<BYTE> block = hmi::sys::BuildVersionResource(fields);
  EXPECT_EQ(hmi::GetLE32(block.data()), block.size());
  EXPECT_EQ(Query(block, "\\").size(), hmi::sys::kFixedVersionSize);
  EXPECT_EQ(hmi::GetLE32(reinterpret_cast<const BYTE*>(Query(block, "\\").data())), hmi::sys::kVersionSignature);
  EXPECT_EQ(Query(block, "\\VarFileInfo\\Translation"), std::string("\x09\x04\xE4\x04", 4));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904e4\\ProductVersion"), std::string("2.7.1", 6));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904E4\\companyname"), std::string("Arvelon", 8));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904b0\\ProductVersion"), "<none>") << "another translation";
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904e4\\Comments"), "<none>");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904e4"), "<none>");

  std::vector<BYTE> cut = block;
  hmi::PutLE32(cut.data(), DWORD(block.size() - 3));  // the last value runs past the end
  EXPECT_EQ(Query(cut, "\\StringFileInfo\\040904e4\\CompanyName"), std::string("Arvelon", 8));
  EXPECT_EQ(Query(cut, "\\StringFileInfo\\040904e4\\ProductVersion"), "<none>");
  hmi::PutLE32(cut.data(), 40);  // not even the fixed part
  EXPECT_EQ(Query(cut, "\\"), "<none>");
  std::vector<BYTE> unterminated = block;
  unterminated.back() = 'x';  // the last value lacks its zero
  EXPECT_EQ(Query(unterminated, "\\StringFileInfo\\040904e4\\ProductVersion"), "<none>");
}
