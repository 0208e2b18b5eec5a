/*
 * Checks how exceptions are thrown as pointers, caught by base or exact class, and released with
 * Delete by the handler. The tests also cover the message text, the report hook and the mapping
 * from errno to file causes. RecordReport leaves what it was given in two globals, which the hook
 * test reads after each report.
 */
#include "platform/base/cexception.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/carchiveexception.h"
#include "platform/base/cfileexception.h"

namespace {

std::string g_reported;
UINT g_reportedId;

int RecordReport(LPCTSTR text, UINT, UINT nMessageID) {
  g_reported = text;
  g_reportedId = nMessageID;
  // An unusual result, so the test can tell that ReportError passes on the hook's return value.
  return 7;
}

TEST(Exception, HandlersCatchTheBaseAndDeleteIt) {
  int caught = 0;
  try {
    AfxThrowFileException(CFileException::fileNotFound, 2, "C:\\data\\PLCType.plb");
  } catch (CException* e) {
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    auto* fe = static_cast<CFileException*>(e);
    EXPECT_EQ(fe->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(fe->m_lOsError, 2);
    EXPECT_TRUE(fe->m_strFileName == "C:\\data\\PLCType.plb");
    ++caught;
    // The handler owns the exception, and the fields have to be read before this call.
    e->Delete();  // LeakSanitizer checks that this frees it
  }
  try {
    AfxThrowArchiveException(CArchiveException::badSchema, "lib.blb");
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
    ++caught;
    e->Delete();
  }
  EXPECT_EQ(caught, 2);
}

TEST(Exception, MemoryExceptionIsPreallocated) {
  CException* first = nullptr;
  CException* second = nullptr;
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    first = e;
    e->Delete();
  }
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    // Both throws deliver the same object and Delete leaves it alive, which is why second can
    // still be used after the handler.
    second = e;
    e->Delete();
  }
  EXPECT_EQ(first, second);
  char text[64];
  EXPECT_TRUE(second->GetErrorMessage(text, sizeof text));
}

TEST(Exception, MessagesNameTheFileAndAreCutToTheBuffer) {
  CFileException denied(CFileException::accessDenied, 13, "/tmp/x.qpj");
  char text[128];
  UINT help = 99;
  ASSERT_TRUE(denied.GetErrorMessage(text, sizeof text, &help));
  EXPECT_NE(std::string(text).find("/tmp/x.qpj"), std::string::npos);
  EXPECT_EQ(help, 0u);

  // Six bytes hold five characters and the terminator.
  char small[6];
  ASSERT_TRUE(denied.GetErrorMessage(small, sizeof small));
  EXPECT_EQ(std::string(small), std::string(text).substr(0, 5));

  CArchiveException odd(1000);
  EXPECT_TRUE(odd.GetErrorMessage(text, sizeof text));  // an unknown cause still explains itself
  // The base class has no message: the call fails but still leaves an empty string in the buffer.
  CException plain;
  EXPECT_FALSE(plain.GetErrorMessage(text, sizeof text));
  EXPECT_STREQ(text, "");
}

TEST(Exception, ReportErrorGoesThroughTheInstalledHook) {
  // The hook is shared by the whole process, so it is taken out again at the end; other tests
  // would otherwise report into the globals.
  CException::SetReportErrorHook(RecordReport);
  CArchiveException truncated(CArchiveException::endOfFile, "a.tgl");
  EXPECT_EQ(truncated.ReportError(), 7);
  EXPECT_NE(g_reported.find("a.tgl"), std::string::npos);
  CException plain;
  plain.ReportError(0, 1234);
  EXPECT_EQ(g_reported, "");
  EXPECT_EQ(g_reportedId, 1234u);
  CException::SetReportErrorHook(nullptr);
}

TEST(Exception, ErrnoMapsToFileCauses) {
  // EXDEV stands for codes without a cause of their own, which fall back to genericException.
  struct Case {
    int err;
    int cause;
  } cases[] = {{ENOENT, CFileException::fileNotFound}, {EACCES, CFileException::accessDenied},
               {ENOSPC, CFileException::diskFull},     {EMFILE, CFileException::tooManyOpenFiles},
               {ENOTDIR, CFileException::badPath},     {EXDEV, CFileException::genericException}};
  for (const Case& c : cases) EXPECT_EQ(CFileException::ErrnoToException(c.err), c.cause) << c.err;
}

}  // namespace
