// The page layout engine of printed pages: text at rows and columns, text
// blocks in rectangles and regions, lines, boxes, check boxes, tables with
// headed columns and ".bmp" pictures, on a printer, preview or file page.
// In the anisotropic mode a page is 1000 x 1000 units whatever its shape; in
// the text mode units are device pixels. Every operation saves the drawing
// state, changes it and restores it when it ends.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/gdi/gdidefs.h"

class CDC;

namespace hmi::shell {

// Text flags.
enum : UINT {
  kPrintBold = 0x01,
  kPrintItalic = 0x02,
  kPrintUnderline = 0x04,
  kPrintStrikeOut = 0x08,
  kPrintBoxed = 0x10,
  kPrintLeft = 0x20,
  kPrintRight = 0x40,
  kPrintCentre = 0x80,
  kPrintExpandTabs = 0x100,
  kPrintSingleLine = 0x200,
  kPrintNoClip = 0x400,
  kPrintVCentre = 0x800,
};
// Line styles (tested in this order: dashed, dotted, dash-dot, dash-dot-dot).
enum : UINT { kLineDotted = 0x01, kLineDashed = 0x02, kLineDashDot = 0x10, kLineDashDotDot = 0x20 };
// Fill patterns (tested in this order).
enum : UINT { kFillGrey = 0x01, kFillLightGrey = 0x02, kFillDarkGrey = 0x04, kFillBlack = 0x08 };
// "Keep the current value" of flags and line styles.
inline constexpr UINT kKeep = 0xFFFF;
// The depth of the state stack.
inline constexpr int kPrintStateDepth = 10;
// The page of the anisotropic mode.
inline constexpr int kPageUnits = 1000;

struct PrintState {
  CDC* dc = nullptr;
  int left = 0, top = 0, right = 0, bottom = 0;
  int fontSize = 10;
  CString text;
  UINT flags = 1056;
  UINT lineStyle = 0;
  UINT fill = 0;
  CString face = "Times New Roman";
  int pageWidth = 0, pageHeight = 0;
  CRect measured;
  int nextRow = 0;
};

class CPrintLayout;
class CPrintTableDrawer;

class CPrintRegion {
 public:
  virtual ~CPrintRegion() = default;
  // Checks the rectangle against the page and cuts it to the engine's edges.
  virtual BOOL InitRegion(CPrintLayout* engine, int top, int left, int right, int bottom);
  // Text from the region's top, two lines high (or, boxed, as high as the
  // text); the region's vertical origin moves below it.
  virtual int PrintRegionText(const CString& text, int size, UINT flags, UINT fill);
  virtual void DrawRegionOutline();

  int left = 0, top = 0, right = 0, bottom = 0;
  int originX = 0, originY = 0;

 private:
  CPrintLayout* m_engine = nullptr;
};

struct PrintTableColumn {
  double width = 0;
  CString heading;
};

struct PrintTableSpec {
  PrintTableSpec();
  ~PrintTableSpec();
  int equalWidths = 1;
  UINT headerFill = 0;
  int fontSize = 10;
  int lineWidth = 1;
  int columns = 2;  // at most kMaxTableColumns
  int rows = 2;
  int border = 1;
  int columnLines = 1;
  int rowLines = 1;
  int freeCells = 0;
  int noHeader = 0;
  int headerRows = 1;
  double top = 0, left = 0, right = 0, bottom = 0;
  PrintTableColumn column[20];
  int inches = 0;
  // Made by PrintTable, which draws the table; the cells print through it.
  std::unique_ptr<CPrintTableDrawer> drawer;
};
inline constexpr int kMaxTableColumns = 20;

class CPrintTableDrawer {
 public:
  CPrintTableDrawer(CPrintLayout& engine, PrintTableSpec& table) : m_engine(engine), m_table(table) {}
  virtual ~CPrintTableDrawer() = default;
  virtual void DrawTable();
  virtual void DrawTableCell(int row, int column, const CString& text, UINT flags, int size);
  virtual void DrawFreeTableCell(int row, int column, const CString& text, UINT flags, int size);
  virtual void DrawTableHeader();
  virtual void DrawTableBorder();
  virtual void DrawRowLines();
  virtual void DrawColumnLines();
  virtual int TableRowHeight() const;

 private:
  int ColumnLeft(int column) const;
  int ColumnRight(int column) const;
  int HeaderBottom() const;
  CPrintLayout& m_engine;
  PrintTableSpec& m_table;
};

// A bitmap read from a ".bmp" file: the 40-byte header form with its colour
// table, then the pixel rows. Core headers are converted.
struct LoadedBitmap {
  BITMAPINFO info;
  std::vector<BYTE> bits;
};
// Reads the picture; false (and nothing kept) for a missing file, a header
// whose sizes, bit depth or colour count are unusable, or pixel rows that
// are not all in the file.
bool ReadBitmapForPrint(const std::string& bytes, LoadedBitmap& out);

class CPrintLayout {
 public:
  // rect: the device drawing rectangle; mode 8 is the
  // anisotropic page of 1000 x 1000 units, any other the text mode.
  CPrintLayout(const CRect& rect, CDC* dc, int mapMode);
  virtual ~CPrintLayout();
  CPrintLayout(const CPrintLayout&) = delete;
  CPrintLayout& operator=(const CPrintLayout&) = delete;

  virtual int PrintText(const CString& text, int column = -1, UINT flags = kKeep, int size = 0);
  virtual void PrintTableCell(PrintTableSpec& table, int row, int column, UINT flags, int size, const char* format, ...);
  virtual double PrintInRegion(CPrintRegion* region, double row, double column, UINT flags, int size,
                               const char* format, ...);
  virtual int PrintInRegion(CPrintRegion* region, int row, int column, UINT flags, int size, const char* format,
                            ...);
  virtual double PrintAt(double row, double column, const char* format, ...);
  virtual int PrintAt(int row, int column, const char* format, ...);
  virtual void PrintAtNext(double row, double& column, UINT flags, int size, const char* format, ...);
  virtual double PrintAtFlags(double row, double column, UINT flags, int size, const char* format, ...);
  virtual void PrintAtNext(int row, int& column, UINT flags, int size, const char* format, ...);
  virtual int PrintAtFlags(int row, int column, UINT flags, int size, const char* format, ...);
  virtual double PrintBlockInRegion(CPrintRegion* region, double top, double left, double bottom, double right,
                                    UINT flags, int size, const CString& text);
  virtual int PrintBlockInRegion(CPrintRegion* region, int top, int left, int bottom, int right, UINT flags,
                                 int size, const CString& text);
  virtual double PrintBlock(double top, double left, double bottom, double right, UINT flags, int size,
                            const CString& text);
  virtual int PrintBlock(int top, int left, int bottom, int right, UINT flags, int size, const CString& text);
  virtual double SetLineSpacing(double factor);
  virtual CString SetFontFace(const char* face);
  virtual double GetNextRow(bool inInches, bool withLastHeight) const;
  virtual COLORREF SetPrintColor(COLORREF color);
  virtual int SetFontSize(int points);
  virtual double SetRightEdge(double inches);
  virtual int SetRightEdge(int units);
  virtual double SetBottomEdge(double inches);
  virtual int SetBottomEdge(int units);
  virtual void PrintLineInRegion(CPrintRegion* region, double top, double left, double bottom, double right,
                                 int width, UINT style);
  virtual void PrintLineInRegion(CPrintRegion* region, int top, int left, int bottom, int right, int width,
                                 UINT style);
  virtual void PrintLine(double top, double left, double bottom, double right, int width, UINT style);
  virtual void PrintLine(int top, int left, int bottom, int right, int width, UINT style);
  virtual void PrintBoxInRegion(CPrintRegion* region, double top, double left, double bottom, double right,
                                int width, UINT fill, UINT style);
  virtual void PrintBoxInRegion(CPrintRegion* region, int top, int left, int bottom, int right, int width,
                                UINT fill, UINT style);
  virtual void PrintBox(double top, double left, double bottom, double right, int width, UINT fill, UINT style);
  virtual void PrintBox(int top, int left, int bottom, int right, int width, UINT fill, UINT style);
  virtual void PrintCheckBox(const char* format, BOOL ticked, double row, double column, int size, int labelMode,
                             int width, UINT fill, UINT flags, ...);
  virtual void PrintCheckBox(const char* format, BOOL ticked, int row, int column, int size, int labelMode,
                             int width, UINT fill, UINT flags, ...);
  virtual void PrintTable(PrintTableSpec& table);
  virtual CPrintRegion* CreateRegion(int top, int left, int bottom, int right);
  virtual CPrintRegion* CreateRegion(double top, double left, double bottom, double right);
  virtual void PrintBitmap(double top, double left, double bottom, double right, const CString& path);
  virtual void PrintBitmap(int top, int left, int bottom, int right, const CString& path);

  // Conversions of one axis (x: horizontal).
  int InchesToUnits(double inches, bool x) const;
  double UnitsToInches(int units, bool x) const;

  // The state stack: false when full (the push is refused) or empty.
  bool SaveState();
  bool RestoreState();
  const PrintState& State() const { return m_state; }
  PrintState& State() { return m_state; }
  int StackDepth() const { return int(m_stack.size()); }
  bool IsAnisotropic() const { return m_anisotropic; }
  double PageInches(bool x) const { return x ? m_pageInchesX : m_pageInchesY; }

  // Text drawing: the state's text into its rectangle; returns the row below.
  int DrawStateText(int size);
  void DrawFigure(const POINT* points, int count, bool closed, int width, UINT fill, UINT style);

 private:
  // Formats into the engine's buffer, never beyond it.
  const char* Format(const char* format, va_list args);
  int PrintFormatted(int row, int column, UINT flags, int size, const char* text);

  PrintState m_state;
  std::vector<PrintState> m_stack;
  bool m_anisotropic = false;
  CRect m_device;
  double m_spacing = 1.0;
  int m_dpiX = 96, m_dpiY = 96;
  double m_pageInchesX = 0, m_pageInchesY = 0;
  int m_lastNextRow = 0;
  int m_lastHeight = 0;
  std::vector<std::unique_ptr<CPrintRegion>> m_regions;
  char m_buffer[1000];
};

}  // namespace hmi::shell
