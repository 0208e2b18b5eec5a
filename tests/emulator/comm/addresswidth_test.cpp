// The largest addresses an object file can hold, through every built-in
// protocol module and Kelvo, the auxiliary link's library: each request is refused or goes out with its address cut
// to the width of the frame's field (the same frames as the address within
// that width), and the modules that go on from the address after a reply
// (series of frames, deliveries at the address's place) do so cleanly. An
// address arithmetic that overflows stops these tests in the sanitizer build.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "platform/sys/library.h"
#include "tests/emulator/comm/modulefixture.h"

namespace {

// The address bits that the frames of each module keep: the 16-bit address
// fields (type 23's long words halve the address first, so one bit more) and
// the three-byte ones. Not listed: modules whose frames choose their form by
// the whole value (the DF1 element numbers of types 17, 18 and 45, type 56's
// short and long addresses, type 57's byte address in 3-byte units, type 47's
// decimal text), type 3, which refuses addresses beyond its 16-bit field, and
// type 54, the slave, which sends no request.
const std::map<INT, INT>& KeptBits() {
  static const std::map<INT, INT> bits = [] {
    std::map<INT, INT> m;
    for (INT id : {2, 4, 5, 6, 7, 10, 11, 13, 15, 16, 20, 21, 22, 24, 25, 26, 27, 28, 41, 42, 43, 44, 48, 50, 51, 52,
                   55, 58})
      m[id] = 16;
    m[23] = 17;
    for (INT id : {9, 19, 29, 30, 31, 32, 33, 40, 46, 49, 53, 60}) m[id] = 24;
    return m;
  }();
  return bits;
}

// The largest addresses: what the standard address mode passes of the
// largest value (bits 0-30), the largest of multi-station mode (24 bits), and
// values whose multiples by 2, 4 or 16 overflow 32-bit arithmetic.
std::vector<INT> LargestAddresses() {
  INT standard = 0;
  WORD station = 0;
  DecodePlcAddress(0, INT(0x7FFFFFFF), &standard, &station);
  return {0x00FFFFFF, 0x10000000, 0x40000000, standard};
}

// Request kinds: word reads of 1 and 32 words, a bit-access read, word writes
// of 1 and 2 words, a write of bit 15.
constexpr int kKinds = 6;

// The first answers that take the handshaking modules on to the frame that
// carries the address (ACK, DLE, the job acknowledgement E5, NAK, STX, ENQ).
const BYTE kFirstAnswers[] = {0x06, 0x10, 0xE5, 0x15, 0x02, 0x05};

class AddressWidthTest : public ModuleTest {
 protected:
  void Use(INT plcType) {
    Parameters({{hmi::sysparam::kPlcType, BYTE(plcType)}, {hmi::sysparam::kPlcStation, 1}});
    LinkStateReset();
    PlcCommandQueueReset();
    DriverCommInit();
  }

  PlcRequest Make(int kind, INT deviceType, INT address, WORD link = 0) {
    const BYTE type = BYTE(deviceType);
    PlcRequest r;
    switch (kind) {
      case 0: r = Read(type, address, 1); break;
      case 1: r = Read(type, address, 32); break;
      case 2:
        r = Read(type, address, 2);
        r.bAccess = 0;
        break;
      case 3: r = Write(type, address, 1, words_); break;
      case 4: r = Write(type, address, 2, words_); break;
      default: r = BitWrite(type, address, 15, words_); break;
    }
    r.wLink = link;
    return r;
  }

  // What the module of the PLC type sends for the request, afresh and after
  // each first answer; "refused" when it sends nothing.
  std::string Transcript(INT plcType, const PlcRequest& r) {
    Use(plcType);
    Start(r);
    if (GetLinkState() == LINK_IDLE) return "refused";
    EXPECT_LE(g_stLinkState.nTransmitLength, INT(sizeof g_stLinkState.abTransmitFrame));
    std::string t = Sent();
    for (BYTE answer : kFirstAnswers) {
      Use(plcType);
      Start(r);
      Receive(std::string(1, char(answer)));
      t += " | " + Sent();
    }
    return t;
  }

  // Every device type and request kind at each of the largest addresses, on
  // the link: refused, or sent as at the address cut to `bits` bits (0: only
  // sent, for modules whose frames take the whole value).
  void ExpectCutToField(INT plcType, INT bits, WORD link = 0) {
    for (INT device = 0; device < 200; ++device) {
      for (int kind = 0; kind < kKinds; ++kind) {
        for (INT address : LargestAddresses()) {
          const std::string far = Transcript(plcType, Make(kind, device, address, link));
          if (far == "refused" || bits == 0) continue;
          const INT near = INT(DWORD(address) & ((1u << bits) - 1));
          EXPECT_EQ(far, Transcript(plcType, Make(kind, device, near, link)))
              << "type " << plcType << " link " << link << " device " << device << " kind " << kind << " address "
              << std::hex << address;
        }
      }
    }
  }

  WORD words_[64] = {1, 0x8001, 3, 4};
};

}  // namespace

TEST_F(AddressWidthTest, EveryModuleCutsTheLargestAddressesToItsField) {
  Use(4);
  const std::vector<INT> addresses = LargestAddresses();
  ASSERT_EQ(addresses.back(), 0x7FFFFFFF);
  for (INT id = 0; id < kPlcTypeIds; ++id) {
    const ProtocolModule* m = FindProtocolModule(id);
    if (!m || !m->bBuilt) continue;
    const auto kept = KeptBits().find(id);
    ExpectCutToField(id, kept == KeptBits().end() ? 0 : kept->second);
  }
}

// Kelvo, the auxiliary link's Modbus RTU master, cuts them to its 16-bit
// fields as the built-in modules do: a coil read at 0x10000000 starts at
// coil 0, a coil write at 0x7FFFFFFF, bit 15, names coil 0xFFFF.
TEST_F(AddressWidthTest, KelvoCutsTheLargestAddressesToItsField) {
  SetDriverLibraryNames("Norrel.dll", KELVO_PATH);
  g_stImageTables.wDriverKind = 2;
  BindAuxDriver();
  ASSERT_TRUE(IsAuxDriverBound()) << hmi::sys::LastLibraryError();
  constexpr WORD kAuxiliary = 1;
  ExpectCutToField(4, 16, kAuxiliary);
  EXPECT_EQ(Transcript(4, Make(0, 2, 0x10000000, kAuxiliary)).substr(0, 23), "01 01 00 00 00 10 3D C6");
  EXPECT_EQ(Transcript(4, Make(5, 2, 0x7FFFFFFF, kAuxiliary)).substr(0, 23), "01 05 FF FF FF 00 8C 1E");
}

// Modules that go on from the address after a reply: the series of frames of
// types 49 and 56 and type 57's delivery from the address's place in its
// units. The request completes as the same request at the near address does
// (when it has one: type 56 cuts its series at every 1025th word, which no
// address within 32 bits repeats together with its field).
TEST_F(AddressWidthTest, SeriesAndDeliveriesGoOnFromTheLargestAddresses) {
  struct Case {
    INT plcType;
    BYTE deviceType;
    INT count;
    std::string reply;   // answers every frame of the series
    INT near;            // 0: none
  };
  const Case cases[] = {
      // One word per frame, three frames; the index's page and place fill three bytes.
      {49, 9, 3, Bytes({0x05, 0x36, 0x00, 0x10, 0xB9, 0xFF}), 0x00FFFFFF},
      // The words in frames of 15, cut at the 1024 boundary.
      {56, 9, 20, ":4C50" + std::string(64, '0') + "B3B0;\r\n", 0},
      // Units swapped, the bytes from the address's place: twice the address
      // in 3-byte units, the unit number in three bytes.
      {57, 3, 2, Bytes({0xDA, 0x20, 1, 2, 3, 4, 5, 6, 0x0F, 0xDB}), 0x007FFFFF},
  };
  auto converse = [&](const Case& c, INT address, std::string* frames) {
    Use(c.plcType);
    Start(Read(c.deviceType, address, c.count));
    INT result = 0;
    for (int frame = 0; frame < 8 && result == 0 && GetLinkState() != LINK_IDLE; ++frame) {
      *frames += Sent() + " | ";
      result = Receive(c.reply);
    }
    return result;
  };
  for (const Case& c : cases) {
    std::string far, near;
    EXPECT_EQ(converse(c, 0x7FFFFFFF, &far), 1) << c.plcType;
    EXPECT_TRUE(raised.empty()) << c.plcType;
    const std::vector<WORD> delivered = Words(c.count);
    if (!c.near) continue;
    EXPECT_EQ(converse(c, c.near, &near), 1) << c.plcType;
    EXPECT_EQ(far, near) << c.plcType;
    EXPECT_EQ(delivered, Words(c.count)) << c.plcType;
  }
}
