/*
 * Checks the byte format in which object lists and arrays are archived, by storing them to a
 * string, comparing the bytes, and loading them again. Lists hold pointers to objects that the
 * test must delete itself, also after a failed load. Loading appends to a list but replaces the
 * content of an array. Damaged input must end in an archive exception with a definite cause.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/carchive.h"
#include "platform/base/carray.h"
#include "platform/base/clist.h"
#include "tests/platform/base/archive_bytes.h"
#include "tests/platform/base/archive_test_classes.h"

namespace {

using hmi::test::ArchiveCause;
using hmi::test::Bytes;
using hmi::test::LoadFromBytes;
using hmi::test::StoreToBytes;

// The list does not delete its objects, so each one is removed from the head and deleted until the
// list is empty.
void DeleteAll(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

TEST(CollectionArchive, ObjectListCountsAndTags) {
  RegisterArchiveTestClasses();
  // The first object of a class brings the class along: the new-class tag FFFF, schema 1, name
  // length 8, then the name, 14 bytes in total.
  const std::string firstDot = Bytes({0xFF, 0xFF, 1, 0, 8, 0}) + "CTestDot";
  // A count takes two bytes up to 65534. FFFF is the escape for a four-byte count, so 65535 itself
  // already needs the long form; 70000 is 0x11170, stored low byte first.
  struct Case {
    int count;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0x00, 0x00})},
      {65534, Bytes({0xFE, 0xFF})},
      {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    CObList list;
    for (int i = 0; i < c.count; ++i) list.AddTail(new CTestDot(i, -i));
    std::string bytes = StoreToBytes([&](CArchive& ar) { list.Serialize(ar); });
    DeleteAll(list);

    // The first object takes 14 bytes of class data and 8 of its own, each later one a 2-byte tag
    // and 8. For 65534 objects that is 2 + 14 + 8 + 65533 * 10 = 655354.
    size_t expected = c.prefix.size() + (c.count ? firstDot.size() + 8 + size_t(c.count - 1) * 10 : 0);
    ASSERT_EQ(bytes.size(), expected) << c.count;
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.count;
    if (c.count > 1) {
      EXPECT_EQ(bytes.substr(c.prefix.size(), firstDot.size()), firstDot);
      // The tag 0x8001 is the class bit 0x8000 plus index 1, which refers back to the class stored
      // with the first object.
      EXPECT_EQ(bytes.substr(c.prefix.size() + firstDot.size() + 8, 2), Bytes({0x01, 0x80})) << "second object";
    }

    CObList read;
    read.AddTail(new CTestDot(-1, -1));  // loading appends
    LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_EQ(read.GetCount(), c.count + 1);
    if (c.count) {
      auto* last = static_cast<CTestDot*>(read.GetTail());
      EXPECT_EQ(last->m_x, c.count - 1);
      EXPECT_EQ(last->m_y, 1 - c.count);
    }
    DeleteAll(read);
  }
}

TEST(CollectionArchive, ATruncatedListKeepsWhatWasRead) {
  RegisterArchiveTestClasses();
  CObList list;
  list.AddTail(new CTestDot(1, 2));
  list.AddTail(new CTestDot(3, 4));
  std::string bytes = StoreToBytes([&](CArchive& ar) { list.Serialize(ar); });
  DeleteAll(list);
  CObList read;
  // The missing byte belongs to the second object, so only the first is complete and reaches the
  // list.
  EXPECT_EQ(ArchiveCause([&] { LoadFromBytes(bytes.substr(0, bytes.size() - 1), [&](CArchive& ar) { read.Serialize(ar); }); }),
            CArchiveException::endOfFile);
  EXPECT_EQ(read.GetCount(), 1);  // the owner deletes it, as after any failed load
  DeleteAll(read);
}

TEST(CollectionArchive, ArraysOfNumbersAndTexts) {
  CByteArray bytesIn;
  CWordArray wordsIn;
  CDWordArray dwordsIn;
  CStringArray textsIn;
  bytesIn.Add(0xAB);
  wordsIn.Add(0x1234);
  wordsIn.Add(0xFFFF);
  dwordsIn.Add(0x89ABCDEF);
  textsIn.Add(CString("one"));
  textsIn.Add(CString(std::string(300, 't')));
  std::string bytes = StoreToBytes([&](CArchive& ar) {
    bytesIn.Serialize(ar);
    wordsIn.Serialize(ar);
    dwordsIn.Serialize(ar);
    textsIn.Serialize(ar);
  });
  // Each array starts with a two-byte count and its numbers follow low byte first. A text has a
  // one-byte length, as 3 for "one"; a longer one has FF and then a two-byte length, here 0x012C =
  // 300.
  EXPECT_EQ(bytes, Bytes({1, 0, 0xAB, 2, 0, 0x34, 0x12, 0xFF, 0xFF, 1, 0, 0xEF, 0xCD, 0xAB, 0x89, 2, 0, 3}) + "one" +
                       Bytes({0xFF, 0x2C, 0x01}) + std::string(300, 't'));

  CByteArray bytesOut;
  CWordArray wordsOut;
  CDWordArray dwordsOut;
  CStringArray textsOut;
  bytesOut.Add(7);  // loading replaces
  LoadFromBytes(bytes, [&](CArchive& ar) {
    bytesOut.Serialize(ar);
    wordsOut.Serialize(ar);
    dwordsOut.Serialize(ar);
    textsOut.Serialize(ar);
  });
  ASSERT_EQ(bytesOut.GetSize(), 1);
  EXPECT_EQ(bytesOut[0], 0xAB);
  ASSERT_EQ(wordsOut.GetSize(), 2);
  EXPECT_EQ(wordsOut[1], 0xFFFF);
  ASSERT_EQ(dwordsOut.GetSize(), 1);
  EXPECT_EQ(dwordsOut[0], 0x89ABCDEFu);
  ASSERT_EQ(textsOut.GetSize(), 2);
  EXPECT_EQ(textsOut[1].GetLength(), 300);
}

TEST(CollectionArchive, AbsurdCountsFailWithoutAllocatingForThem) {
  // The count is not to be believed before the elements arrive. Three bytes are too few for one
  // DWORD; read as texts they give one of length 1 and then a length 3 with nothing behind it, so
  // both arrays reach the end of the data.
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"2^31 - 1 elements, 3 there", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}), CArchiveException::endOfFile},
      {"count above the array's range", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), CArchiveException::badIndex},
      {"count cut", Bytes({0xFF, 0xFF, 0x01}), CArchiveException::endOfFile},
  };
  // The array is passed by value, so each run loads into a fresh one.
  auto causeFor = [](const std::string& bytes, auto array) {
    return ArchiveCause([&] { LoadFromBytes(bytes, [&](CArchive& ar) { array.Serialize(ar); }); });
  };
  for (const Case& c : cases) {
    EXPECT_EQ(causeFor(c.bytes, CDWordArray()), c.cause) << c.what;
    EXPECT_EQ(causeFor(c.bytes, CStringArray()), c.cause) << c.what;
  }
}

}  // namespace
