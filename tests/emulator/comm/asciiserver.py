# A Modbus ASCII server for the emulator's tests: pymodbus's ASCII framer on
# the serial device named by the first argument. Coils and discrete inputs
# share one block, so a written coil reads back as an input.
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusAsciiFramer

bits = ModbusSequentialDataBlock(0, [0] * 0x2000)
store = ModbusSlaveContext(di=bits, co=bits, hr=ModbusSequentialDataBlock(0, [0] * 0x2000),
                           ir=ModbusSequentialDataBlock(0, [0] * 0x2000), zero_mode=True)
store.setValues(3, 0x1005, [1234, 0xBEEF])
store.setValues(2, 0x0400 + 48, [1, 0, 0, 1])
store.setValues(3, 0x0600 + 4, [111])
store.setValues(3, 0x0E00 + 4, [222])
for coil in (0x0500 + 32, 0x0800 + 17, 0x0600 + 50, 0x0E00 + 15):
    store.setValues(2, coil, [1])
StartSerialServer(context=ModbusServerContext(slaves={1: store}, single=False), framer=ModbusAsciiFramer,
                  port=sys.argv[1], baudrate=9600, timeout=0.01)
