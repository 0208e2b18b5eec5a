#!/usr/bin/python3
# A scripted Modbus RTU, Modbus ASCII, host link or percent-framed slave on the
# serial device named by the
# first argument (one end of a socat pseudo-terminal pair), for measuring how
# the emulator's link copes with a PLC that is late, silent or deaf to the
# link's checks. It answers every frame in turn, never before its previous
# answer, and logs every byte it reads and writes with its time:
#   12.345 in  01 03 00 02 00 01 25 CA
#   13.210 out 01 03 02 10 02 B9 45
# Register a of station s holds 0x1000 * s + a (a display that shows another
# register's value is then plain to see); a write is kept and logged.
#
#   --hostlink          host link frames ("@01RD...*" CR) instead of Modbus RTU
#   --ascii             Modbus ASCII frames (":" hex text, LRC, CR LF); the same
#                       register map as Modbus RTU (a request's start address is
#                       the register address)
#   --cr27              percent frames ("%01#RDD0000100001" XOR CR, answered
#                       "%01$RD" data XOR CR, each word four hex digits low byte
#                       first); data register (DD) a of station s holds
#                       0x1000 * s + a, the other areas 0x8000 + 0x100 * their
#                       letter's rank + a
#   --late MS | LO-HI   each frame answered MS ms (or a random LO-HI per answer)
#                       after the slave's previous answer, or after it came when
#                       the slave was idle: a queue falling ever further behind
#                       when slower than the link's time-out
#   --every-other MS    every other frame answered MS ms late, the others at once
#   --prompt MS         how late "at once" is: MS ms after the previous answer
#                       (5 unless given; 0 writes both answers in one pass)
#   --no-checks         the link's checks (Modbus 0x11 0x0B 0x07 0x0C, host link
#                       MS MM) and unknown functions go unanswered (Modbus
#                       ASCII: unknown functions; percent frames have none)
#   --silence AT:FOR    silent (frames heard and dropped) from AT s after the
#                       start for FOR s, then prompt; may be given many times
#   --run               a host link unit in RUN: writes refused (end code 01)
#                       until the link's mode change (SC)
#   --log FILE          the byte log (standard output unless given)
import argparse
import heapq
import os
import random
import select
import sys
import time

import serial

from modbus_crc import crc16

CHECKS = {0x11, 0x0B, 0x07, 0x0C}


def value(station, address):
    return (0x1000 * station + address) & 0xFFFF


class Slave:
    def __init__(self, args):
        self.args = args
        self.registers = {}
        self.in_run = args.run
        self.frames = 0

    def modbus_frame_length(self, data):
        """The length of the Modbus RTU request at the head of data (0: not known yet)."""
        if len(data) < 2:
            return 0
        function = data[1]
        if function in CHECKS:
            return 4
        if function == 0x10 or function == 0x0F:
            return 9 + data[6] if len(data) >= 7 else 0
        return 8

    def modbus_answer(self, frame):
        station, function = frame[0], frame[1]
        if crc16(frame[:-2]) != frame[-2:]:
            return None
        if function in CHECKS or function not in (1, 2, 3, 4, 5, 6, 0x0F, 0x10):
            if self.args.no_checks:
                return None
            body = {0x11: bytes([station, 0x11, 2, 0x42, 0xFF]), 0x07: bytes([station, 0x07, 0]),
                    0x0C: bytes([station, 0x0C, 6, 0, 0, 0, 0, 0, 0])}.get(function, bytes([station, function | 0x80, 1]))
            return body + crc16(body)
        start, count = int.from_bytes(frame[2:4], "big"), int.from_bytes(frame[4:6], "big")
        if function in (3, 4):
            words = b"".join(self.registers.get((station, start + i), value(station, start + i)).to_bytes(2, "big")
                             for i in range(count))
            body = bytes([station, function, 2 * count]) + words
        elif function in (1, 2):
            body = bytes([station, function, (count + 7) // 8]) + bytes((count + 7) // 8)
        else:
            if function == 0x10:
                for i in range(count):
                    self.keep(station, start + i, int.from_bytes(frame[7 + 2 * i:9 + 2 * i], "big"))
            elif function == 6:
                self.keep(station, start, count)
            body = frame[:6]
        return body + crc16(body)

    def hostlink_answer(self, frame):
        text = frame.decode("ascii", "replace")
        head, command = text[:3], text[3:5]
        if command in ("MS", "MM") or command not in ("RD", "RR", "WD", "WR", "SC"):
            return None if self.args.no_checks else hostlink(head + command + "00")
        if command == "SC":
            self.in_run = False
            return hostlink(head + "SC00")
        if command in ("WD", "WR"):
            if self.in_run:
                return hostlink(head + command + "01")
            for i in range((len(text) - 13) // 4):
                self.keep(int(head[1:]), int(text[5:9]) + i, int(text[9 + 4 * i:13 + 4 * i], 16))
            return hostlink(head + command + "00")
        start, count = int(text[5:9]), int(text[9:13])
        words = "".join(f"{self.registers.get((int(head[1:]), start + i), value(int(head[1:]), start + i)):04X}"
                        for i in range(count))
        return hostlink(head + command + "00" + words)

    def ascii_answer(self, frame):
        """The answer to a Modbus ASCII request (":" hex ... CR LF), built like the RTU one."""
        text = frame.decode("ascii", "replace").strip()
        if not text.startswith(":") or len(text) < 9 or len(text) % 2 == 0:
            log("(bad frame)")
            return None
        try:
            body = bytes.fromhex(text[1:])
        except ValueError:
            log("(bad frame)")
            return None
        if sum(body) & 0xFF:
            log("(bad LRC)")
            return None
        answer = self.modbus_answer(body[:-1] + crc16(body[:-1]))
        if answer is None:
            return None
        return ascii_frame(answer[:-2])

    def cr27_answer(self, frame):
        """The answer to a percent request: '%' station '#' command field [data] XOR CR."""
        text = frame.decode("ascii", "replace").rstrip("\r")
        if len(text) < 7 or text[0] != "%" or text[3] != "#":
            log("(bad frame)")
            return None
        check = 0
        for c in text[:-2]:
            check ^= ord(c)
        if text[-2:] != f"{check:02X}":
            log("(bad XOR)")
            return None
        head, body = text[:3], text[4:-2]
        station = 0 if head[1:] == "EE" else int(head[1:], 16)
        # command, area letter, digits of start and end
        shapes = [("RCC", "WCS", 4, 1), ("RDD", "WDD", 5, 0), ("RR0", "WR0", 3, 0), ("RS", "WS", 4, 0), ("RK", "WK", 4, 0)]
        for read, write, digits, letter in shapes:
            if body.startswith(read) or body.startswith(write):
                break
        else:
            return None if self.args.no_checks else percent(head + "!21")
        writing = body.startswith(write)
        command = body[:len(read)]
        area = body[3] if letter else command[1:]
        rest = body[len(read) + letter:]
        if writing and letter:
            # a contact write: address digits and bit, value digit
            self.keep_area(station, area, rest[:-1], int(rest[-1]))
            return percent(head + "$WC")
        start, end = int(rest[:digits]), int(rest[digits:2 * digits])
        if end < start or end - start >= 64:
            log("(bad range)")
            return None
        if writing:
            data = rest[2 * digits:]
            for i in range(end - start + 1):
                low_first = data[4 * i:4 * i + 4]
                self.keep_area(station, area, start + i, int(low_first[2:4] + low_first[0:2], 16))
            return percent(head + "$W" + command[1])
        words = "".join(low_byte_first(self.registers.get((station, area, a), area_value(station, area, a)))
                        for a in range(start, end + 1))
        return percent(head + "$R" + command[1] + words)

    def keep_area(self, station, area, address, word):
        self.registers[(station, area, address)] = word
        log(f"write station {station} area {area} register {address} = {word}")

    def keep(self, station, address, word):
        self.registers[(station, address)] = word
        log(f"write station {station} register {address} = {word}")

    def lateness(self):
        """How late the next answer comes after the slave's previous one, in seconds."""
        self.frames += 1
        if self.args.every_other is not None:
            return self.args.every_other / 1000 if self.frames % 2 == 0 else self.args.prompt / 1000
        if self.args.late:
            low, high = self.args.late
            return random.uniform(low, high) / 1000
        return self.args.prompt / 1000

    def silent(self, now):
        return any(at <= now < at + length for at, length in self.args.silence)


def ascii_frame(body):
    """A Modbus ASCII frame of the bytes given: ':' hex, LRC, CR LF."""
    return (":" + body.hex().upper() + f"{-sum(body) & 0xFF:02X}" + "\r\n").encode("ascii")


def percent(body):
    check = 0
    for c in body:
        check ^= ord(c)
    return f"{body}{check:02X}\r".encode("ascii")


def low_byte_first(word):
    return f"{word & 0xFF:02X}{word >> 8:02X}"


AREAS = "XYRLTCSK"


def area_value(station, area, address):
    if area == "DD":
        return value(station, address)
    return (0x8000 + 0x100 * (AREAS.find(area[:1]) + 1) + address) & 0xFFFF


def hostlink(body):
    check = 0
    for c in body:
        check ^= ord(c)
    return f"{body}{check:02X}*\r".encode("ascii")


LOG = sys.stdout


def shown(data):
    """Text bytes as a log line: CR and LF as <CR> and <LF>, other controls as <xx>."""
    return "".join({13: "<CR>", 10: "<LF>"}.get(b, f"<{b:02X}>") if b < 32 or b > 126 else chr(b) for b in data)


def log(line):
    LOG.write(f"{time.monotonic() - START:9.3f} {line}\n")
    LOG.flush()


def late_range(text):
    low, _, high = text.partition("-")
    return (float(low), float(high or low))


def silence(text):
    at, _, length = text.partition(":")
    return (float(at), float(length))


def main():
    global LOG
    parser = argparse.ArgumentParser(description="A late, silent or check-deaf Modbus RTU/ASCII, host link or percent-framed slave.")
    parser.add_argument("device")
    parser.add_argument("--hostlink", action="store_true")
    parser.add_argument("--ascii", action="store_true")
    parser.add_argument("--cr27", action="store_true")
    parser.add_argument("--late", type=late_range)
    parser.add_argument("--every-other", type=float)
    parser.add_argument("--no-checks", action="store_true")
    parser.add_argument("--prompt", type=float, default=5.0)
    parser.add_argument("--silence", type=silence, action="append", default=[])
    parser.add_argument("--run", action="store_true")
    parser.add_argument("--log")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    random.seed(args.seed)
    if args.log:
        LOG = open(args.log, "w")
    text = args.hostlink or args.ascii or args.cr27
    slave = Slave(args)
    port = serial.Serial(args.device, 9600, timeout=0)
    fd = port.fileno()
    pending = b""
    due = []            # (time, order, bytes): answers on their way
    last_answer = 0.0   # when the slave's previous answer goes
    order = 0
    while True:
        wait = max(0.0, due[0][0] - time.monotonic()) if due else 1.0
        readable, _, _ = select.select([fd], [], [], wait)
        now = time.monotonic()
        while due and due[0][0] <= now:
            _, _, answer = heapq.heappop(due)
            os.write(fd, answer)
            log("out " + (shown(answer) if text else answer.hex(" ").upper()))
        if not readable:
            continue
        data = os.read(fd, 4096)
        if not data:
            break
        log("in  " + (shown(data) if text else data.hex(" ").upper()))
        pending += data
        while pending:
            if args.hostlink or args.cr27 or args.ascii:
                end = pending.find(b"\n" if args.ascii else b"\r")
                length = end + 1 if end >= 0 else 0
            else:
                length = slave.modbus_frame_length(pending)
            if not length or len(pending) < length:
                break
            frame, pending = pending[:length], pending[length:]
            if slave.silent(now - START):
                log("(silent)")
                continue
            if args.hostlink:
                answer = slave.hostlink_answer(frame)
            elif args.ascii:
                answer = slave.ascii_answer(frame)
            elif args.cr27:
                answer = slave.cr27_answer(frame)
            else:
                answer = slave.modbus_answer(frame)
            if answer is None:
                log("(not answered)")
                continue
            last_answer = max(now, last_answer) + slave.lateness()
            order += 1
            heapq.heappush(due, (last_answer, order, answer))


START = time.monotonic()

if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
