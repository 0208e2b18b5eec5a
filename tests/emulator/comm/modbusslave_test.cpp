// The Modbus RTU slave: a libmodbus RTU master on the far end of a
// pseudo-terminal reads and writes the panel's local bits and words through
// the real port, and frames fed straight to the module for the cases a
// conforming master never sends.
#include <gtest/gtest.h>

#include <modbus/modbus.h>

#include <cerrno>

#include "emulator/comm/framechecks.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/panelmemory.h"
#include "tests/emulator/comm/modulefixture.h"

namespace sp = hmi::sysparam;

namespace {

class ModbusSlaveTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Parameters({{sp::kPlcType, 54}, {sp::kPlcStation, 1}});
    LocalMemoryReset();
    DriverCommInit();
  }
  void TearDown() override {
    if (master_) {
      modbus_set_socket(master_, -1);
      modbus_free(master_);
    }
    ModuleTest::TearDown();
  }
  // The port on a pseudo-terminal with the module's tick in the kernel
  // thread's 1 ms step, and a libmodbus master on the far end.
  modbus_t* Master(int station) {
    pty_.AttachAsCom(3);
    KernelThreadSteps steps = IdleSteps();
    steps.pfnTick1ms = [] { CommTick(); };
    TestPanelLink& p = MakePort(kLinkModeDirect, steps);
    p.SetPortNumber(3);
    // The module's tick reads it in the kernel thread from its start.
    KernelRunning = 1;
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
    SetPanelLink(&p);
    master_ = modbus_new_rtu("/dev/null", 9600, 'E', 8, 1);
    modbus_set_socket(master_, pty_.MasterFd());
    modbus_set_slave(master_, station);
    modbus_set_response_timeout(master_, 2, 0);
    return master_;
  }
  // A frame handed straight to the module; what it wrote back.
  std::string Ask(const std::string& frame) {
    g_stLinkState.nTransmitLength = 0;
    ModbusSlaveReceive(reinterpret_cast<const BYTE*>(frame.data()), INT(frame.size()));
    return Sent();
  }
  modbus_t* master_ = nullptr;
};

}  // namespace

TEST_F(ModbusSlaveTest, AnswersThePartsExampleAndItsEdges) {
  *LocalWordAddress(0) = 0x1234;
  *LocalWordAddress(1) = 0xABCD;
  EXPECT_EQ(Ask(Bytes({1, 3, 0, 0, 0, 2, 0xC4, 0x0B})), Hex(Sealed(Bytes({1, 3, 4, 0x12, 0x34, 0xAB, 0xCD}))));
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(QueryPortMode(), 2);

  // Another station's request and its 9-byte answer pass unanswered.
  EXPECT_EQ(Ask(Sealed(Bytes({2, 3, 0, 0, 0, 2}))), "");
  EXPECT_EQ(Ask(Sealed(Bytes({2, 3, 4, 1, 2, 3, 4}))), "");
  EXPECT_EQ(Ask(Sealed(Bytes({1, 3, 0, 1, 0, 1}))), Hex(Sealed(Bytes({1, 3, 2, 0xAB, 0xCD}))));

  // A frame cut off is abandoned after 100 ms of silence.
  EXPECT_EQ(Ask(Bytes({1, 3, 0})), "");
  for (int ms = 0; ms < 100; ++ms) ModbusSlaveTick();
  EXPECT_EQ(Ask(Sealed(Bytes({1, 3, 0, 0, 0, 1}))), Hex(Sealed(Bytes({1, 3, 2, 0x12, 0x34}))));

  // Bits from a start on a 16-bit boundary and from any other start agree.
  for (INT bit : {16, 18, 23, 31}) LocalSetBit(bit, 1);
  EXPECT_EQ(Ask(Sealed(Bytes({1, 1, 0, 16, 0, 16}))), Hex(Sealed(Bytes({1, 1, 2, 0x85, 0x80}))));
  EXPECT_EQ(Ask(Sealed(Bytes({1, 2, 0, 18, 0, 6}))), Hex(Sealed(Bytes({1, 2, 1, 0x21}))));

  // Refusals: Modbus exceptions.
  struct Case {
    std::string request;
    BYTE code;
  };
  const Case refusals[] = {
      {Sealed(Bytes({1, 3, 0x27, 0x0F, 0, 2})), 2},         // words 9999 and 10000
      {Sealed(Bytes({1, 3, 0, 0, 0, 126})), 3},             // above 125 registers
      {Sealed(Bytes({1, 3, 0, 0, 0, 0})), 3},
      {Sealed(Bytes({1, 1, 0x27, 0x10, 0, 32})), 2},        // bits beyond the area
      {Sealed(Bytes({1, 5, 0, 3, 0x12, 0x34})), 3},         // a coil value other than FF00/0000
      {Sealed(Bytes({1, 0x10, 0, 0, 0, 2, 2, 0, 1, 0, 2})), 3},   // byte count not 2q
      {Sealed(Bytes({1, 0x10, 0x27, 0x0F, 0, 2, 4, 0, 1, 0, 2})), 2},
  };
  for (const Case& c : refusals)
    EXPECT_EQ(Ask(c.request), Hex(Sealed(Bytes({1, BYTE(c.request[1]) | 0x80, c.code})))) << Hex(c.request);
  // A function the panel does not serve: refused once the line is quiet.
  EXPECT_EQ(Ask(Sealed(Bytes({1, 6, 0, 1, 0, 5}))), "");
  for (int ms = 0; ms < 100; ++ms) ModbusSlaveTick();
  EXPECT_EQ(Sent(), Hex(Sealed(Bytes({1, 0x86, 1}))));
  // A bad CRC is dropped.
  std::string bad = Sealed(Bytes({1, 3, 0, 0, 0, 1}));
  bad.back() ^= 1;
  EXPECT_EQ(Ask(bad), "");
  // A function-16 frame longer than any Modbus frame is capped, not stored beyond.
  std::string huge = Bytes({1, 0x10, 0, 0, 0x7F, 0xFF, 0xFE});
  huge += std::string(600, '\x55');
  EXPECT_EQ(Ask(huge), "");
  for (int ms = 0; ms < 100; ++ms) ModbusSlaveTick();
  EXPECT_EQ(Ask(Sealed(Bytes({1, 3, 0, 0, 0, 1}))), Hex(Sealed(Bytes({1, 3, 2, 0x12, 0x34}))));
}

TEST_F(ModbusSlaveTest, LibmodbusMasterReadsAndWritesLocalMemory) {
  modbus_t* m = Master(1);
  {
    std::lock_guard lock(port->KernelLock());
    *LocalWordAddress(10) = 1000;
    *LocalWordAddress(11) = 0xFFFF;
    LocalSetBit(35, 1);
    LocalSetBit(40, 1);
  }
  uint16_t words[2] = {};
  ASSERT_EQ(modbus_read_registers(m, 10, 2, words), 2) << modbus_strerror(errno);
  EXPECT_EQ(words[0], 1000);
  EXPECT_EQ(words[1], 0xFFFF);
  ASSERT_EQ(modbus_read_input_registers(m, 11, 1, words), 1);
  EXPECT_EQ(words[0], 0xFFFF);
  uint8_t bits[10] = {};
  ASSERT_EQ(modbus_read_bits(m, 32, 10, bits), 10);
  EXPECT_EQ(bits[3], 1);
  EXPECT_EQ(bits[8], 1);
  EXPECT_EQ(bits[0], 0);
  ASSERT_EQ(modbus_read_input_bits(m, 35, 6, bits), 6);
  EXPECT_EQ(bits[0], 1);
  EXPECT_EQ(bits[5], 1);

  const uint16_t values[3] = {7, 8, 9};
  ASSERT_EQ(modbus_write_registers(m, 100, 3, values), 3);
  ASSERT_EQ(modbus_write_bit(m, 77, 1), 1);
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(*LocalWordAddress(100), 7);
    EXPECT_EQ(*LocalWordAddress(102), 9);
    EXPECT_EQ(LocalGetBit(77), 1);
  }
  ASSERT_EQ(modbus_write_bit(m, 77, 0), 1);
  {
    std::lock_guard lock(port->KernelLock());
    EXPECT_EQ(LocalGetBit(77), 0);
  }
  // Exceptions reach the master as such.
  EXPECT_EQ(modbus_read_registers(m, 9999, 2, words), -1);
  EXPECT_EQ(errno, EMBXILADD);
  EXPECT_EQ(modbus_write_register(m, 1, 5), -1);   // function 6 is not served
  EXPECT_EQ(errno, EMBXILFUN);
  // A request for another station is not answered, nor is its answer taken
  // for a request.
  ASSERT_TRUE(pty_.Write(Sealed(Bytes({2, 3, 0, 10, 0, 2})) + Sealed(Bytes({2, 3, 4, 0, 1, 0, 2}))));
  ASSERT_EQ(modbus_read_registers(m, 10, 1, words), 1) << modbus_strerror(errno);
  EXPECT_EQ(words[0], 1000);
  std::lock_guard lock(port->KernelLock());
  KernelRunning = 0;
}
