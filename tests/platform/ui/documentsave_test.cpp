// Saving a document: the new file takes the old one's place only once it is
// whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/carchive.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"

namespace {

// Writes its text, or fails half-way through when told to.
class CTextDoc : public CDocument {
 public:
  void Serialize(CArchive& ar) override {
    ar.WriteString(m_text);
    if (m_fail) AfxThrowArchiveException(CArchiveException::genericException);
  }
  CString m_text;
  bool m_fail = false;
};

size_t FilesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace

TEST(DocumentSave, AFailedSaveKeepsThePreviousFileAndLeavesNoTemporaryFile) {
  const std::string folder = hmi::test::MakeTempDir("documentsave");
  const std::string path = folder + "/project.txt";
  CTextDoc doc;
  doc.m_text = "first version";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(hmi::test::ReadFileBytes(path), "first version");

  doc.m_text = "second version, cut short";
  doc.m_fail = true;
  doc.SetModifiedFlag(TRUE);
  hmi::test::UiScript ui;
  ui.MessageBox(("Cannot save the file " + path + ".").c_str(), IDOK);
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(hmi::test::ReadFileBytes(path), "first version");
  EXPECT_EQ(FilesIn(folder), 1u);
  EXPECT_TRUE(doc.IsModified());

  doc.m_fail = false;
  doc.m_text = "third";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(hmi::test::ReadFileBytes(path), "third");
  EXPECT_EQ(FilesIn(folder), 1u);
}
