/*
 * Checks line reading and writing in text and binary mode against files with known bytes. Text
 * mode turns CR LF into a single newline on reading and back on writing, while binary mode leaves
 * the bytes alone. The CString form of ReadString drops the newline; the buffer form keeps it.
 */
#include "platform/base/cstdiofile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/test_env.h"

namespace {

std::vector<std::string> Lines(const std::string& path, UINT extraFlags) {
  CStdioFile file(path.c_str(), CFile::modeRead | extraFlags);
  std::vector<std::string> lines;
  CString line;
  while (file.ReadString(line)) lines.emplace_back(LPCTSTR(line), size_t(line.GetLength()));
  return lines;
}

TEST(StdioFile, TextModeFoldsCrLfOnRead) {
  std::string path = hmi::test::WriteTempFile("lines.txt", "first\r\nsecond\nthird\rstill\r\n\r\nlast");
  EXPECT_EQ(Lines(path, CFile::typeText),
            (std::vector<std::string>{"first", "second", "third\rstill", "", "last"}));
  // Only the newline ends a line here, so the CR before it stays in the text, and the blank line
  // comes back as "\r".
  EXPECT_EQ(Lines(path, CFile::typeBinary),
            (std::vector<std::string>{"first\r", "second", "third\rstill\r", "\r", "last"}));

  CStdioFile file(path.c_str(), CFile::modeRead);
  char buf[8];
  EXPECT_STREQ(file.ReadString(buf, sizeof buf), "first\n");
  // Four bytes hold three characters and the terminating NUL. The rest of the line is not lost:
  // the next call returns it.
  EXPECT_STREQ(file.ReadString(buf, 4), "sec");  // cut to the buffer
  EXPECT_STREQ(file.ReadString(buf, sizeof buf), "ond\n");
}

TEST(StdioFile, EndOfFileAndEmptyFiles) {
  std::string path = hmi::test::WriteTempFile("empty.txt", "");
  CStdioFile file(path.c_str(), CFile::modeRead);
  // Starts non-empty to show that a failed read clears the string.
  CString line("unchanged?");
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
  char buf[4];
  EXPECT_EQ(file.ReadString(buf, sizeof buf), nullptr);
}

TEST(StdioFile, TextModeWritesCrLf) {
  std::string dir = hmi::test::MakeTempDir("stdio");
  {
    // Both files are destroyed at the end of this scope, before their bytes are read back, so no
    // text is left waiting in a buffer.
    CStdioFile text((dir + "/t.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    text.WriteString("a\nb\n\nc");
    CStdioFile binary((dir + "/b.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    binary.WriteString("a\nb");
  }
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/t.txt"), "a\r\nb\r\n\r\nc");
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/b.txt"), "a\nb");
}

}  // namespace
