// The font editor as its user drives it: the application started with and
// without a font file, the view's mouse and context menu, File > New with the
// Font Type dialog, the cell drawing, and fonts saved for the screen editor.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "editor/model/editorcontext.h"
#include "fontmaker/lettrixdoc.h"
#include "fontmaker/lettrixframe.h"
#include "fontmaker/lettrixids.h"
#include "fontmaker/lettrixview.h"
#include "formats/asciifont.h"
#include "platform/gdi/cdc.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dialog.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/cmdui.h"
#include <filesystem>

// Now and then the sanitizer runtime of this tool chain records a bogus
// dynamic TLS block for a program that loaded Qt's plugins, and the leak
// check at exit crashes reading it ("Tracer caught signal 11"): this program
// is checked without following dynamic TLS, as the Xvfb scripts run theirs.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

using namespace hmi::lettrix;
using hmi::test::UiScript;

namespace {

class Lettrix : public ::testing::Test {
 protected:
  void Start(const std::string& commandLine = "") {
    m_cmdLine = commandLine;
    app.m_lpCmdLine = m_cmdLine.data();
    ASSERT_TRUE(app.InitInstance());
    QApplication::processEvents();
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app.GetNextDocTemplate(pos);
    POSITION docPos = docTemplate->GetFirstDocPosition();
    doc = static_cast<CLettrixDoc*>(docTemplate->GetNextDoc(docPos));
    POSITION viewPos = doc->GetFirstViewPosition();
    view = static_cast<CLettrixView*>(doc->GetNextView(viewPos));
    view->GetParentFrame()->MoveWindow(0, 0, 900, 700);
    QApplication::processEvents();
  }

  void TearDown() override {
    if (doc) doc->SetModifiedFlag(FALSE);
    app.CloseAllDocuments(TRUE);
    hmi::ui::DeletePendingObjects();
  }

  // A client point inside glyph g's cell at (dx, dy) from its corner.
  CPoint At(int g, int dx, int dy) const {
    const GlyphCell* cell = doc->GetGlyph(g);
    const FontLayout& l = doc->GetLayout();
    return CPoint(cell->left + dx - l.visibleLeft, cell->top + dy - l.visibleTop);
  }
  // The client point of enlarged pixel (x, y) of glyph g.
  CPoint Pixel(int g, int x, int y) const {
    const FontLayout& l = doc->GetLayout();
    return At(g, l.editX + 8 * x + 3, l.editY + 8 * y + 3);
  }
  BYTE Byte(int g, int i) const { return doc->GetGlyph(g)->data[size_t(i)]; }
  void Command(UINT id) { view->GetParentFrame()->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr); }

  CLettrixApp app;
  std::string m_cmdLine;
  CLettrixDoc* doc = nullptr;
  CLettrixView* view = nullptr;
};

}  // namespace

TEST_F(Lettrix, StartsWithAnEmptyEightByEightFontAndShowsItsWindow) {
  Start();
  EXPECT_EQ(doc->GetGlyphCount(), 256);
  EXPECT_EQ(doc->GetLayout().glyphHeight, 8);
  EXPECT_EQ(doc->GetTitle(), "Untitled");
  for (int g : {0, 65, 255}) EXPECT_EQ(Byte(g, 0), 0);
  EXPECT_EQ(view->GetTotalSize(), CSize(1280, 5120));
  const QImage image = hmi::test::GrabWindow(*view->GetParentFrame());
  hmi::test::SaveArtifact(image, "lettrix_start");
  // The first cell's unselected fill (0x808080) lies just inside its frame.
  const QImage viewImage = hmi::test::GrabWindow(*view);
  EXPECT_EQ(viewImage.pixel(3, 150), qRgb(0x80, 0x80, 0x80));
}

TEST_F(Lettrix, OpensTheFontNamedOnTheCommandLine) {
  std::string bytes(12288, '\0');
  bytes[48 * 'A'] = char(0x81);
  const std::string path = hmi::test::WriteTempFile("big.fnt", bytes);
  Start("\"" + path + "\"");
  EXPECT_EQ(doc->GetLayout().glyphHeight, 24);
  EXPECT_EQ(doc->GetLayout().glyphWidth, 16);
  EXPECT_EQ(Byte('A', 0), 0x81);
  EXPECT_EQ(CLettrixApp::FileFromCommandLine("  plain.fnt "), "plain.fnt");
}

TEST_F(Lettrix, MouseSelectsCellsAndPaintsEnlargedPixels) {
  Start();
  Command(ID_PAINT_TOGGLE);
  // A move without a button only moves the selection.
  hmi::test::MouseMove(*view, Pixel(1, 0, 0));
  EXPECT_EQ(doc->GetLayout().selectedGlyph, 1);
  EXPECT_EQ(Byte(1, 0), 0);
  // A press outside the enlarged glyph selects and paints nothing.
  hmi::test::MouseDown(*view, At(2, 2, 2));
  hmi::test::MouseUp(*view, At(2, 2, 2));
  EXPECT_EQ(doc->GetLayout().selectedGlyph, 2);
  EXPECT_FALSE(doc->IsModified());
  // Press on pixel (3, 2) of glyph 2 and drag within that pixel: inverted once.
  hmi::test::MouseDown(*view, Pixel(2, 3, 2));
  hmi::test::MouseMove(*view, Pixel(2, 3, 2) + CPoint(2, 1), MK_LBUTTON);
  EXPECT_EQ(Byte(2, 2), 0x10);
  // The drag goes on to the next pixel, then the button is released and pressed again.
  hmi::test::MouseMove(*view, Pixel(2, 4, 2), MK_LBUTTON);
  hmi::test::MouseUp(*view, Pixel(2, 4, 2));
  EXPECT_EQ(Byte(2, 2), 0x18);
  hmi::test::MouseDown(*view, Pixel(2, 4, 2));
  hmi::test::MouseUp(*view, Pixel(2, 4, 2));
  EXPECT_EQ(Byte(2, 2), 0x10);
  EXPECT_TRUE(doc->IsModified());

  // Paint mode none still marks the document modified.
  doc->SetModifiedFlag(FALSE);
  Command(ID_PAINT_NONE);
  hmi::test::Click(*view, Pixel(2, 0, 0));
  EXPECT_EQ(Byte(2, 0), 0);
  EXPECT_TRUE(doc->IsModified());

  // Overview modes select but never paint, and show no context menu.
  Command(ID_PAINT_ON);
  Command(ID_VIEW_X2);
  EXPECT_EQ(doc->GetLayout().viewMode, 2);
  EXPECT_EQ(doc->GetLayout().overviewX, (160 - 16) / 2);
  hmi::test::Click(*view, Pixel(3, 1, 1));
  EXPECT_EQ(doc->GetLayout().selectedGlyph, 3);
  EXPECT_EQ(Byte(3, 1), 0);
  hmi::test::Click(*view, Pixel(3, 1, 1), hmi::test::Button::Right);
}

// The help commands show the help file; context help (the tool bar's button,
// Shift+F1) waits for a click, which shows the file instead of painting.
TEST_F(Lettrix, HelpCommandsShowTheHelpFileAndContextHelpPicksAWindow) {
  Start();
  UiScript ui;  // any message box fails
  const std::string help = hmi::test::MakeTempDir("lettrixhelp") + "/Lettrix.html";
  std::ofstream(help) << "<html></html>";
  app.m_pszHelpFilePath = help.c_str();
  std::vector<std::string> shown;
  hmi::ui::Hooks().showFile = [&shown](LPCTSTR path) {
    shown.emplace_back(path);
    return true;
  };
  for (UINT id : {ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP}) Command(id);
  EXPECT_EQ(shown, std::vector<std::string>(3, help));

  auto* frame = static_cast<CMainFrame*>(view->GetParentFrame());
  Command(ID_PAINT_ON);
  Command(ID_CONTEXT_HELP);
  EXPECT_TRUE(frame->m_bHelpMode);
  hmi::test::Click(*view, Pixel(5, 0, 0));
  EXPECT_FALSE(frame->m_bHelpMode);
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(Byte(5, 0), 0) << "the pick did not paint";
  EXPECT_FALSE(doc->IsModified());

  // Escape and the right button leave the mode without help.
  Command(ID_CONTEXT_HELP);
  hmi::test::KeyPress(*view, Qt::Key_Escape);
  EXPECT_FALSE(frame->m_bHelpMode);
  Command(ID_CONTEXT_HELP);
  hmi::test::Click(*view, Pixel(5, 0, 0), hmi::test::Button::Right);
  EXPECT_FALSE(frame->m_bHelpMode);
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_FALSE(doc->IsModified());
  // Back to normal: a click paints again.
  hmi::test::Click(*view, Pixel(5, 0, 0));
  EXPECT_EQ(Byte(5, 0), 0x80);
  app.m_pszHelpFilePath = nullptr;
}

// File > Print Setup keeps its choice for the prints; Print Preview shows
// the printed page, whose Print button prints it.
TEST_F(Lettrix, PrintSetupAndPrintPreview) {
  Start();
  for (UINT id : {UINT(ID_FILE_PRINT_SETUP), UINT(ID_FILE_PRINT_PREVIEW)}) {
    CCmdUI state;
    state.m_nID = id;
    state.DoUpdate(view->GetParentFrame(), TRUE);
    EXPECT_TRUE(state.m_enabled) << id;
  }
  const std::string dir = hmi::test::MakeTempDir("lettrixprint");
  UiScript ui;
  ui.PrintDialog((dir + "/font.pdf").c_str());
  Command(ID_FILE_PRINT_SETUP);
  ui.Verify();
  hmi::test::Click(*view, Pixel(0, 0, 0));  // a lit pixel shows on the page

  Command(ID_FILE_PRINT_PREVIEW);  // no dialog
  CPrintPreview* preview = view->GetPrintPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsOpen());
  ASSERT_EQ(preview->GetPageCount(), 1);
  const QImage& page = preview->GetPageImage(1);
  int dark = 0;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 0) << "the cells are drawn on the page";
  hmi::test::SaveArtifact(page.scaledToHeight(800), "lettrix_preview");

  // Print from the preview asks its dialog and writes the file.
  ui.PrintDialog((dir + "/font.pdf").c_str());
  preview->Print();
  ui.Verify();
  EXPECT_FALSE(preview->IsOpen());
  EXPECT_GT(std::filesystem::file_size(dir + "/font.pdf"), 0u);
}

TEST_F(Lettrix, ContextMenuCopiesPastesOnceAndClears) {
  Start();
  Command(ID_PAINT_ON);
  hmi::test::Click(*view, Pixel(0, 0, 0));
  EXPECT_EQ(Byte(0, 0), 0x80);
  UiScript script;
  script.PopupMenu(kIdEditCopy);
  hmi::test::MouseDown(*view, At(0, 2, 2), hmi::test::Button::Right);
  EXPECT_TRUE(doc->CanPaste());
  hmi::test::MouseMove(*view, At(5, 2, 2));
  script.PopupMenu(kIdEditPaste);
  hmi::test::MouseDown(*view, At(5, 2, 2), hmi::test::Button::Right);
  EXPECT_EQ(Byte(5, 0), 0x80);
  EXPECT_FALSE(doc->CanPaste()) << "a copy is pasted once";
  // Clear works on the cell under the right press, and marks nothing modified.
  doc->SetModifiedFlag(FALSE);
  script.PopupMenu(ID_GLYPH_CLEAR);
  hmi::test::MouseDown(*view, At(5, 2, 2), hmi::test::Button::Right);
  EXPECT_EQ(Byte(5, 0), 0);
  EXPECT_EQ(Byte(0, 0), 0x80);
  EXPECT_FALSE(doc->IsModified());
  script.Verify();
}

TEST_F(Lettrix, FileNewAsksForTheFontType) {
  Start();
  doc->GetLayout().paintMode = kPaintOn;
  UiScript script;
  script.Dialog("IDD_FONT_TYPE").Then([](CDialog& d) {
    EXPECT_EQ(d.GetCheckedRadioButton(IDC_TYPE_8X8, IDC_TYPE_16X24), int(IDC_TYPE_8X8));
  }).Then([](CDialog& d) { d.OnCancel(); });  // Escape: the dialog has no Cancel button
  Command(ID_FILE_NEW);
  EXPECT_EQ(doc->GetLayout().paintMode, kPaintOn) << "cancel changes nothing";
  script.Dialog("IDD_FONT_TYPE").Click(IDC_TYPE_16X24).Ok();
  Command(ID_FILE_NEW);
  script.Verify();
  EXPECT_EQ(doc->GetLayout().glyphHeight, 24);
  EXPECT_EQ(doc->GetTitle(), "Ascfont(24)");
  EXPECT_EQ(view->GetTotalSize(), CSize(1920, 7680));
  EXPECT_EQ(doc->GetLayout().cellWidth, 240);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(Lettrix, ScrollingMovesTheVisibleRectangleWithinThePage) {
  Start();
  const FontLayout& l = doc->GetLayout();
  const int height = l.visibleBottom - l.visibleTop;
  view->OnVScroll(SB_LINEDOWN, 0, nullptr);
  EXPECT_EQ(l.visibleTop, 160);
  view->OnVScroll(SB_PAGEDOWN, 0, nullptr);
  EXPECT_EQ(l.visibleTop, 800);
  view->OnVScroll(SB_BOTTOM, 0, nullptr);
  EXPECT_EQ(l.visibleBottom, l.pageBottom);
  EXPECT_EQ(l.visibleBottom - l.visibleTop, height);
  view->OnVScroll(SB_THUMBTRACK, 320, nullptr);
  EXPECT_EQ(l.visibleTop, 320);
  view->OnVScroll(SB_TOP, 0, nullptr);
  view->OnVScroll(SB_LINEUP, 0, nullptr);
  EXPECT_EQ(l.visibleTop, 0);
  // Points map to the page through the scroll position.
  view->OnVScroll(SB_THUMBPOSITION, 320, nullptr);
  hmi::test::MouseMove(*view, CPoint(170, 10));
  EXPECT_EQ(l.selectedGlyph, 2 * 8 + 1);
}

TEST_F(Lettrix, CellsDrawFrameLabelAndPixelsInEachMode) {
  CLettrixDoc drawn;
  FontLayout& l = drawn.GetLayout();
  l.visibleTop = 0;
  l.visibleBottom = 300;
  l.paintMode = kPaintOn;
  drawn.PaintPixel(1, 160 + l.editX + 1, l.editY + 1);  // pixel (0, 0) of glyph 1
  drawn.SelectGlyph(1);
  QImage image(1280, 400, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    CDC dc(&image);
    for (int i = 0; i < drawn.GetGlyphCount(); ++i) drawn.DrawGlyphCell(&dc, i);
  }
  // Cell 0: grey fill, red top-left frame; cell 1 selected: green fill.
  EXPECT_EQ(image.pixel(80, 150), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixel(0, 80), qRgb(0xFF, 0, 0));
  EXPECT_EQ(image.pixel(240, 150), qRgb(0, 0x80, 0));
  // Enlarged pixels: the lit one dark, an unlit one light.
  EXPECT_EQ(image.pixel(160 + l.editX + 2, l.editY + 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(160 + l.editX + 8 + 2, l.editY + 2), qRgb(0xFF, 0xFF, 0xFF));
  // Rows below the visible bottom are not drawn.
  EXPECT_EQ(image.pixel(80, 399), qRgb(0, 0, 0));
  hmi::test::SaveArtifact(image, "lettrix_cells_edit");

  drawn.SetViewMode(3);
  image.fill(Qt::black);
  {
    CDC dc(&image);
    drawn.DrawGlyphCell(&dc, 1);
  }
  const int x = 160 + (160 - 24) / 2;
  const int y = (160 - 24) / 2;
  EXPECT_EQ(image.pixel(x + 1, y + 1), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(image.pixel(x + 4, y + 1), qRgb(0, 0x80, 0)) << "unlit pixels are not drawn";
}

TEST_F(Lettrix, SavedFontsReopenAndTheScreenEditorReadsThem) {
  Start();
  const std::string dir = hmi::test::MakeTempDir("fonts");
  const char* names[] = {hmi::asciifont::kFile8x8, hmi::asciifont::kFile8x16, hmi::asciifont::kFile16x24};
  for (int type = 0; type < 3; ++type) {
    doc->SetFontType(type);
    doc->GetLayout().paintMode = kPaintOn;
    const FontLayout& l = doc->GetLayout();
    const GlyphCell* a = doc->GetGlyph('A');
    doc->PaintPixel('A', a->left + l.editX + 8 * 3 + 1, a->top + l.editY + 8 * 1 + 1);  // pixel (3, 1)
    const std::string path = dir + "/" + names[type];
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str())) << type;
    doc->SetFontType(0);
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str())) << type;
    EXPECT_EQ(doc->GetLayout().glyphHeight, type == 0 ? 8 : type == 1 ? 16 : 24);
    const hmi::asciifont::GlyphBit bit = hmi::asciifont::PixelBit(doc->GetLayout().glyphWidth, 3, 1);
    EXPECT_EQ(Byte('A', bit.byte), bit.mask) << type;
  }
  CEditorContext& editor = g_context;
  editor.OpenAsciiFonts(CString(dir.c_str()));
  BYTE glyph[48] = {};
  editor.ReadGlyph8('A', glyph);
  EXPECT_EQ(glyph[1], 0x10);
  editor.ReadGlyph16('A', glyph);
  EXPECT_EQ(glyph[1], 0x10);
  editor.ReadGlyph24('A', glyph);
  EXPECT_EQ(glyph[2], 0x10);
  editor.m_asciiFontsOpen = 0;
}
