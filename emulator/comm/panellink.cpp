/*
 * Builds the panel's link commands in member buffers and queues them for writing. The public
 * methods mostly just choose a command; private helpers fill in the head and any payload and then
 * call QueueWriteBlock, so frames leave in call order. Announcements pass a filter on network
 * role, port mode and link mode, and printer output is skipped off-line, while the other commands
 * go out unconditionally. Every send returns 1 even when nothing was queued, so callers cannot
 * read the result as proof of sending.
 */
#include "emulator/comm/panellink.h"

#include <algorithm>
#include <cstring>

#include "emulator/comm/linkparameters.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;
namespace pf = hmi::panel;

namespace {
CPanelLink* s_pPanelLink = nullptr;
}  // namespace

CPanelLink* PanelLink() { return s_pPanelLink; }
void SetPanelLink(CPanelLink* link) { s_pPanelLink = link; }

CPanelLink::CPanelLink(CWnd* owner, UINT notifyMessage) : CCommPort(owner, notifyMessage) {
  // The first link built becomes the shared one; a later one takes over only through SetPanelLink.
  if (!s_pPanelLink) s_pPanelLink = this;
}

CPanelLink::~CPanelLink() {
  // Destroying a link that is not the registered one must leave the pointer to the other intact.
  if (s_pPanelLink == this) s_pPanelLink = nullptr;
}

// The role matters in opposite ways: a client is silenced when the panel network byte is 1, yet on
// an Ethernet port it is the non-clients that are silenced. A client with that byte at 0 and an
// Ethernet port therefore still announces, unless the link mode is direct.
bool CPanelLink::AnnouncementSuppressed() const {
  const BYTE role = linkparam::NetworkRole();
  return (SystemParameterByte(sp::kPanelNetwork) == 1 && role == linkparam::kRoleClient) ||
         (SystemParameterByte(sp::kPortMode) == linkparam::kEthernetPort && role != linkparam::kRoleClient) ||
         GetLinkMode() == kLinkModeDirect;
}

int CPanelLink::Announce(WORD command, int n) {
  if (AnnouncementSuppressed()) return 1;
  pf::PutHead(m_announce.data(), command, WORD(n));
  QueueWriteBlock(m_announce.data(), DWORD(m_announce.size()));
  return 1;
}

// Which of the two forms goes out is the caller's choice (a module picks the
// two-wire form by the port mode, or always): each is sent in every port mode.
int CPanelLink::AnnounceRead(int n) { return Announce(pf::kCmdAnnounceRead, n); }
int CPanelLink::AnnounceWrite(int n) { return Announce(pf::kCmdAnnounceWrite, n); }
int CPanelLink::AnnounceReadTwoWire(int n) { return Announce(pf::kCmdAnnounceReadTwoWire, n); }
int CPanelLink::AnnounceWriteTwoWire(int n) { return Announce(pf::kCmdAnnounceWriteTwoWire, n); }

// Skips the announcement filter although it shares that buffer.
int CPanelLink::SendShortCommand(WORD command) {
  pf::PutHead(m_announce.data(), command, 0);
  QueueWriteBlock(m_announce.data(), DWORD(m_announce.size()));
  return 1;
}

int CPanelLink::SendSetupFrame(WORD command, BYTE baud, BYTE parity, BYTE dataBits, BYTE stopBits, int extra) {
  BYTE* f = m_setup.data();
  // The device query uses the same buffer, so its old bytes are cleared first.
  std::fill(m_setup.begin(), m_setup.end(), 0);
  // The length must match the bytes appended below: 4 for the plain form, 4 + 5 + 1 = 10 for forms
  // 12 and 1A, 4 + 5 + 3 = 12 for 1D.
  WORD length = pf::kPortSetupLength;
  if (command == pf::kCmdPortSetup12 || command == pf::kCmdPortSetup1A) length = pf::kPortSetup12Length;
  if (command == pf::kCmdPortSetup1D) length = pf::kPortSetup1DLength;
  pf::PutHead(f, command, length);
  BYTE* p = f + pf::kHeadSize;
  *p++ = baud;
  *p++ = command == pf::kCmdPortSetup ? BYTE(parity | (m_lineVariant * 4)) : parity;
  *p++ = dataBits;
  *p++ = stopBits;
  if (command != pf::kCmdPortSetup) {
    // Read at each call, so a changed system parameter takes effect with the next setup frame.
    for (DWORD offset : {sp::kPanelStation, sp::kPlcStation, DWORD(71), DWORD(72), DWORD(73)})
      *p++ = SystemParameterByte(offset);
    if (command == pf::kCmdPortSetup12) *p++ = 1;
    else if (command == pf::kCmdPortSetup1A) *p++ = 0;
    else {
      *p++ = 0;
      *p++ = BYTE(extra);
      *p++ = 0;
    }
  }
  QueueWriteBlock(f, DWORD(pf::kHeadSize + length));
  return 1;
}

int CPanelLink::SendPortSetup(BYTE b, BYTE p, BYTE d, BYTE s) { return SendSetupFrame(pf::kCmdPortSetup, b, p, d, s, 0); }
int CPanelLink::SendPortSetup12(BYTE b, BYTE p, BYTE d, BYTE s) { return SendSetupFrame(pf::kCmdPortSetup12, b, p, d, s, 0); }
int CPanelLink::SendPortSetup1A(BYTE b, BYTE p, BYTE d, BYTE s) { return SendSetupFrame(pf::kCmdPortSetup1A, b, p, d, s, 0); }
// x comes first here but travels near the end of the frame, between two zero bytes.
int CPanelLink::SendPortSetup1D(BYTE x, BYTE b, BYTE p, BYTE d, BYTE s) {
  return SendSetupFrame(pf::kCmdPortSetup1D, b, p, d, s, x);
}

int CPanelLink::SendControl(pf::ShortFrame& buffer, WORD command) {
  pf::PutHead(buffer.data(), command, 0);
  QueueWriteBlock(buffer.data(), DWORD(buffer.size()));
  return 1;
}

int CPanelLink::SendCommand0A() { return SendControl(m_control, pf::kCmd0A); }
int CPanelLink::SendCommand0B() { return SendControl(m_control, pf::kCmd0B); }
int CPanelLink::SendCommand10() { return SendControl(m_command10, pf::kCmd10); }
int CPanelLink::SendCommand11() { return SendControl(m_command11, pf::kCmd11); }
int CPanelLink::SendCloseCommand() { return SendControl(m_control, pf::kCmdClose); }

int CPanelLink::SendPrinterData(const BYTE* bytes, int n) {
  if (IsOffline()) return 1;
  pf::ShortFrame& head = m_printerHeads[size_t(m_printerHead)];
  pf::PutHead(head.data(), pf::kCmdPrinterData, WORD(n));
  QueueWriteBlock(head.data(), DWORD(head.size()));
  // Each head gets its own buffer in a ring of 50; after index 49 the next is 0.
  m_printerHead = (m_printerHead + 1) % kPrinterHeads;
  if (bytes && n > 0) QueueWriteBlock(bytes, DWORD(n));
  return 1;
}

int CPanelLink::SendPanelDeviceQuery() {
  const pf::MemoryRequest frame = pf::BuildInfoBlockRead();
  std::copy(frame.begin(), frame.end(), m_setup.begin());
  QueueWriteBlock(m_setup.data(), DWORD(frame.size()));
  return 1;
}

int CPanelLink::AnnounceCopiedBlock(int n) {
  pf::PutHead(m_copyAnnounce.data(), pf::kCmdAnnounceRead, WORD(n));
  QueueWriteBlock(m_copyAnnounce.data(), DWORD(m_copyAnnounce.size()));
  return 1;
}

int CPanelLink::WriteCopiedBlock(const BYTE* bytes, int n) {
  // The count is held to the buffer size: 25 sends 20 bytes, -3 queues a block of length 0.
  const int count = std::clamp(n, 0, int(m_copy.size()));
  if (count > 0 && bytes) std::memcpy(m_copy.data(), bytes, size_t(count));
  QueueWriteBlock(m_copy.data(), DWORD(count));
  return 1;
}
