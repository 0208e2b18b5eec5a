/*
 * Routes ready-made bytes to the panel link by settings read at each call.
 */
#include "emulator/comm/rawframe.h"

#include "emulator/comm/linkparameters.h"
#include "emulator/comm/panellink.h"
#include "emulator/kernel/plcconnection.h"

INT SendRawFrame(const BYTE* bytes, INT length) {
  CPanelLink* link = PanelLink();
  if (!link || !bytes || length <= 0) return 0;
  const bool client = GetNetworkRole() == linkparam::kRoleClient;
  // The role picks which parameter counts: kPanelNetwork for a client, otherwise kPortInterface.
  const bool socket = (SystemParameterByte(linkparam::kPanelNetwork) == 1 && client) ||
                      (SystemParameterByte(linkparam::kPortInterface) == linkparam::kEthernetPort && !client);
  if (socket && link->IsConnected()) link->SendPlcSocket(bytes, length);
  else link->QueueWriteBlock(bytes, DWORD(length));
  // The early exit returns 0 too, so callers cannot tell them apart.
  return 0;
}
