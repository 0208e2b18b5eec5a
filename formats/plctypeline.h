// One line of the PLC type file read as a block's header line: the quoted
// fields id, name, driver file and simulator program, each pair of double
// quotes enclosing one field and text outside quotes ignored; or as one
// address-type row of a block. The emulator, the launcher and the address
// viewer walk the file's lines with this class.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace hmi::plctype {

// What the row tokenizer takes from one address-type row.
struct PlcAddressRow {
  static constexpr std::size_t kNameSize = 28;  // 27 characters and the zero
  BYTE typeId = 0;    // field 2, low 8 bits
  BYTE kind = 0;      // field 0: "B" 0 (bit), "W" 1 (word); other letters leave it
  char name[kNameSize] = {};
  char format[2] = {};    // field 3, first two characters
  char bitLetter[2] = {};  // field 6, first two characters (data size of a word type)
  int maximum = 0;        // field 4
  int minimum = 0;        // field 5
  int offset = 0;         // field 7, 0 when absent
  int wordOffset = 0;     // field 8, 0 when absent
};

// ParseAddressRow's results.
inline constexpr int kLastRow = 1;  // the line holds ';': the block's last row
inline constexpr int kMoreRows = 3;

class CPlcTypeLine {
 public:
  // What a header line without the field reads as.
  static constexpr std::string_view kDefaultName = "error";
  static constexpr std::string_view kDefaultDriver = "dddddd";
  static constexpr std::string_view kDefaultSimulator = "ssssss";
  // A name or driver of this text marks a block that is not to be used.
  static constexpr std::string_view kUnusedField = "error";

  CPlcTypeLine() = default;
  explicit CPlcTypeLine(std::string_view line) : m_line(line) {}
  void SetLine(std::string_view line) { m_line.assign(line); }
  const std::string& GetLine() const { return m_line; }

  // Splits the line as a header line: the first quoted field is the id text,
  // the second the name, the third the driver, the fourth the simulator; the
  // walk ends after the fifth. Missing fields keep their defaults, and a line
  // without any field has no id. A quote left open at the end of the line
  // encloses no field. Always returns 1.
  int ParseHeader();

  // Splits the line as an address-type row into record (its name area and
  // offsets cleared first; fields missing from the line leave the rest as
  // they were). typeId gets field 2; nameBuffer (nameSize bytes, may be
  // null) gets the name zero-terminated, cut to fit. Returns kLastRow when
  // the line holds ';' anywhere, inside quotes too, else kMoreRows.
  int ParseAddressRow(int& typeId, char* nameBuffer, std::size_t nameSize, PlcAddressRow& record) const;

  // The id text as a number when it begins with a digit (digits up to the
  // first other character, saturating), else -1.
  int GetTypeId() const;
  const std::string& GetIdText() const { return m_idText; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetDriver() const { return m_driver; }
  const std::string& GetSimulator() const { return m_simulator; }
  // Start and end (the closing quote's position) of the last field found.
  std::size_t GetFieldStart() const { return m_fieldStart; }
  std::size_t GetFieldEnd() const { return m_fieldEnd; }

 private:
  std::string m_line;
  std::size_t m_fieldStart = 0;
  std::size_t m_fieldEnd = 0;
  std::string m_idText;
  std::string m_name{kDefaultName};
  std::string m_driver{kDefaultDriver};
  std::string m_simulator{kDefaultSimulator};
};

}  // namespace hmi::plctype
