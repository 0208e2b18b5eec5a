// The Search dialog's address range texts as a user types them, over any
// device type row: the first eight bytes give the row (kind, word format and
// bit letter, address offset) and the multi-station switch, the rest is the
// "from" and the "to" text split at the first line feed. A range read is
// never reversed, and the same texts give the same range again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "emulator/shell/searchrange.h"
#include "platform/base/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  hmi::plctype::PlcAddressRow row;
  row.kind = data[0] % 3;
  row.format[0] = char(data[1]);
  row.bitLetter[0] = char(data[2]);
  row.offset = int(hmi::GetLE32(data + 3));
  const bool multiStation = data[7] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 8, size - 8);
  const std::size_t split = text.find('\n');
  const std::string_view from = text.substr(0, split);
  const std::string_view to = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  hmi::shell::SearchRange range, again;
  const bool read = hmi::shell::ParseSearchRange(from, to, row, multiStation, 1, range);
  if (read != hmi::shell::ParseSearchRange(from, to, row, multiStation, 1, again)) std::abort();
  if (!read) return 0;
  if (range.from > range.to || range.from != again.from || range.to != again.to || range.station != again.station)
    std::abort();
  return 0;
}
