// The emulator view's printing: the panel screen or one window as a picture
// (through a ".bmp" file) or as the table of a window's objects, to the
// printer, the print preview or a picture file, and the Page Setup.
//
// The kernel lock is held only while pixels, the window list and the table's
// rows are copied; dialogs, message boxes and the print job run without it,
// so the panel keeps running meanwhile and the pages draw from the copies.
#include <cstdio>
#include <ctime>
#include <mutex>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/orvixids.h"
#include "emulator/shell/printdialogs.h"
#include "emulator/shell/printlayout.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printinfo.h"

namespace hmi::shell {

namespace {

constexpr char kPictureFilter[] = "Bitmap file(*.bmp)|*.bmp||";
// A picture file that could not be written (the file that was there is kept).
constexpr char kCannotWriteScreen[] = "Cannot write the file (screen %d).";

// The chosen ".bmp" file; empty when cancelled.
std::string AskPictureFile(CWnd* owner) {
  CFileDialog dialog(FALSE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPictureFilter, owner);
  if (dialog.DoModal() != IDOK) return {};
  return std::string(LPCTSTR(dialog.GetPathName()));
}

// The format must take exactly one %d, the window number; text beyond 63 characters is cut.
void ErrorBox(CWnd* owner, const char* format, INT window, const char* caption) {
  char text[64];
  std::snprintf(text, sizeof text, format, window);
  hmi::ui::ShowMessageBox(owner, text, caption, MB_OK | MB_ICONERROR);
}

}  // namespace

// Takes no lock itself, so the caller holds the kernel lock throughout; the rows own their strings
// and stay valid once it is released. The cells follow the column order of PrintTablePage: id,
// name, position, size, option, PLC address.
CAnimView::PrintTableRows CAnimView::CopyTableRows(INT window) {
  PrintTableRows rows;
  const INT count = GetWindowObjectCount(window);
  for (INT i = 0; i < count; ++i) {
    std::array<std::string, 6> row;
    row[0] = TableObjectId(i, count);
    DescribeObjectText(3, window, i, row[1]);
    KernelRect r;
    // Windows 0 and 1, and objects without a rectangle, leave position and size as empty cells.
    if (window >= 2 && GetObjectRect(GetWindowObject(window, i), &r)) {
      char text[48];
      std::snprintf(text, sizeof text, "(%03d,%03d)", r.nLeft, r.nTop);
      row[2] = text;
      // The rectangle includes its right and bottom pixels, hence the + 1: left 10 and right 109
      // print as a width of 100.
      std::snprintf(text, sizeof text, "(%03d,%03d)", r.nRight - r.nLeft + 1, r.nBottom - r.nTop + 1);
      row[3] = text;
    }
    DescribeObjectText(2, window, i, row[4]);
    DescribeObjectText(1, window, i, row[5]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The base view's print and preview commands call back into OnPreparePrinting, OnBeginPrinting and
// OnPrint, so m_print, and for a table m_printRows, must be complete before this runs.
void CAnimView::StartPrintJob(bool preview) {
  if (preview) OnFilePrintPreview();
  else OnFilePrint();
}

// Drops the previous job's picture before naming a new one. m_print.file may also hold a path the
// user chose; only m_printTemp marks a file as temporary.
bool CAnimView::NewJobPicture() {
  RemovePrintPicture();
  m_printTemp = NewPrintPictureFile();
  m_print.file = m_printTemp;
  return !m_printTemp.empty();
}

// A negative window means the whole panel screen. The image size left in m_print is what
// PrintPicturePage later scales by.
bool CAnimView::WritePicture(const std::string& path, INT window) {
  if (!m_road) return false;
  const RGBQUAD(&colours)[256] = m_road->Bitmap().Info().bmiColors;
  // The pixel pointers below refer to the kernel's own pixels, so the lock stays held until
  // WriteBitmapFile has returned.
  std::lock_guard lock(KernelLock());
  if (window < 0) {
    m_print.imageWidth = GetScreenWidth();
    m_print.imageHeight = GetScreenHeight();
    const BYTE* pixels = GetFrameBuffer() ? ScreenPixelAddress(0, 0) : nullptr;
    return WriteBitmapFile(path, m_print.imageWidth, m_print.imageWidth, m_print.imageHeight, pixels, colours);
  }
  INT stride = 0;
  const BYTE* pixels = GetWindowPixels(window, &stride);
  if (!pixels) return false;
  m_print.imageWidth = GetWindowWidth(window);
  m_print.imageHeight = GetWindowHeight(window);
  return WriteBitmapFile(path, stride, m_print.imageWidth, m_print.imageHeight, pixels, colours);
}

void CAnimView::PrintScreenPicture(bool preview) {
  m_print.kind = 0;
  m_print.pageCount = 1;
  {
    // The base window only feeds the header line. The lock ends with this block because
    // WritePicture takes it itself and the error box must not hold up the kernel.
    std::lock_guard lock(KernelLock());
    m_print.window = GetBaseWindow();
  }
  if (!NewJobPicture() || !WritePicture(m_print.file, -1)) {
    ErrorBox(this, kCannotWriteScreen, 0, "Error");
    return;
  }
  StartPrintJob(preview);
}

void CAnimView::OnPrintScreen() { PrintScreenPicture(false); }
void CAnimView::OnPrintScreenPreview() { PrintScreenPicture(true); }

void CAnimView::OnPrintScreenToFile() {
  const std::string path = AskPictureFile(this);
  if (path.empty()) return;
  m_print.file = path;
  {
    std::lock_guard lock(KernelLock());
    m_print.window = GetBaseWindow();
  }
  if (!WritePicture(path, -1)) ErrorBox(this, kCannotWriteScreen, 0, "Error");
}

void CAnimView::OnPrintWindow() { PrintWindowCommand(ID_PRINT_WINDOW); }
void CAnimView::OnPrintWindowPreview() { PrintWindowCommand(ID_PRINT_WINDOW_PREVIEW); }
void CAnimView::OnPrintWindowToFile() { PrintWindowCommand(ID_PRINT_WINDOW_FILE); }

// Serves print, preview and file: the choice is made in a dialog without the kernel lock, so the
// window is looked up again afterwards. Table mode copies its rows, picture mode writes a bitmap,
// and a print job then draws from those.
void CAnimView::PrintWindowCommand(UINT command) {
  m_print.kind = 1;
  const bool toFile = command == ID_PRINT_WINDOW_FILE;
  const bool preview = command == ID_PRINT_WINDOW_PREVIEW;
  CPrintWindowDialog dialog(this);
  {
    std::lock_guard lock(KernelLock());
    auto offer = [&dialog](INT n) {
      dialog.AddWindowEntry(n, GetWindowRecord(n), GetWindowKind(n), GetWindowWidth(n), GetWindowHeight(n));
    };
    for (INT n = 0; n <= 1; ++n)
      if (GetWindowRecord(n)) offer(n);
    // Preview offers every window in the open list; printing and saving take from it only window 4
    // and those above 9. With windows 4, 6 and 12 open, window 6 appears only for the preview.
    for (OpenWindowNode* node = GetOpenWindowList(); node; node = node->pNext)
      if (preview || node->nWindow > 9 || node->nWindow == 4) offer(node->nWindow);
  }
  dialog.m_nMode = toFile ? 0 : m_print.windowMode;
  dialog.m_bAlarmText = preview ? m_print.alarmText : 0;
  dialog.m_bTableDisabled = toFile;
  if (dialog.DoModal() != IDOK) return;
  m_print.windowMode = dialog.m_nMode == 1 ? 1 : 0;
  WritePrivateProfileString("Printer", "Mode", std::to_string(m_print.windowMode).c_str(), kSettingsFile);
  if (preview) {
    m_print.alarmText = dialog.m_bAlarmText;
    WritePrivateProfileString("Printer", "print_table_alarmtext", std::to_string(m_print.alarmText).c_str(),
                              kSettingsFile);
  }
  const INT w = dialog.m_nWindow;
  if (w < 0) return;
  std::string path;
  if (toFile) {
    path = AskPictureFile(this);
    if (path.empty()) return;
    m_print.file = path;
  }
  bool open = false, hasPixels = false;
  {
    // The panel ran on during the dialogs and the window may have closed. Its state, pixels and
    // table rows are read under one lock, so they describe the same moment.
    std::lock_guard lock(KernelLock());
    open = IsWindowOpen(w);
    INT stride = 0;
    hasPixels = open && GetWindowPixels(w, &stride) != nullptr;
    if (open && m_print.windowMode == 1) {
      m_print.window = w;
      m_printRows = CopyTableRows(w);
      m_print.objectCount = INT(m_printRows.size());
      m_print.pageCount = TablePageCount(m_print.objectCount);
    }
  }
  if (!open) {
    ErrorBox(this, "Window %d not exist !", w, "Priner error");
    return;
  }
  if (m_print.windowMode == 1) {
    if (!toFile) StartPrintJob(preview);
    return;
  }
  if (!hasPixels) {
    ErrorBox(this, "Window %d cannot print in image.", w, "Error");
    return;
  }
  m_print.window = w;
  m_print.pageCount = 1;
  // For a file command m_print.file already holds the chosen path; otherwise NewJobPicture sets it
  // before WritePicture reads it.
  if ((!toFile && !NewJobPicture()) || !WritePicture(m_print.file, w)) {
    ErrorBox(this, "Cannot write the file (window %d).", w, "Error");
    return;
  }
  if (!toFile) StartPrintJob(preview);
}

void CAnimView::OnPageSetup() {
  CEmulatorPageSetupDialog dialog(this);
  dialog.m_left = m_print.left;
  dialog.m_top = m_print.top;
  dialog.m_width = m_print.width;
  dialog.m_height = m_print.height;
  dialog.m_page = m_print.header.page;
  dialog.m_window = m_print.header.window;
  dialog.m_file = m_print.header.file;
  dialog.m_date = m_print.header.date;
  if (dialog.DoModal() != IDOK) return;
  m_print.left = dialog.m_left;
  m_print.top = dialog.m_top;
  m_print.width = dialog.m_width;
  m_print.height = dialog.m_height;
  // The values are matched by position, date, file, page, window, so this order must stay that of
  // the struct's members.
  m_print.header = {dialog.m_date, dialog.m_file, dialog.m_page, dialog.m_window};
  WritePageSetup(m_print, m_placement.nScreenClass);
}

BOOL CAnimView::OnPreparePrinting(CPrintInfo* pInfo) {
  // Set before DoPreparePrinting so that the print dialog and the preview know the page range;
  // pageCount comes from the command that started the job.
  pInfo->SetMaxPage(UINT(m_print.pageCount));
  return DoPreparePrinting(pInfo);
}

void CAnimView::OnBeginPrinting(CDC*, CPrintInfo*) { m_print.printing = 1; }
void CAnimView::OnEndPrinting(CDC*, CPrintInfo*) { m_print.printing = 0; }

void CAnimView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int saved = pDC->SaveDC();
  {
    // The layout lives in its own block so that it is destroyed before RestoreDC puts the device
    // context back.
    CPrintLayout page(pInfo->m_rectDraw, pDC, MM_ANISOTROPIC);
    // Kind 0 is the screen, always a picture; for a window, windowMode 0 is the picture and 1 the
    // table.
    if (m_print.kind == 0 || m_print.windowMode == 0) PrintPicturePage(page);
    else PrintTablePage(page, INT(pInfo->m_nCurPage));
  }
  pDC->RestoreDC(saved);
}

std::string CAnimView::HeaderLine(INT page) const {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The date is UTC, so near midnight it can differ from the local one.
  gmtime_r(&now, &utc);
  const CAnimDoc* doc = GetAnimDoc();
  const std::string file = doc ? const_cast<CAnimDoc*>(doc)->ProjectFileName() : "";
  return PrintHeaderLine(m_print.header, page, m_print.window, file, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

// The page setup's width and height are those of a full screen, and a window shrinks in
// proportion: with a width of 6, a 400-pixel window on an 800-pixel screen spans 3. Without m_road
// the image itself is the reference and takes the whole size.
void CAnimView::PrintPicturePage(CPrintLayout& page) {
  const INT screenWidth = m_road ? m_road->Bitmap().GetWidth() : m_print.imageWidth;
  const INT screenHeight = m_road ? m_road->Bitmap().GetHeight() : m_print.imageHeight;
  if (screenWidth <= 0 || screenHeight <= 0) return;
  const double right = m_print.left + m_print.width * m_print.imageWidth / screenWidth;
  const double bottom = m_print.top + m_print.height * m_print.imageHeight / screenHeight;
  page.PrintBitmap(m_print.top, m_print.left, bottom, right, CString(m_print.file.c_str()));
  page.SetFontSize(12);
  page.PrintAtFlags(m_print.top * 0.5, m_print.left, 32, 12, "%s", HeaderLine(1).c_str());
}

void CAnimView::PrintTablePage(CPrintLayout& page, INT p) {
  page.PrintAtFlags(1.0, 0.0, 128, 16, "%s", TablePageTitle(m_print.window, p, m_print.pageCount).c_str());
  m_print.currentHeight = page.GetNextRow(true, false);
  page.PrintLine(m_print.currentHeight, 0.2, m_print.currentHeight, 7.5, 3, 0);
  INT first = 0, end = 0;
  // The page's objects run from first up to but not including end, so the row count is their
  // difference; cells use i - first, which starts at 0 on each page.
  TablePageObjects(p, INT(m_printRows.size()), first, end);
  PrintTableSpec table;
  table.equalWidths = 0;
  table.headerFill = 0;
  table.fontSize = 10;
  table.lineWidth = 1;
  table.columns = 6;
  table.rows = end - first;
  table.border = 1;
  table.top = m_print.currentHeight + 0.1;
  table.left = 0.4;
  table.right = 7.1;
  table.inches = 1;
  static const PrintTableColumn kColumns[6] = {{0.7, "Object Id"}, {1.1, "Object Name"}, {0.7, "Position"},
                                               {0.7, "Size"},      {2.2, "Option"},      {2.0, "PLC Address"}};
  for (int c = 0; c < 6; ++c) table.column[c] = kColumns[c];
  page.PrintTable(table);
  // Bold and left-aligned, at most 12 points (the table's 10 as it draws row
  // lines); never underlined or struck out.
  for (INT i = first; i < end; ++i)
    for (int c = 0; c < 6; ++c)
      page.PrintTableCell(table, i - first, c, kPrintBold | kPrintLeft, 12, "%s",
                          m_printRows[size_t(i)][size_t(c)].c_str());
  page.PrintAtFlags(0.5, 0.0, 32, 12, "%s", HeaderLine(p).c_str());
}

// Replaces the whole of m_print, job fields included, so it must not run between setting up a job
// and drawing its pages. nScreenClass must be set first; OnPageSetup saves under the same class.
void CAnimView::LoadPrintSettings() { m_print = ReadPrintSettings(m_placement.nScreenClass); }

}  // namespace hmi::shell
