/*
 * Turns the text of the PLC type file into the fixed-size PlcTable and formats table entries as
 * list cell texts. LoadPlcTypeFile reads the whole file, ParsePlcTypeText splits it into lines,
 * and TableReader sorts them into PLC headers and address rows. The text functions then work from
 * one entry's format letter, bit letter and limits, with word devices and bit devices taking
 * separate paths.
 */
#include "addrview/plctable.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "formats/plctypefile.h"
#include "platform/base/paths.h"

namespace hmi::adlon {

namespace {

using plctype::CPlcTypeLine;

std::string Printf(const char* format, int a) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

std::string Printf(const char* format, int a, int b) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

char FormatLetter(const AddressTypeEntry& e) { return e.record.format[0]; }
char BitLetter(const AddressTypeEntry& e) { return e.record.bitLetter[0]; }
bool IsWord(const AddressTypeEntry& e) { return e.record.kind == plctype::kWordDevice; }

// One number in the radix of a format letter D, H or O; other letters give nothing.
std::string InRadix(char letter, int value) {
  switch (letter) {
    case 'D': return Printf("%d", value);
    case 'H': return Printf("%x", value);
    case 'O': return Printf("%o", value);
    default: return {};
  }
}

void CopyName(const std::string& from, char* to, std::size_t size) {
  std::size_t n = std::min(from.size(), size - 1);
  from.copy(to, n);
  to[n] = '\0';
}

// Reads line by line with two states: outside a block a line is a PLC header, inside it is an
// address row. While m_inBlock is set, m_entry points at the slot being filled, or is null when
// the table is full and the block is only read over.
class TableReader {
 public:
  explicit TableReader(PlcTable& table) : m_table(table) {}

  void Line(std::string_view text) {
    m_line.SetLine(text);
    if (m_inBlock) {
      Row(text);
      return;
    }
    m_line.ParseHeader();
    const std::string& name = m_line.GetName();
    // These headers open no block, so the line after them is read as a header again.
    if (name == CPlcTypeLine::kDefaultName || name == CPlcTypeLine::kDefaultDriver) return;
    if (m_table.plcCount >= kMaxPlcs) {
      // Read over the block so its rows are not taken for headers.
      ++m_table.overflow.plcsSkipped;
      m_entry = nullptr;
    } else {
      m_entry = &m_table.plcs[size_t(m_table.plcCount)];
      *m_entry = PlcEntry{};
      m_entry->plcId = m_line.GetTypeId();
      CopyName(name, m_entry->plcName, kPlcNameSize);
    }
    m_inBlock = true;
  }

  // Needed for a text that stops inside a block, since the PLC being filled is not counted until
  // EndBlock.
  void End() {
    if (m_inBlock) EndBlock();
  }

 private:
  void Row(std::string_view text) {
    if (text == plctype::kEndField) {
      EndBlock();
      return;
    }
    if (text.empty()) return;
    int typeId = 0;
    AddressTypeEntry entry;
    entry.record.kind = 0;
    // The row is parsed even when m_entry is null, because the result also tells whether this was
    // the block's last row.
    const int result = m_line.ParseAddressRow(typeId, entry.displayName, kDisplayNameSize, entry.record);
    if (m_entry) {
      if (m_entry->addressTypeCount < kMaxAddressTypes) {
        entry.location = LocationOfType(entry.record.typeId);
        m_entry->types[size_t(m_entry->addressTypeCount++)] = entry;
      } else {
        ++m_table.overflow.rowsSkipped;
      }
    }
    if (result == plctype::kLastRow) EndBlock();
  }

  // The slot at index plcCount becomes part of the table here, after its rows are in. A skipped
  // block has no entry and leaves the count alone.
  void EndBlock() {
    if (m_entry) ++m_table.plcCount;
    m_entry = nullptr;
    m_inBlock = false;
  }

  PlcTable& m_table;
  CPlcTypeLine m_line;
  PlcEntry* m_entry = nullptr;
  bool m_inBlock = false;
};

}  // namespace

BYTE LocationOfType(int typeId) {
  switch (typeId) {
    case 0: case 8: case 120: case 121: case 122: case 123:
    case 140: case 141: case 160: case 161: case 180: case 181:
      return kLocationHmi;
    default: return kLocationPlc;
  }
}

void ParsePlcTypeText(std::string_view text, PlcTable& table) {
  TableReader reader(table);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The file is opened in binary mode, so the CR of a CR LF ending is still there and would
    // spoil the comparison with the end mark.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    reader.Line(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  reader.End();
}

BOOL LoadPlcTypeFile(const char* path, PlcTable& table) {
  std::ifstream in(ResolvePath(path), std::ios::binary);
  if (!in) return FALSE;
  std::ostringstream text;
  text << in.rdbuf();
  // Parsing appends after the PLCs already counted, so a reload needs a freshly reset table, as
  // the dialog provides.
  ParsePlcTypeText(text.str(), table);
  return TRUE;
}

std::string BitWordText(const AddressTypeEntry& e) {
  const char* where = e.location == kLocationHmi ? "(HMI)" : "(PLC)";
  if (!IsWord(e)) return std::string("Bit") + where;
  // For a word device the bit letter gives the data size instead of a bit notation; an unknown
  // letter leaves the cell blank.
  switch (BitLetter(e)) {
    case 'B': return std::string("Byte") + where;
    case 'W': return std::string("Word") + where;
    case 'D': return std::string("DWord") + where;
    default: return {};
  }
}

std::string FormatText(const AddressTypeEntry& e) {
  std::string word;
  switch (FormatLetter(e)) {
    case 'D': word = "ddd"; break;
    case 'H': word = "hhh"; break;
    case 'O': word = "ooo"; break;
    // The K and T patterns apply to word devices only; a bit device with these letters starts from
    // an empty word part.
    case 'K': if (IsWord(e)) word = "ddd(dd)"; break;
    case 'T': if (IsWord(e)) word = "ddd(ddd)"; break;
    default: break;
  }
  if (IsWord(e)) return word;
  switch (BitLetter(e)) {
    case 'D': return word + "(dd)";
    case 'H': return word + "(h)";
    case 'O': return word + "(o)";
    case 'P': return word + "(oo)";
    case 'R': return word + "(ddd)";
    default: return word;
  }
}

// Builds the highest address by joining the word part and the highest bit as text, not by
// arithmetic. For format D, bit letter D, maximum 100 and offset 0 the result is "100" + "15", so
// "10015".
std::string MaxText(const AddressTypeEntry& e) {
  const int m = e.record.maximum;
  const int f = e.record.offset;
  if (IsWord(e)) {
    switch (FormatLetter(e)) {
      // K packs two numbers, the lower in the low 6 bits: 643 is 10 * 64 + 3 and gives "01003".
      case 'K': return Printf("%03d%02d", (m >> 6) & 0x3FFFF, m & 0x3F);
      // T packs two zero-based bytes that are shown from 1: 0x0203 gives "003004".
      case 'T': return Printf("%03d%03d", ((m >> 8) & 0xFF) + 1, (m & 0xFF) + 1);
      default: return InRadix(FormatLetter(e), m);
    }
  }
  const std::string word = InRadix(FormatLetter(e), m);
  switch (BitLetter(e)) {
    case 'D': return word + Printf("%d", 15 - f);
    case 'H': return word + Printf("%x", 15 - f);
    case 'O': return word + Printf("%o", 7 - f);
    case 'P': return word + Printf("%02d", 7 - f);
    // R counts the maximum in units of 16 and ignores the format letter: 160 gives "10255".
    case 'R': return Printf("%d", m / 16) + Printf("%d", 255);
    default: return word;
  }
}

std::string MinText(const AddressTypeEntry& e) {
  const int m = e.record.minimum;
  if (IsWord(e)) {
    switch (FormatLetter(e)) {
      case 'K': return Printf("%03d%02d", 0, 0);
      case 'T': return Printf("%03d%03d", 1, 1);
      default: return InRadix(FormatLetter(e), m);
    }
  }
  switch (BitLetter(e)) {
    // The appended zeros are the lowest bit number, so minimum 5 gives "500", while 0 is shown as
    // a single "0".
    case 'D': return m == 0 ? "0" : Printf("%d00", m);
    case 'H': return m == 0 ? "0" : Printf("%x0", m);
    case 'O': return m == 0 ? "0" : Printf("%o0", m);
    case 'N':
    case 'R': return Printf("%d", m);
    // The lowest bit is the negated offset: minimum 1 with offset -2 gives "00102".
    case 'P': return Printf("%03d%02d", m, -e.record.offset);
    default: return {};
  }
}

}  // namespace hmi::adlon
