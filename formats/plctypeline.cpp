/*
 * Splits one line of quoted text as a block header or as an address-type row. ParseHeader fills
 * the members, and GetTypeId reads the id text it stored, so a new line needs ParseHeader again
 * before the header getters fit it. ParseAddressRow writes only to its caller's arguments and
 * leaves earlier header results alone.
 */
#include "formats/plctypeline.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "formats/plctypefile.h"

namespace hmi::plctype {

int CPlcTypeLine::ParseHeader() {
  m_idText.clear();
  m_name.assign(kDefaultName);
  m_driver.assign(kDefaultDriver);
  m_simulator.assign(kDefaultSimulator);
  int field = 0;
  std::size_t pos = 0;
  while (field < 5) {
    std::size_t open = m_line.find(kQuote, pos);
    if (open == std::string::npos) break;
    std::size_t close = m_line.find(kQuote, open + 1);
    if (close == std::string::npos) break;
    m_fieldStart = open + 1;
    m_fieldEnd = close;
    std::string text = m_line.substr(open + 1, close - open - 1);
    switch (++field) {
      case kHeaderId: m_idText = std::move(text); break;
      case kHeaderName: m_name = std::move(text); break;
      case kHeaderDriver: m_driver = std::move(text); break;
      case kHeaderSimulator: m_simulator = std::move(text); break;
      // The fifth field's text is dropped, but its bounds stay in m_fieldStart and m_fieldEnd.
      default: break;
    }
    pos = close + 1;
  }
  return 1;
}

namespace {

// atoi of a collected field: leading blanks, a sign, the digits up to the
// first other character; saturating instead of overflowing.
int RowNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {
      // The magnitude of INT_MIN is one above INT_MAX, so it stays in a long long until the return
      // negates it: "-3000000000" gives -2147483648.
      value = negative ? -(long long)INT_MIN : INT_MAX;
      break;
    }
  }
  return int(negative ? -value : value);
}

void KeepTwo(const std::string& text, char (&out)[2]) {
  out[0] = text.size() > 0 ? text[0] : '\0';
  out[1] = text.size() > 1 ? text[1] : '\0';
}

}  // namespace

int CPlcTypeLine::ParseAddressRow(int& typeId, char* nameBuffer, std::size_t nameSize,
                                  PlcAddressRow& record) const {
  std::fill(std::begin(record.name), std::end(record.name), '\0');
  record.offset = 0;
  record.wordOffset = 0;
  if (nameBuffer && nameSize > 0) nameBuffer[0] = '\0';
  bool last = false;
  bool inside = false;
  int field = 0;
  std::string text;
  for (char c : m_line) {
    // Tested before the quotes, so a ';' never enters a field's text; the walk goes on to read
    // what follows it.
    if (c == kBlockEnd) {
      last = true;
      continue;
    }
    if (c == kQuote) {
      if (!inside) {
        inside = true;
        text.clear();
        continue;
      }
      inside = false;
      switch (field) {
        case 1: {
          // The name area was zeroed above, so stopping at 27 characters leaves the terminating
          // zero in place.
          std::size_t n = std::min(text.size(), PlcAddressRow::kNameSize - 1);
          text.copy(record.name, n);
          if (nameBuffer && nameSize > 0) {
            std::size_t m = std::min(text.size(), nameSize - 1);
            text.copy(nameBuffer, m);
            nameBuffer[m] = '\0';
          }
          break;
        }
        case 2:
          typeId = RowNumber(text);
          // The caller's typeId keeps the whole number: for "300" it gets 300 while the record
          // gets 44.
          record.typeId = BYTE(typeId);
          break;
        case 3: KeepTwo(text, record.format); break;
        case 4: record.maximum = RowNumber(text); break;
        case 5: record.minimum = RowNumber(text); break;
        case 6: KeepTwo(text, record.bitLetter); break;
        case 7: record.offset = RowNumber(text); break;
        case 8: record.wordOffset = RowNumber(text); break;
        default: break;
      }
      ++field;
      continue;
    }
    if (!inside || field > 8) continue;
    // The kind is set as its letters pass, without waiting for the closing quote; only capitals
    // count and the last one wins, so "BW" gives 1.
    if (field == 0) {
      if (c == 'B') record.kind = 0;
      else if (c == 'W') record.kind = 1;
    } else if (text.size() < 64) {
      // Characters past 64 are dropped, but the closing quote still counts, so an overlong field
      // does not shift the later ones.
      text.push_back(c);
    }
  }
  return last ? kLastRow : kMoreRows;
}

int CPlcTypeLine::GetTypeId() const {
  // Stricter than RowNumber, with no blanks or sign allowed: "12A" gives 12, " 12" gives -1.
  if (m_idText.empty() || m_idText[0] < '0' || m_idText[0] > '9') return -1;
  long long value = 0;
  for (char c : m_idText) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return int(value);
}

}  // namespace hmi::plctype
