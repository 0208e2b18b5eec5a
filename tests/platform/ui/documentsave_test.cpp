// Saving a document and printing a view to a PDF file: the new file takes the
// old one's place only once it is whole, and a file not written is reported.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/carchive.h"
#include "platform/gdi/cdc.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printinfo.h"
#include "platform/ui/stringtable.h"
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

// A document type whose files end in ".txt", as a program's template names it.
constexpr UINT kTextTemplate = 0x6F10;
const hmi::ui::StringEntry kTextStrings[] = {{kTextTemplate, "\nText\nText\nText files (*.txt)\n.txt\n\n"}};
const hmi::ui::StringTableRegistration kTextRegistration(kTextStrings);

class CTypedTextDoc : public CTextDoc {
 public:
  explicit CTypedTextDoc(CDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }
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
      if (!c.underAFile) ui.MessageBox("old.pdf already exists.\nDo you want to replace it?", IDYES);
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

// The name given to a save dialog stands for the file every writer opens: one
// that differs from an existing file only in case, or comes without its
// extension, is that file. It is replaced only after the question, which names
// it, and keeps its own name; a No writes nothing and lets another name be
// given. Save As and printing to a PDF file alike.
TEST(DocumentSave, ANameMeetingAnExistingFileIsAskedAboutBeforeAnyWriterReplacesIt) {
  CSingleDocTemplate textTemplate(kTextTemplate, nullptr, nullptr, nullptr);
  CTwoPagesView view;
  ASSERT_TRUE(view.Create(nullptr, "pages", 0, RECT{0, 0, 50, 50}, nullptr, 1));
  struct Writer {
    const char* name;
    const char* ext;
    // Gives the script the typed name (nullptr: the dialog is cancelled)
    // and runs the command.
    std::function<void(hmi::test::UiScript&, const char*)> name_it;
    std::function<void()> run;
  };
  CTypedTextDoc doc(&textTemplate);
  const Writer writers[] = {
      {"Save As", "txt",
       [](hmi::test::UiScript& ui, const char* typed) { ui.FileDialog(typed, typed ? IDOK : IDCANCEL); },
       [&] {
         doc.m_text = "new";
         doc.DoSave(nullptr);
       }},
      {"printing", "pdf",
       [](hmi::test::UiScript& ui, const char* typed) { ui.PrintDialog(typed, 0, 0, typed ? IDOK : IDCANCEL); },
       [&] { view.OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr); }},
  };
  struct Case {
    const char* typed;  // "#" stands for the extension
    int answer;         // to the question; 0: none asked
  } cases[] = {
      {"SUM", IDYES}, {"SUM.#", IDYES}, {"Sum", IDNO}, {"sum", IDYES}, {"other", 0},
  };
  for (const Writer& w : writers) {
    for (const Case& c : cases) {
      std::string typed = c.typed;
      if (const size_t at = typed.find('#'); at != std::string::npos) {
        std::string upper = w.ext;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        typed.replace(at, 1, upper);
      }
      SCOPED_TRACE(std::string(w.name) + ", typed " + typed);
      const std::string folder = hmi::test::MakeTempDir("savenames");
      const std::string existing = folder + "/sum." + w.ext;
      hmi::test::WriteTempFile("savenames/sum." + std::string(w.ext), "the old file");
      const std::string path = folder + "/" + typed;
      {
        hmi::test::UiScript ui;
        w.name_it(ui, path.c_str());
        if (c.answer) ui.MessageBox(("sum." + std::string(w.ext) + " already exists.\nDo you want to replace it?").c_str(), c.answer);
        if (c.answer == IDNO) w.name_it(ui, nullptr);
        w.run();
        ui.Verify();
      }
      const std::string old = hmi::test::ReadFileBytes(existing);
      if (c.answer == IDNO) EXPECT_EQ(old, "the old file");
      else if (c.answer == IDYES) EXPECT_NE(old, "the old file");
      // Nothing but the file asked about, or the new one, is there.
      EXPECT_EQ(FilesIn(folder), c.answer ? 1u : 2u);
      if (!c.answer) EXPECT_FALSE(hmi::test::ReadFileBytes(folder + "/other." + w.ext).empty());
      if (c.answer == IDYES && std::string(w.name) == "Save As")
        EXPECT_EQ(doc.GetPathName(), CString(existing.c_str())) << "the document takes the file's own name";
    }
  }
}

// The Save As dialog's event loop still delivers the program's other
// commands (File > Close, a project handed over by a second start, the
// frame's close) and its idle pass deletes closed documents: none of them
// closes or replaces the document whose dialog runs, and its save goes on.
TEST(DocumentSave, ADocumentIsNeitherClosedNorReplacedWhileItsSaveAsDialogRuns) {
  const std::string folder = hmi::test::MakeTempDir("owndialog");
  const std::string other = folder + "/other.txt";
  hmi::test::WriteTempFile("owndialog/other.txt", "another file");
  CSingleDocTemplate textTemplate(kTextTemplate, nullptr, nullptr, nullptr);
  const std::function<void(CDocument&)> meanwhile[] = {
      [](CDocument& doc) { doc.OnCmdMsg(ID_FILE_CLOSE, int(CN_COMMAND), nullptr, nullptr); },
      [&](CDocument&) { EXPECT_EQ(textTemplate.OpenDocumentFile(other.c_str()), nullptr); },
      [](CDocument& doc) { doc.OnCloseDocument(); },
      [](CDocument& doc) { EXPECT_FALSE(doc.DoSave(nullptr)) << "no second dialog inside the first"; },
  };
  const hmi::ui::UiHooks kept = hmi::ui::Hooks();
  for (std::size_t way = 0; way < std::size(meanwhile); ++way) {
    SCOPED_TRACE(way);
    auto* doc = new CTypedTextDoc(&textTemplate);
    textTemplate.AddDocument(doc);
    doc->m_text = "saved";
    const std::string path = folder + "/saved" + std::to_string(way) + ".txt";
    int dialogs = 0;
    hmi::ui::Hooks().fileDialog = [&](CFileDialog& dialog) {
      if (++dialogs > 1) return IDCANCEL;
      meanwhile[way](*doc);
      hmi::ui::DeletePendingObjects();
      dialog.SetPathName(path.c_str());
      return IDOK;
    };
    EXPECT_TRUE(doc->DoSave(nullptr));
    hmi::ui::Hooks() = kept;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(doc->GetPathName(), CString(path.c_str()));
    EXPECT_EQ(hmi::test::ReadFileBytes(path), "saved");
    EXPECT_EQ(doc->GetDocTemplate(), &textTemplate);
    doc->OnCloseDocument();  // once the dialog has gone, it closes
    hmi::ui::DeletePendingObjects();
  }
  EXPECT_EQ(textTemplate.GetFirstDocPosition(), nullptr);
}
