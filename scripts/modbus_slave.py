# A Modbus RTU slave to try a project against when no PLC is at hand:
# pymodbus on the serial device named by the first argument (one end of a
# socat pseudo-terminal pair), station 1, at the baud rate of the second
# argument (9600 unless given). A pseudo-terminal carries bytes without
# framing, so the panel's data bits and parity (8E1 by default) need no match
# here.
#
# With --tcp ADDRESS it is a Modbus TCP server instead, on port 502 of that
# address (an Ethernet PLC; binding port 502 takes root), answering every
# unit identifier.
#
# Holding register 4x1 starts at 1234 for the panel to show, coil 0x1 is on
# (the trigger bit that lets an operator enter values), and every value a
# master writes is printed, one line a write: "4x2 = 77". A line typed on
# the slave's standard input as "4x1=4321" or "0x1=0" changes its own value.
# A terminal is read only while the slave is its foreground job: started with
# '&' from an interactive shell it serves the master without being stopped
# for reading its terminal, and takes typed lines once brought back with fg.
import errno
import logging
import os
import re
import signal
import sys
import threading
import time

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer, StartTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer

TCP_PORT = 502  # the emulator's Ethernet PLC is always reached on it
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


def in_foreground(fd):
    """True when this process's group owns the terminal fd."""
    try:
        return os.tcgetpgrp(fd) == os.getpgrp()
    except OSError:
        return False


def input_lines():
    """The lines of standard input. A pipe or file is read as it comes; a
    terminal only while the slave runs in its foreground, since a background
    job that reads its terminal is stopped by the shell."""
    fd = sys.stdin.fileno()
    if not os.isatty(fd):
        yield from sys.stdin
        return
    pending = b""
    while True:
        if not in_foreground(fd):
            time.sleep(0.2)
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError as error:
            if error.errno not in (errno.EIO, errno.EINTR):
                raise
            time.sleep(0.2)
            continue
        if not chunk:
            if pending:
                yield pending.decode(errors="replace")
            return
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            yield line.decode(errors="replace") + "\n"


def take_values(store):
    """Sets the slave's own values from lines such as "4x1=4321"."""
    blocks = {"0x": store.store["c"], "4x": store.store["h"]}
    for line in input_lines():
        match = re.fullmatch(r"\s*([04]x)(\d+)\s*=\s*(\d+)\s*", line)
        if not match or int(match[2]) < 1 or int(match[2]) >= 0x2000:
            print(f"not a value: {line.strip()!r} (say 4x1=4321 or 0x1=0)", flush=True)
            continue
        area, number, value = match[1], int(match[2]), int(match[3]) & 0xFFFF
        ModbusSequentialDataBlock.setValues(blocks[area], number, [value if area == "4x" else int(value != 0)])


class QuietCancels(logging.Filter):
    """pymodbus logs as an error each request handler it cancels: when a
    master disconnects (the emulator is closed: "Handler for stream [...] has
    been canceled") and when Ctrl+C ends the slave ("Handler for serial port
    has been cancelled"). Both are how the slave is used, not faults."""

    def filter(self, record):
        return "has been cancel" not in record.getMessage()


def main():
    tcp = len(sys.argv) == 3 and sys.argv[1] == "--tcp"
    if len(sys.argv) < 2 or (sys.argv[1] == "--tcp" and not tcp):
        sys.exit("usage: modbus_slave.py DEVICE [BAUD]\n       modbus_slave.py --tcp ADDRESS")
    store = ModbusSlaveContext(co=LoggedBlock("0x", [0] * 0x2000), di=ModbusSequentialDataBlock(0, [0] * 0x2000),
                               hr=LoggedBlock("4x", [0] * 0x2000), ir=ModbusSequentialDataBlock(0, [0] * 0x2000),
                               zero_mode=False)
    if os.isatty(sys.stdin.fileno()):
        # Moved to the background between the reader's check and its read,
        # the read fails with EIO instead of stopping the slave.
        signal.signal(signal.SIGTTIN, signal.SIG_IGN)
    logging.getLogger("pymodbus.server.async_io").addFilter(QuietCancels())
    # Seeded without the log: these are the slave's own values.
    ModbusSequentialDataBlock.setValues(store.store["h"], 1, [1234])
    ModbusSequentialDataBlock.setValues(store.store["c"], 1, [1])
    if tcp:
        print(f"Modbus TCP server on {sys.argv[2]} port {TCP_PORT}", flush=True)
        threading.Thread(target=take_values, args=(store,), daemon=True).start()
        StartTcpServer(context=ModbusServerContext(slaves=store, single=True), framer=ModbusSocketFramer,
                       address=(sys.argv[2], TCP_PORT), allow_reuse_address=True)
        return
    baud = int(sys.argv[2]) if len(sys.argv) > 2 else 9600
    print(f"Modbus RTU slave 1 on {sys.argv[1]} at {baud}", flush=True)
    threading.Thread(target=take_values, args=(store,), daemon=True).start()
    StartSerialServer(context=ModbusServerContext(slaves={1: store}, single=False), framer=ModbusRtuFramer,
                      port=sys.argv[1], baudrate=baud, timeout=0.01)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass  # Ctrl+C is how the slave is ended
