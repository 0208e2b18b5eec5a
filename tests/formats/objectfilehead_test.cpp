/*
 * Checks that the head of an object file is read alike from its plain and its compressed form, and
 * that a file is refused when its stated lengths reach past its end. One test takes both forms
 * from the same builder and compares the fields. The other feeds hand-made files that sit just
 * inside or just outside a limit.
 */
#include "formats/objectfilehead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/support/objectfilebuilder.h"

namespace hmi::objfile {
namespace {

// Copying by iterators keeps zero bytes, where a C string constructor would stop at the first one.
std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A plain file: u32 A, u32 B, then A and B bytes.
std::string Plain(DWORD a, DWORD b, size_t held) {
  // The size held is that of the whole file, head included, and must be at least 8 because both
  // lengths are written without a check.
  std::string file(held, '\0');
  PutLE32(reinterpret_cast<BYTE*>(file.data()), a);
  PutLE32(reinterpret_cast<BYTE*>(file.data()) + 4, b);
  return file;
}

TEST(ObjectFileHead, BothFormsOfOneProjectNameTheSameFields) {
  ObjectFileBuilder builder;
  builder.SetParam16(sysparam::kPlcType, 1003);
  builder.SetParam8(sysparam::kExternalDriver, 1);
  const std::string plain = Text(builder.Plain());
  const std::string compressed = Text(builder.Compressed());
  // The address of the string tells which form is under test, so the expected flag and parts
  // offset follow from it.
  for (const std::string* file : {&plain, &compressed}) {
    const auto head = ReadObjectFileHead(*file);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->compressed, file == &compressed);
    EXPECT_EQ(head->partsOffset, file == &compressed ? kCompressedHeadSize : kPlainHeadSize);
    EXPECT_LE(head->partsOffset + head->resourceSize + head->imageSize, file->size());
    EXPECT_TRUE(head->hasPlcFields);
    EXPECT_EQ(head->plcId, 1003);
    EXPECT_EQ(head->externalDriver, 1u);
  }
}

TEST(ObjectFileHead, EveryPartMustLieInsideTheFile) {
  struct Case {
    const char* what;
    std::string file;
    bool read;
    bool plcFields;
  };
  std::string compressedHead = "CQOB" + std::string(kCompressedHeadSize - 4, '\0');
  PutLE32(reinterpret_cast<BYTE*>(compressedHead.data()) + kHeadStoredLength, 1);
  // Plain(3, 2, ...) needs 8 + 3 + 2 = 13 bytes. The lengths near 4 GiB catch 32-bit sums:
  // 0xFFFFFFF0 + 0x20 wraps to 0x10, which would seem to fit in 300 bytes. A plain image must
  // reach past the external driver byte to have PLC fields, while the compressed form has them
  // even with one stored byte.
  const Case cases[] = {
      {"empty", "", false, false},
      {"shorter than the plain head", std::string(7, '\0'), false, false},
      {"shorter than the compressed head", "CQOB" + std::string(50, '\0'), false, false},
      {"plain parts exactly held", Plain(3, 2, 13), true, false},
      {"plain parts one byte short", Plain(3, 2, 12), false, false},
      {"resource length near 4 GiB", Plain(0xFFFFFFF0, 0x20, 300), false, false},
      {"both lengths near 4 GiB", Plain(0xFFFFFFFF, 0xFFFFFFFF, 300), false, false},
      {"plain image too short for the PLC fields", Plain(0, sysparam::kExternalDriver, 8 + 179), true, false},
      {"plain image just long enough", Plain(0, sysparam::kExternalDriver + 1, 8 + 180), true, true},
      {"compressed image one byte short", compressedHead, false, false},
      {"compressed image held", compressedHead + "x", true, true},
  };
  for (const Case& c : cases) {
    const auto head = ReadObjectFileHead(c.file);
    EXPECT_EQ(bool(head), c.read) << c.what;
    // The last column counts only for files that are read; a refused file has no head to look
    // into.
    if (head) EXPECT_EQ(head->hasPlcFields, c.plcFields) << c.what;
  }
}

}  // namespace
}  // namespace hmi::objfile
