/*
 * Checks file opening, path handling, buffering, seeking and the static file operations against
 * real files in a temporary directory. Results are compared with ReadFileBytes, which reads the
 * path separately from the CFile under test, so the checks see what has reached the file and not
 * what its buffer holds. Failures show in two ways: Open returns false and fills the exception
 * passed to it, while the constructor and the other calls throw, and FileCause turns such a throw
 * into a number.
 */
#include "platform/base/cfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/test/test_env.h"

namespace {

using hmi::test::MakeTempDir;
using hmi::test::ReadFileBytes;
using hmi::test::WriteTempFile;

// Runs the step and returns the cause of the CFileException it throws, or -1 if it throws nothing.
// The cause is copied out before Delete ends the exception's life. Exceptions of other types pass
// through.
template <class Step>
int FileCause(Step&& step) {
  try {
    step();
  } catch (CFileException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(File, OpenFlagsDecideCreationAndTruncation) {
  std::string dir = MakeTempDir("openflags");
  std::string path = dir + "/f.bin";
  // modeCreate is what allows a missing file and also what empties an existing one, unless
  // modeNoTruncate is added. modeWrite alone does neither.
  struct Case {
    const char* what;
    bool exists;
    UINT flags;
    bool opens;
    std::string content;  // afterwards
  } cases[] = {
      {"read a missing file", false, CFile::modeRead, false, ""},
      {"write a missing file", false, CFile::modeWrite, false, ""},
      {"create", false, CFile::modeCreate | CFile::modeWrite, true, ""},
      {"create truncates", true, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, true, ""},
      {"no-truncate keeps", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, "old"},
      {"write keeps", true, CFile::modeWrite | CFile::typeBinary, true, "old"},
  };
  for (const Case& c : cases) {
    ::unlink(path.c_str());
    // Each case starts from a removed file, so the previous case's result can't leak into it. The
    // relative name must lead to the same file as path.
    if (c.exists) WriteTempFile("openflags/f.bin", "old");
    CFile file;
    CFileException error;
    EXPECT_EQ(bool(file.Open(path.c_str(), c.flags, &error)), c.opens) << c.what;
    if (!c.opens) {
      EXPECT_EQ(error.m_cause, CFileException::fileNotFound) << c.what;
      EXPECT_TRUE(error.m_strFileName == path.c_str()) << c.what;
      // A refused open leaves nothing to close or compare.
      continue;
    }
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), c.content) << c.what;
  }
  CFile file;
  CFileException error;
  // A directory exists, so the cause is accessDenied and not fileNotFound.
  EXPECT_FALSE(file.Open(dir.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  EXPECT_EQ(FileCause([&] { CFile missing((dir + "/none").c_str(), CFile::modeRead); }),
            CFileException::fileNotFound);
}

TEST(File, StoredPathsMayUseBackslashesAndAnyCase) {
  std::string dir = MakeTempDir("backslash");
  ::mkdir((dir + "/Sub").c_str(), 0777);
  // Only the part after dir uses backslashes, so one path mixes both separators.
  std::string stored = dir + "\\Sub\\name.bin";
  {
    CFile file(stored.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write("abc", 3);
    EXPECT_TRUE(file.GetFileName() == "name.bin");
    EXPECT_TRUE(file.GetFileTitle() == "name");
    // The path is given back as it was passed in, backslashes included, although the file on disk
    // is found under "/Sub/name.bin".
    EXPECT_TRUE(file.GetFilePath() == stored.c_str());
  }
  EXPECT_EQ(ReadFileBytes(dir + "/Sub/name.bin"), "abc");
  // Directory and file name both differ in case from what is on disk, and the open must still find
  // the existing file.
  CFile upper((dir + "\\SUB\\Name.BIN").c_str(), CFile::modeRead);
  char got[4] = {};
  EXPECT_EQ(upper.Read(got, 3), 3u);
  EXPECT_STREQ(got, "abc");
  CFileStatus status;
  EXPECT_TRUE(CFile::GetStatus((dir + "/sub/NAME.bin").c_str(), status));
  EXPECT_EQ(status.m_size, 3u);
}

// Random reads, writes, seeks and truncations against a string model, across
// the file's buffer boundaries.
TEST(File, BufferedAccessMatchesAPlainByteModel) {
  std::string path = MakeTempDir("model") + "/m.bin";
  // The fixed seed repeats the same sequence in each run, so a reported step number can be reached
  // again.
  std::mt19937 rng(1234);
  std::string model;
  size_t pos = 0;
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  for (int step = 0; step < 3000; ++step) {
    int op = int(rng() % 10);
    // One size in four may go up to 19999 bytes, the others stay below 40. Small steps pile up in
    // a buffer, large ones run across its edges.
    size_t size = (rng() % 4 == 0) ? rng() % 20000 : rng() % 40;
    if (op < 4) {
      std::string data(size, '\0');
      for (char& c : data) c = char(rng());
      file.Write(data.data(), UINT(size));
      // Writing past the end fills the gap with zeros.
      if (pos > model.size()) model.resize(pos, '\0');
      // Overwrites what overlaps and appends the rest. With 10 bytes, position 8 and 5 new bytes,
      // two are replaced and the length becomes 13.
      model.replace(pos, std::min(size, model.size() - pos), data);
      pos += size;
    } else if (op < 7) {
      std::string got(size, '\0');
      UINT n = file.Read(got.data(), UINT(size));
      // A read at or past the end returns 0 bytes, and one that crosses the end returns what is
      // left.
      size_t expect = pos < model.size() ? std::min(size, model.size() - pos) : 0;
      ASSERT_EQ(n, expect) << "step " << step;
      if (n) {
        ASSERT_EQ(got.substr(0, n), model.substr(pos, n)) << "step " << step;
      }
      pos += n;
    } else if (op < 9) {
      // May land up to 99 bytes past the end, which is allowed and does not change the length by
      // itself.
      pos = rng() % (model.size() + 100);
      ASSERT_EQ(file.Seek(LONGLONG(pos), CFile::begin), pos);
    } else {
      size_t length = rng() % (model.size() + 100);
      file.SetLength(length);
      model.resize(length, '\0');
      // SetLength also moves the position to the new end, whether the file shrank or grew.
      pos = length;
    }
    // Checked after every step, so a mismatch is reported where it arises. The length must include
    // bytes still waiting in the buffer.
    ASSERT_EQ(file.GetLength(), model.size()) << "step " << step;
    ASSERT_EQ(file.GetPosition(), pos) << "step " << step;
  }
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), model);
}

TEST(File, SeekingAndDirectionErrors) {
  std::string path = WriteTempFile("seek.bin", "0123456789");
  CFile file(path.c_str(), CFile::modeRead);
  EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
  char c;
  file.Read(&c, 1);
  EXPECT_EQ(c, '7');
  // The seek to 7 and the one-byte read left the position at 8, so two back is 6.
  EXPECT_EQ(file.Seek(-2, CFile::current), 6u);
  EXPECT_EQ(file.SeekToEnd(), 10u);
  file.SeekToBegin();
  EXPECT_EQ(file.GetPosition(), 0u);
  // Only a target before the start is an error.
  EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
  EXPECT_EQ(FileCause([&] { file.Write("x", 1); }), CFileException::accessDenied);
  file.Close();
  // A closed file reports invalidFile, unlike a file open in the wrong direction, which reports
  // accessDenied.
  EXPECT_EQ(FileCause([&] { file.Read(&c, 1); }), CFileException::invalidFile);

  CFile writer(path.c_str(), CFile::modeWrite);
  EXPECT_EQ(FileCause([&] { writer.Read(&c, 1); }), CFileException::accessDenied);
}

TEST(File, BufferedBytesReachTheFileOnFlushAbortAndDestruction) {
  std::string path = MakeTempDir("flush") + "/f.bin";
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  file.Write("ab", 2);
  // The length counts the two bytes even before the flush.
  EXPECT_EQ(file.GetLength(), 2u);
  file.Flush();
  EXPECT_EQ(ReadFileBytes(path), "ab");
  file.Write("cd", 2);
  // Abort still writes out the pending bytes; it does not discard them.
  file.Abort();
  EXPECT_EQ(ReadFileBytes(path), "abcd");
  {
    // modeNoTruncate keeps "abcd", and the destructor at the block's end has to write the "e".
    CFile again(path.c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate);
    again.SeekToEnd();
    again.Write("e", 1);
  }
  EXPECT_EQ(ReadFileBytes(path), "abcde");
}

TEST(File, StatusRemoveAndRename) {
  std::string dir = MakeTempDir("status");
  std::string path = WriteTempFile("status/a.txt", "12345");
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  EXPECT_TRUE(status.m_szFullName == path.c_str());
  ASSERT_TRUE(CFile::GetStatus(dir.c_str(), status));
  EXPECT_NE(status.m_attribute & CFile::directory, 0);
  EXPECT_FALSE(CFile::GetStatus((dir + "/none").c_str(), status));

  CFile::Rename(path.c_str(), (dir + "\\b.txt").c_str());
  EXPECT_EQ(ReadFileBytes(dir + "/b.txt"), "12345");
  std::string other = WriteTempFile("status/c.txt", "keep");
  // "B.TXT" matches the existing b.txt regardless of case, so the rename is refused instead of
  // replacing it or creating a second file beside it.
  EXPECT_EQ(FileCause([&] { CFile::Rename(other.c_str(), (dir + "/B.TXT").c_str()); }), CFileException::accessDenied);
  EXPECT_EQ(ReadFileBytes(dir + "/b.txt"), "12345");
  CFile::Remove((dir + "/b.txt").c_str());
  EXPECT_FALSE(CFile::GetStatus((dir + "/b.txt").c_str(), status));
  // GetStatus answers false for a missing file, whereas Remove throws.
  EXPECT_EQ(FileCause([&] { CFile::Remove((dir + "/b.txt").c_str()); }), CFileException::fileNotFound);
}

}  // namespace
