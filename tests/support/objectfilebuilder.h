// Builds object files for tests: system parameters, resource sections (fonts,
// driver code, bitmaps, shapes, or any raw section), windows with their
// records, resource items and a macro section, written in the plain or the
// compressed form. It writes only what a test asks for, so tests can also
// build damaged files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

// An object record's body of `size` bytes opening with its rectangle
// (l, t, r, b), little-endian; every other byte `fill`.
std::vector<BYTE> RectBody(size_t size, WORD l, WORD t, WORD r, WORD b, BYTE fill = 0);
// An address field at `at` of a body: device type, qualifier, 32-bit address.
void PutAddress(std::vector<BYTE>& body, size_t at, BYTE device, BYTE qualifier, DWORD address);

class ObjectFileBuilder {
 public:
  struct Window {
    WORD wNumber = 0;
    WORD wWidth = 0;
    WORD wHeight = 0;
    WORD awUnderlay[3] = {};
    std::vector<BYTE> abRecords;
    WORD wRecordCount = 0;

    // A record with the tag's body size from the tag table, zero-filled
    // except for the given leading bytes.
    Window& Add(const char* tag, const std::vector<BYTE>& body = {});
    // A record of any tag and body, as given.
    Window& AddRaw(const char* tag, const std::vector<BYTE>& body);
  };

  ObjectFileBuilder();

  void SetParam8(DWORD offset, BYTE value);
  void SetParam16(DWORD offset, WORD value);
  void SetParam32(DWORD offset, DWORD value);

  // Font section 0 to 4 (F1 to F5) of `count` glyphs, each filled with its number.
  void AddFont(INT font, WORD count);
  void AddDriverCode(WORD kind, const std::vector<BYTE>& plc, const std::vector<BYTE>& aux);
  // A bitmap of one state per entry of `depths`: "C0" when packed, else "BE".
  void AddBitmap(bool packed, WORD width, WORD height, const std::vector<WORD>& depths);
  // A shape whose states hold the given numbers of drawing elements.
  void AddShape(const std::vector<WORD>& elementsPerState);
  void AddRawSection(const char* tag, WORD count, const std::vector<BYTE>& data);

  Window& AddWindow(WORD number, WORD width, WORD height);
  // Overrides the window count written at image offset 522.
  void SetWindowCountField(WORD count) { m_nWindowCountField = count; }

  void AddPointItem(const std::vector<std::pair<WORD, WORD>>& points);
  // Text entries in order (for kind 20: language by language).
  void AddTextItem(BYTE kind, const std::vector<std::string>& texts);
  void AddRawItem(BYTE kind, BYTE count, const std::vector<BYTE>& entries);

  void AddMacro(WORD id, WORD globals, const std::vector<BYTE>& constants, DWORD instructions, DWORD entry);
  // A whole macro section ("ME" and all) as the macro compiler writes it, in place of AddMacro's.
  void SetMacroSection(const std::vector<BYTE>& section) { m_abMacroSection = section; }

  std::vector<BYTE> ResourcePart() const;
  std::vector<BYTE> PanelImage() const;
  std::vector<BYTE> Plain() const;
  std::vector<BYTE> Compressed() const;
  bool Write(const std::string& path, bool compressed) const;

 private:
  BYTE m_abParams[512] = {};
  std::vector<std::vector<BYTE>> m_sections;   // whole sections, head included
  std::vector<BYTE> m_abBitmaps;
  WORD m_wBitmaps = 0;
  std::vector<BYTE> m_abShapes;
  WORD m_wShapes = 0;
  std::vector<Window> m_windows;
  INT m_nWindowCountField = -1;
  std::vector<BYTE> m_abItems;
  WORD m_wItems = 0;
  std::vector<BYTE> m_abMacros;
  SHORT m_nMacros = 0;
  std::vector<BYTE> m_abMacroSection;
};

// Writes bytes to a file; false when it cannot.
bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);
