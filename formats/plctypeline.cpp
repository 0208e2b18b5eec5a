#include "formats/plctypeline.h"

#include <climits>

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
      default: break;
    }
    pos = close + 1;
  }
  return 1;
}

int CPlcTypeLine::GetTypeId() const {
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
