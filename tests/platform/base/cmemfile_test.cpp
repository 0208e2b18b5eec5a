#include "platform/base/cmemfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Contents(CMemFile& file) {
  size_t length = size_t(file.GetLength());
  BYTE* block = file.Detach();
  std::string bytes(reinterpret_cast<char*>(block), length);
  std::free(block);
  return bytes;
}

TEST(MemFile, GrowsAsItIsWrittenAndSeeksLikeAFile) {
  CMemFile file(16);
  std::string big(5000, 'z');
  file.Write("hello", 5);
  file.Write(big.data(), UINT(big.size()));
  EXPECT_EQ(file.GetLength(), 5005u);
  file.Seek(2, CFile::begin);
  char got[4] = {};
  EXPECT_EQ(file.Read(got, 3), 3u);
  EXPECT_STREQ(got, "llo");
  file.Seek(10, CFile::end);  // past the end: the gap reads as zeros once written over
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 5016u);
  std::string bytes = Contents(file);
  EXPECT_EQ(bytes, "hello" + big + std::string(10, '\0') + "!");
  EXPECT_EQ(file.GetLength(), 0u);  // detached: empty again
}

TEST(MemFile, SetLengthTruncatesAndExtends) {
  CMemFile file;
  file.Write("abcdef", 6);
  file.SetLength(3);
  EXPECT_EQ(file.GetPosition(), 3u);
  file.SetLength(5);
  EXPECT_EQ(Contents(file), std::string("abc\0\0", 5));
  try {
    file.Seek(-1, CFile::begin);
    ADD_FAILURE() << "seeking before the start succeeded";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    e->Delete();
  }
}

TEST(MemFile, AFixedBlockIsReadInPlaceAndCannotGrow) {
  BYTE block[4] = {'w', 'x', 'y', 'z'};
  CMemFile file(block, sizeof block);
  EXPECT_EQ(file.GetLength(), 4u);
  char got[8] = {};
  EXPECT_EQ(file.Read(got, sizeof got), 4u);
  EXPECT_STREQ(got, "wxyz");
  file.SeekToBegin();
  file.Write("W", 1);
  EXPECT_EQ(block[0], 'W');
  file.SeekToEnd();
  bool refused = false;
  try {
    file.Write("!", 1);
  } catch (CMemoryException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(file.Detach(), block);
}

TEST(MemFile, AGrowableAttachedBlockStartsEmptyAndMovesWhenOutgrown) {
  BYTE block[4] = {1, 2, 3, 4};
  CMemFile file;
  file.Attach(block, sizeof block, 8);
  EXPECT_EQ(file.GetLength(), 0u);
  file.Write("ab", 2);
  EXPECT_EQ(block[0], 'a');
  file.Write("cdefg", 5);
  EXPECT_EQ(Contents(file), "abcdefg");  // a block of the file's own, freed by Contents
  EXPECT_EQ(block[3], 4);
}

// Past a megabyte the file lives in pages of its own: it keeps its bytes
// while it grows in small writes, a seek past the end still leaves a gap of
// zeros, and Detach hands over a block that free() takes.
TEST(MemFile, ALargeFileKeepsItsBytesInPagesOfItsOwn) {
  CMemFile file;
  std::string expected;
  for (int i = 0; expected.size() < 3 * CMemFile::kMappedBytes; ++i) {
    const std::string piece = std::to_string(i) + ",";
    file.Write(piece.data(), UINT(piece.size()));
    expected += piece;
  }
  file.Seek(100, CFile::end);
  file.Write("!", 1);
  expected += std::string(100, '\0') + "!";
  file.SetLength(file.GetLength() + 5);
  expected += std::string(5, '\0');
  EXPECT_EQ(Contents(file), expected);
  file.Write("again", 5);
  EXPECT_EQ(Contents(file), "again");
}

}  // namespace
