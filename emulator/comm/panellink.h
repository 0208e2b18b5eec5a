// The port object with the panel's link commands: on-line simulation through
// a real panel tells the panel how to set up its PLC port, announces each PLC
// frame before it is written, and sends printer output and a few control
// commands, all as short panel frames. Each command family builds its frame
// in a buffer of its own (the write queue copies it, so a frame may be built
// again at once).
#pragma once

#include <array>

#include "emulator/comm/commport.h"
#include "formats/panelframe.h"

class CPanelLink : public CCommPort {
 public:
  CPanelLink(CWnd* owner, UINT notifyMessage);
  ~CPanelLink() override;

  // Announcements of a PLC request of n bytes that the caller writes next,
  // each sent on every port interface: the caller picks the two-wire forms
  // (by the port mode, or always). Nothing is sent (and 1 returned) for a
  // panel-network client, an Ethernet PLC (unless a client), or in direct
  // on-line simulation.
  int AnnounceRead(int n);
  int AnnounceWrite(int n);
  int AnnounceReadTwoWire(int n);
  int AnnounceWriteTwoWire(int n);
  // Port interface selection: 5 RS-232, 7 RS-485 4-wire, 6 RS-485 2-wire.
  int SendShortCommand(WORD command);
  int SendPortSetup(BYTE baud, BYTE parity, BYTE dataBits, BYTE stopBits);
  int SendPortSetup12(BYTE baud, BYTE parity, BYTE dataBits, BYTE stopBits);
  int SendPortSetup1A(BYTE baud, BYTE parity, BYTE dataBits, BYTE stopBits);
  int SendPortSetup1D(BYTE x, BYTE baud, BYTE parity, BYTE dataBits, BYTE stopBits);
  int SendCommand0A();
  int SendCommand0B();
  int SendCommand10();
  int SendCommand11();
  int SendCloseCommand();
  // Head 0x19 with n, then the n bytes; nothing in off-line simulation.
  int SendPrinterData(const BYTE* bytes, int n);
  // Reads the panel's information block.
  int SendPanelDeviceQuery();
  // Command 0x01 with n, without any condition; then up to 20 bytes copied.
  int AnnounceCopiedBlock(int n);
  int WriteCopiedBlock(const BYTE* bytes, int n);

  // Set by the modules of PLC types 17 (1) and 27 (2) in their init.
  void SetLineVariant(BYTE variant) { m_lineVariant = variant; }
  BYTE* LineVariantAddress() { return &m_lineVariant; }
  int GetPrinterHeadPosition() const { return m_printerHead; }

 private:
  bool AnnouncementSuppressed() const;
  int Announce(WORD command, int n);
  int SendSetupFrame(WORD command, BYTE baud, BYTE parity, BYTE dataBits, BYTE stopBits, int extra);
  int SendControl(hmi::panel::ShortFrame& buffer, WORD command);

  static constexpr int kPrinterHeads = 50;
  hmi::panel::ShortFrame m_announce{};
  std::array<BYTE, 20> m_setup{};
  hmi::panel::ShortFrame m_control{};
  hmi::panel::ShortFrame m_command10{};
  hmi::panel::ShortFrame m_command11{};
  std::array<BYTE, 20> m_copy{};
  hmi::panel::ShortFrame m_copyAnnounce{};
  std::array<hmi::panel::ShortFrame, kPrinterHeads> m_printerHeads{};
  int m_printerHead = 0;
  BYTE m_lineVariant = 0;
};

// The panel link of the emulator (the one the document made), or null.
CPanelLink* PanelLink();
void SetPanelLink(CPanelLink* link);
