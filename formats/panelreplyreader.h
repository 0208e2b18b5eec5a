// Collects a panel's reply to one frame from the serial bytes as they arrive,
// in any split. A read acknowledge is complete once its count data bytes and
// their sum are in; the sum is checked here. Bytes that start no reply are
// skipped, so the buffer never holds more than one read reply. While no reply
// is awaited, only a wrong password's reply counts: it may come at any time.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "formats/panelframe.h"
#include "platform/base/types.h"

namespace hmi::panel {

enum class ReplyKind {
  Pending,      // nothing decided yet
  Ack,          // done; a read's data is in Data()
  SumError,     // the panel found a sum error
  Failed,       // the operation failed
  BadPassword,  // wrong upload password
  BadReadSum,   // a read reply whose sum does not match its data
};

class PanelReplyReader {
 public:
  // The reply to await next: readCount data bytes after the acknowledge
  // (1 to 256), or 0 for a frame answered by the acknowledge alone. FALSE for
  // a count no read request can carry.
  BOOL Expect(WORD readCount);
  // No frame awaits its reply (the last one is in, the next has not left):
  // every byte is taken, and only kReplyBadPassword is reported; an
  // acknowledge or any other code answers nothing sent and is skipped.
  void ExpectNothing();

  // Takes received bytes; consumed tells how many belong to this reply (the
  // rest belong to whatever follows). Once the result is not Pending, further
  // calls return it again and consume nothing until the next Expect.
  ReplyKind Feed(std::span<const BYTE> bytes, size_t* consumed = nullptr);

  ReplyKind Result() const { return m_result; }
  std::span<const BYTE> Data() const { return std::span(m_data).first(m_result == ReplyKind::Ack ? m_readCount : 0); }

 private:
  WORD m_readCount = 0;
  BOOL m_awaiting = TRUE;  // FALSE after ExpectNothing
  BOOL m_acked = FALSE;
  size_t m_received = 0;  // data and sum bytes after the acknowledge
  ReplyKind m_result = ReplyKind::Pending;
  std::array<BYTE, kMaxTransfer + 1> m_data{};
};

}  // namespace hmi::panel
