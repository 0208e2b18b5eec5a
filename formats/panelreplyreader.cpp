/*
 * Turns serial bytes into one ReplyKind with a small state machine. Expect or ExpectNothing resets
 * the state; Feed then looks for a reply code and, after a read's acknowledge, switches to
 * gathering data. Progress is kept in the members, so a reply may be spread over several Feed
 * calls, and a decided result stops the loop until the next reset.
 */
#include "formats/panelreplyreader.h"

#include <algorithm>

namespace hmi::panel {

BOOL PanelReplyReader::Expect(WORD readCount) {
  if (readCount > kMaxTransfer) return FALSE;
  m_readCount = readCount;
  m_awaiting = TRUE;
  m_acked = FALSE;
  m_received = 0;
  m_result = ReplyKind::Pending;
  return TRUE;
}

void PanelReplyReader::ExpectNothing() {
  Expect(0);
  m_awaiting = FALSE;
}

ReplyKind PanelReplyReader::Feed(std::span<const BYTE> bytes, size_t* consumed) {
  size_t used = 0;
  while (m_result == ReplyKind::Pending && used < bytes.size()) {
    if (m_acked) {
      // The extra one is the sum byte: with a read count of 4 and 3 bytes in, 2 are still wanted.
      // Bytes here are data even when they equal a reply code.
      const size_t want = m_readCount + 1 - m_received;
      const size_t take = std::min(want, bytes.size() - used);
      std::copy_n(bytes.begin() + used, take, m_data.begin() + m_received);
      used += take;
      m_received += take;
      if (m_received == size_t(m_readCount) + 1) {
        const BYTE sum = Sum8(std::span(m_data).first(m_readCount));
        m_result = sum == m_data[m_readCount] ? ReplyKind::Ack : ReplyKind::BadReadSum;
      }
      continue;
    }
    const BYTE code = bytes[used++];
    if (!m_awaiting) {
      if (code == kReplyBadPassword) m_result = ReplyKind::BadPassword;
      continue;
    }
    switch (code) {
      case kReplyAck:
        m_acked = TRUE;
        if (m_readCount == 0) m_result = ReplyKind::Ack;
        break;
      case kReplySumError: m_result = ReplyKind::SumError; break;
      case kReplyFailed: m_result = ReplyKind::Failed; break;
      case kReplyBadPassword: m_result = ReplyKind::BadPassword; break;
      default: break;  // starts no reply
    }
  }
  if (consumed) *consumed = used;
  return m_result;
}

}  // namespace hmi::panel
