// The routing of every PLC type id to its built-in protocol module: the
// module (or none) of each id with its fixed answers and further routines,
// and every routed module built into this program.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "tests/emulator/comm/modulefixture.h"

namespace {

// The routing table: the module of each type id as the table describes it,
// and the variant of the family that the id selects; ids missing here have
// none.
struct Routed {
  const char* module;
  const char* variant;
};

const std::map<INT, Routed>& RoutedModules() {
  static const std::map<INT, Routed> table = {
      {2, {"Binary frame module with the white header", ""}},
      {3, {"ESC-X block module", ""}},
      {4, {"Modbus RTU master", ""}},
      {5, {"EOT selection module", ""}},
      {6, {"Hex-ASCII module with 8-bit sums", "percent device names"}},
      {7, {"STX two-digit command module", ""}},
      {9, {"Memory-map module", "variant 0"}},
      {10, {"STX hex-address module", "short commands"}},
      {11, {"STX hex-address module", "E commands"}},
      {13, {"Host-link module", ""}},
      {15, {"ENQ command-frame module", "hexadecimal X and Y numbers"}},
      {16, {"STX/DLE telegram module", ""}},
      {17, {"Token-link command module", ""}},
      {18, {"DF1 full-duplex master", ""}},
      {19, {"Variable-frame job module", ""}},
      {20, {"DLE STX frame module with the 0xFE header", ""}},
      {21, {"CR-terminated character module", "ENQ, XOR check"}},
      {22, {"Hex-ASCII module with 8-bit sums", "percent device names, decimal bit address"}},
      {23, {"Modbus ASCII module", ""}},
      {24, {"Served-memory module", ""}},
      {25, {"Served-memory module", "yields to the PLC"}},
      {26, {"Binary CRC-16 module with a two-step exchange", ""}},
      {27, {"CR-terminated character module", "'%', XOR check"}},
      {28, {"CR-terminated character module", "'(', sum"}},
      {29, {"DLE block module", "learns the adapter address"}},
      {30, {"Memory-map module", "variants 1, 0, 3, 4"}},
      {31, {"Memory-map module", "variants 1, 0, 3, 4"}},
      {32, {"Memory-map module", "variants 1, 0, 3, 4"}},
      {33, {"Memory-map module", "variants 1, 0, 3, 4"}},
      {40, {"Hex-ASCII module with 8-bit sums", "STX memory frames"}},
      {41, {"ENQ command-frame module", "octal X and Y numbers, bit commands"}},
      {42, {"STX request and ENQ poll module", ""}},
      {43, {"SOH hex module", ""}},
      {44, {"Host-link module", ""}},
      // Listed as the DF1 module; the module itself is the DF1 word-range module.
      {45, {"DF1 word-range module", ""}},
      {46, {"Binary module with the ESC header", ""}},
      {47, {"Line-text module with M, P and Q commands", ""}},
      {48, {"STX module with hexadecimal byte addresses", ""}},
      {49, {"Chunked binary module with 0xFF-terminated frames", ""}},
      {50, {"Hex-ASCII module with 8-bit sums", "ENQ handshake"}},
      {51, {"Modbus RTU master", ""}},
      {52, {"Hex-ASCII module with 8-bit sums", "ENQ handshake, other bases"}},
      {53, {"EOT-addressed module with ENQ polling and XOR-checked writes", ""}},
      {54, {"Modbus RTU slave", ""}},
      {55, {"ENQ command-frame module", "six-character device numbers"}},
      {56, {"Colon-framed hex module with word checksums", ""}},
      {57, {"Binary module with DA/DB delimiters and 3-byte units", ""}},
      {58, {"Modbus TCP client", ""}},
      {60, {"DLE block module", "fixed adapter address 3"}},
  };
  return table;
}

std::set<INT> Ids(std::initializer_list<INT> ids) { return ids; }

}  // namespace

TEST(RoutingTable, EveryTypeIdFindsItsModuleOrNone) {
  for (INT id = -2; id <= 70; ++id) {
    const auto row = RoutedModules().find(id);
    const ProtocolModule* m = FindProtocolModule(id);
    if (row == RoutedModules().end()) {
      EXPECT_EQ(m, nullptr) << id;
      EXPECT_STREQ(ProtocolModuleName(id), "none") << id;
      continue;
    }
    ASSERT_NE(m, nullptr) << id;
    EXPECT_STREQ(ProtocolModuleName(id), row->second.module) << id << " " << row->second.variant;
  }
  EXPECT_STREQ(ProtocolModuleName(200), "none");
  EXPECT_STREQ(ProtocolModuleName(32767), "none");
}

// The table's fixed answers and further routines, for every module in this build.
TEST(RoutingTable, BuiltModulesHaveTheirRoutines) {
  const std::set<INT> twoWire = Ids({7, 17, 19, 20, 21, 26, 53, 54});
  const std::set<INT> variantPort = Ids({4, 13});
  const std::set<INT> bitWrite = Ids({13, 16, 29, 45, 60});
  const std::set<INT> attach = Ids({3, 16, 29, 42, 60});
  const std::set<INT> notify = Ids({3, 16, 17, 18, 19, 20, 29, 45, 60});
  const std::set<INT> windowNotify = Ids({3, 16, 29, 60});
  const std::set<INT> tick = Ids({47, 54});
  const std::set<INT> timeoutHook = Ids({24, 25});
  const std::set<INT> byteReceiver = Ids({16, 18, 29, 45, 60});
  // Ids whose init is named, and those whose init does nothing (either form will do).
  const std::set<INT> init = Ids({3, 4, 5, 6, 7, 9, 13, 16, 17, 18, 19, 20, 22, 23, 24, 25, 27, 29, 30, 31, 32, 33,
                                  41, 42, 43, 44, 45, 46, 47, 49, 51, 52, 53, 54, 56, 57, 60});
  const std::set<INT> emptyInit = Ids({21, 28, 48});
  for (const auto& [id, name] : RoutedModules()) {
    const ProtocolModule* m = FindProtocolModule(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->nBitWriteMode, bitWrite.count(id) ? 1 : 0) << id;
    if (twoWire.count(id)) {
      ASSERT_NE(m->pfnPortMode, nullptr) << id;
      EXPECT_EQ(m->pfnPortMode(), 2) << id;
    }
    if (!m->bBuilt) continue;
    if (!twoWire.count(id)) EXPECT_EQ(m->pfnPortMode, variantPort.count(id) ? VariantPortMode : nullptr) << id;
    EXPECT_TRUE(m->pfnSend) << id;
    EXPECT_TRUE(m->pfnReceive || (m->pfnReceiveByte && m->pfnParseFrame)) << id;
    EXPECT_EQ(m->pfnReceiveByte != nullptr, byteReceiver.count(id) == 1) << id;
    // The telegram families hand the bytes of their pseudo-requests to the frame handler directly.
    if (m->pfnReceiveByte) EXPECT_EQ(m->nByteReceiverBelow, id == 18 || id == 45 ? 256 : 200) << id;
    if (!emptyInit.count(id)) EXPECT_EQ(m->pfnInit != nullptr, init.count(id) == 1) << id;
    EXPECT_EQ(m->pfnAttach != nullptr, attach.count(id) == 1) << id;
    EXPECT_EQ(m->pfnNotify != nullptr, notify.count(id) == 1) << id;
    EXPECT_EQ(m->pfnWindowNotify != nullptr, windowNotify.count(id) == 1) << id;
    EXPECT_EQ(m->pfnTick != nullptr, tick.count(id) == 1) << id;
    EXPECT_EQ(m->pfnTimeoutHook != nullptr, timeoutHook.count(id) == 1) << id;
  }
}

namespace {

class RoutingInitTest : public ModuleTest {};

}  // namespace

// What the inits leave behind: the project's type id folded into its
// family's base, and byte-wise receive for the modules that take one byte
// at a time.
TEST_F(RoutingInitTest, InitsRewriteTypeIdsAndChooseByteWiseReceive) {
  const std::map<INT, INT> rewritten = {{51, 4}, {44, 13}, {30, 9}, {31, 9}, {32, 9}, {33, 9}};
  const std::set<INT> byteWise = {16, 18, 24, 25, 29, 45, 46, 47, 60};
  for (const auto& [id, row] : RoutedModules()) {
    if (!FindProtocolModule(id)->bBuilt) continue;
    Parameters({{hmi::sysparam::kPlcType, BYTE(id)}, {hmi::sysparam::kPlcStation, 1}});
    LinkStateReset();
    PlcCommandQueueReset();
    g_nByteWiseReceive = 0;
    DriverCommInit();
    const auto to = rewritten.find(id);
    EXPECT_EQ(SystemParameterWord(hmi::sysparam::kPlcType), to == rewritten.end() ? id : to->second) << id;
    EXPECT_EQ(g_nByteWiseReceive, byteWise.count(id) ? 1 : 0) << id;
  }
}

TEST(RoutingTable, EveryRoutedModuleIsBuilt) {
  std::vector<INT> unbuilt;
  for (const auto& [id, name] : RoutedModules())
    if (const ProtocolModule* m = FindProtocolModule(id); m && !m->bBuilt) unbuilt.push_back(id);
  EXPECT_TRUE(unbuilt.empty()) << "routed ids whose module is not built: " << ::testing::PrintToString(unbuilt);
}

// A write that a module refuses without sending ends there: its window's
// outstanding count comes back (so the window may change or close again) and
// the module's own message stands. Every module, for a device type none
// serves, and the refusals the modules name.
TEST_F(RoutingInitTest, ARefusedWriteGivesItsWindowCountBack) {
  WORD words[130] = {};
  auto windowWrite = [&](BYTE deviceType, INT count) {
    PlcRequest r = Write(deviceType, 0, count, words);
    r.nWindow = 7;
    return r;
  };
  for (const auto& [id, row] : RoutedModules()) {
    if (!FindProtocolModule(id)->bBuilt) continue;
    Parameters({{hmi::sysparam::kPlcType, BYTE(id)}, {hmi::sysparam::kPlcStation, 1}});
    LinkStateReset();
    PlcCommandQueueReset();
    DriverCommInit();
    requestsDown.clear();
    Start(windowWrite(199, 1));
    // Sent or refused, never neither: an idle link has given the count back.
    EXPECT_EQ(requestsDown.size(), GetLinkState() == LINK_IDLE ? 1u : 0u) << id;
  }
  struct Case {
    INT plcType;
    PlcRequest request;
    std::vector<std::pair<INT, INT>> raised;
  };
  const Case cases[] = {
      {43, windowWrite(1, 1), {{10035, 0}}},   // SOH hex: device types 1, 2, 4 and 5 take no write
      {43, windowWrite(5, 1), {{10035, 0}}},
      {23, windowWrite(12, 3), {}},            // Modbus ASCII: 32-bit values go in whole pairs
      {58, windowWrite(12, 3), {{10035, 0}}},  // Modbus TCP: the same, with its message
      {4, windowWrite(11, 124), {}},           // Modbus RTU: more registers than a byte count holds
  };
  for (const Case& c : cases) {
    Parameters({{hmi::sysparam::kPlcType, BYTE(c.plcType)}, {hmi::sysparam::kPlcStation, 1}});
    LinkStateReset();
    DriverCommInit();
    requestsDown.clear();
    Start(c.request);
    const std::string where = std::to_string(c.plcType) + "/" + std::to_string(c.request.bDeviceType);
    EXPECT_EQ(g_stLinkState.nTransmitLength, 0) << where;
    EXPECT_EQ(GetLinkState(), LINK_IDLE) << where;
    EXPECT_EQ(requestsDown, std::vector<INT>{7}) << where;
    EXPECT_EQ(raised, c.raised) << where;
  }
}
