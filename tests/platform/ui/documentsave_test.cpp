// Saving a document and printing a view to a PDF file: the new file takes the
// old one's place only once it is whole, and a file not written is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/base/carchive.h"
#include "platform/gdi/cdc.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printinfo.h"
#include "platform/ui/view.h"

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

// Prints two pages with a little ink on each.
class CTwoPagesView : public CView {
 public:
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMaxPage(2);
    return DoPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    pDC->FillSolidRect(0, 0, 100 * int(pInfo->m_nCurPage), 100, RGB(0, 0, 0));
    pDC->TextOut(10, 150, CString("Page"));
  }

 protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTwoPagesView, CView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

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

// A PDF file that cannot be written whole (the disk fills midway, the folder
// takes no new file) is reported with its name, and the file that was there
// stays as it was, with nothing left beside it; a good print replaces it.
TEST(DocumentSave, PrintingToAFileThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  CTwoPagesView view;
  ASSERT_TRUE(view.Create(nullptr, "pages", 0, RECT{0, 0, 50, 50}, nullptr, 1));
  struct Case {
    const char* name;
    bool fullDisk, underAFile;
  };
  for (const Case& c : {Case{"full disk", true, false}, Case{"no folder", false, true}, Case{"written", false, false}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = hmi::test::MakeTempDir("printfile");
    const std::string path = c.underAFile ? hmi::test::PathUnderAFile(folder, "old.pdf") : folder + "/old.pdf";
    if (!c.underAFile) hmi::test::WriteTempFile("printfile/old.pdf", "the old file");
    const size_t files = FilesIn(folder);
    {
      hmi::test::UiScript ui;
      ui.PrintDialog(path.c_str());
      if (c.fullDisk || c.underAFile) ui.MessageBox(("Cannot write the file " + path + ".").c_str());
      std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
      if (c.fullDisk) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(1024);
      view.OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
      full.reset();
      ui.Verify();
    }
    EXPECT_EQ(FilesIn(folder), files);
    if (c.underAFile) continue;
    const std::string bytes = hmi::test::ReadFileBytes(path);
    if (c.fullDisk) EXPECT_TRUE(bytes == "the old file") << bytes.size() << " bytes";
    else EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  }
}
