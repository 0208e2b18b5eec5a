# A Modbus RTU slave to try a project against when no PLC is at hand:
# pymodbus on the serial device named by the first argument (one end of a
# socat pseudo-terminal pair), station 1, at the baud rate of the second
# argument (9600 unless given). A pseudo-terminal carries bytes without
# framing, so the panel's data bits and parity (8E1 by default) need no match
# here.
#
# Holding register 4x1 starts at 1234 for the panel to show, coil 0x1 is on
# (the trigger bit that lets an operator enter values), and every value a
# master writes is printed, one line a write: "4x2 = 77". A line typed on
# the slave's standard input as "4x1=4321" or "0x1=0" changes its own value.
import re
import sys
import threading

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer

AREAS = {1: "0x", 2: "1x", 3: "4x", 4: "3x", 5: "0x", 6: "4x", 15: "0x", 16: "4x"}


class LoggedBlock(ModbusSequentialDataBlock):
    """A data block that prints what a master writes into it."""

    def __init__(self, area, values):
        super().__init__(0, values)
        self.area = area

    def setValues(self, address, values):
        super().setValues(address, values)
        for offset, value in enumerate(values if isinstance(values, list) else [values]):
            # Register and coil numbers count from 1, addresses on the wire from 0.
            print(f"{self.area}{address + offset} = {int(value)}", flush=True)


def take_values(store):
    """Sets the slave's own values from lines such as "4x1=4321"."""
    blocks = {"0x": store.store["c"], "4x": store.store["h"]}
    for line in sys.stdin:
        match = re.fullmatch(r"\s*([04]x)(\d+)\s*=\s*(\d+)\s*", line)
        if not match or int(match[2]) < 1 or int(match[2]) >= 0x2000:
            print(f"not a value: {line.strip()!r} (say 4x1=4321 or 0x1=0)", flush=True)
            continue
        area, number, value = match[1], int(match[2]), int(match[3]) & 0xFFFF
        ModbusSequentialDataBlock.setValues(blocks[area], number, [value if area == "4x" else int(value != 0)])


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: modbus_slave.py DEVICE [BAUD]")
    baud = int(sys.argv[2]) if len(sys.argv) > 2 else 9600
    store = ModbusSlaveContext(co=LoggedBlock("0x", [0] * 0x2000), di=ModbusSequentialDataBlock(0, [0] * 0x2000),
                               hr=LoggedBlock("4x", [0] * 0x2000), ir=ModbusSequentialDataBlock(0, [0] * 0x2000),
                               zero_mode=False)
    # Seeded without the log: these are the slave's own values.
    ModbusSequentialDataBlock.setValues(store.store["h"], 1, [1234])
    ModbusSequentialDataBlock.setValues(store.store["c"], 1, [1])
    print(f"Modbus RTU slave 1 on {sys.argv[1]} at {baud}", flush=True)
    threading.Thread(target=take_values, args=(store,), daemon=True).start()
    StartSerialServer(context=ModbusServerContext(slaves={1: store}, single=False), framer=ModbusRtuFramer,
                      port=sys.argv[1], baudrate=baud, timeout=0.01)


if __name__ == "__main__":
    main()
