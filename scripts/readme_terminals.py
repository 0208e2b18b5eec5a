#!/usr/bin/env python3
"""The README's "No PLC at hand" step typed as a user types it: into an
interactive bash on a pseudo-terminal, with job control, in the clone's
folder.

The step's first block runs in one terminal: socat's pseudo-terminal pair in
the background and the Modbus slave in the foreground. The second block is
the emulator's, in a terminal of its own; here a Modbus RTU master on the
device that block gives the emulator (HMI_COM1) stands in for the panel
(scripts/xvfb_firstproject.sh runs the emulator itself under Xvfb). The
master reads the slave's 1234 from holding register 1 and writes 77 into
register 2, which the slave's terminal must show as "4x2 = 77"; a line
typed into the slave's terminal, 4x1=4321, must reach the master.

Then the slave is started with '&' in an interactive shell, as the step read
before: it must go on serving the master (not be stopped for reading its
terminal) and take typed lines once brought back with fg.

The README's /tmp paths are replaced by a private folder, so that runs side
by side do not share a pair.

  scripts/readme_terminals.py SOURCE_DIR WORK_DIR
"""
import errno
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import termios
import fcntl
import time

PROMPT = "readme$ "
SCRIPT = "readme_terminals"


def fail(text):
    print(f"{SCRIPT}: {text}", file=sys.stderr)
    sys.exit(1)


def step_blocks(readme):
    """The fenced blocks of the README's "No PLC at hand" step, in order."""
    text = open(readme, encoding="utf-8").read()
    start = text.find("**No PLC at hand.**")
    if start < 0:
        fail(f'{readme} has no "No PLC at hand." step')
    # The step ends at the next numbered step or heading.
    end = re.compile(r"^(\d+\. |#)", re.M).search(text, start)
    step = text[start:end.start() if end else len(text)]
    return [[line.strip() for line in block.splitlines() if line.strip()]
            for block in re.findall(r"^ *```sh\n(.*?)^ *```", step, re.M | re.S)]


class Terminal:
    """An interactive bash on a pseudo-terminal of its own: what is typed
    goes to its terminal, what it prints is kept."""

    def __init__(self, folder, name, transcript):
        self.name = name
        self.output = ""
        self.log = open(transcript, "w", encoding="utf-8")
        env = dict(os.environ, PS1=PROMPT, TERM="dumb", HISTFILE="/dev/null")
        env.pop("PROMPT_COMMAND", None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 200, 0, 0))
        self.expect(re.escape(PROMPT), "the shell's prompt")

    def read(self, seconds):
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if not ready:
            return
        try:
            chunk = os.read(self.fd, 65536).decode(errors="replace")
        except OSError as error:
            if error.errno != errno.EIO:
                raise
            chunk = ""
        self.output += chunk
        self.log.write(chunk)
        self.log.flush()

    def expect(self, pattern, what, seconds=30, since=0):
        deadline = time.monotonic() + seconds
        while not re.search(pattern, self.output[since:], re.M):
            if time.monotonic() > deadline:
                fail(f"{self.name}: no {what} within {seconds} s; the terminal shows:\n{self.output[since:]}")
            self.read(0.1)

    def type(self, line, prompt=True):
        """Types a line; with prompt, waits until the shell asks for the next."""
        mark = len(self.output)
        os.write(self.fd, (line + "\n").encode())
        if prompt:
            self.expect(re.escape(PROMPT) + r"\Z", f"prompt after {line!r}", since=mark)
        return mark

    def interrupt(self):
        os.write(self.fd, b"\x03")

    def close(self):
        """Ends the shell and every job it started: all share its session."""
        for pid in session_members(self.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)
        self.log.close()


def session_members(sid):
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.getsid(int(entry)) == sid:
                    members.append(int(entry))
            except OSError:
                pass
    return members


def crc16(frame):
    crc = 0xFFFF
    for byte in frame:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return struct.pack("<H", crc)


class Master:
    """A Modbus RTU master of station 1 on a pseudo-terminal: the panel's end."""

    def __init__(self, device):
        deadline = time.monotonic() + 10
        while not os.path.exists(device):
            if time.monotonic() > deadline:
                fail(f"no {device}: socat did not make the pair")
            time.sleep(0.1)
        self.fd = os.open(device, os.O_RDWR | os.O_NOCTTY)

    def ask(self, pdu, reply_length, seconds=3.0):
        """One request; the reply of reply_length bytes, or None."""
        frame = bytes([1]) + pdu
        termios.tcflush(self.fd, termios.TCIFLUSH)
        os.write(self.fd, frame + crc16(frame))
        reply = b""
        deadline = time.monotonic() + seconds
        while len(reply) < reply_length and time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                reply += os.read(self.fd, 256)
        if len(reply) != reply_length or reply[-2:] != crc16(reply[:-2]):
            return None
        return reply

    def holding(self, number, seconds=20):
        """Holding register 4x number, asked again until the slave answers."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            reply = self.ask(struct.pack(">BHH", 3, number - 1, 1), 7)
            if reply:
                return struct.unpack(">H", reply[3:5])[0]
        return None

    def await_holding(self, number, value, what, seconds=20):
        deadline = time.monotonic() + seconds
        while True:
            now = self.holding(number)
            if now == value:
                return
            if time.monotonic() > deadline:
                fail(f"{what}: the slave's 4x{number} reads {now}, not {value}")
            time.sleep(0.2)

    def write(self, number, value):
        # Asked again when no answer came: writing the value twice is harmless.
        for _ in range(3):
            if self.ask(struct.pack(">BHH", 6, number - 1, value), 8):
                return
        fail(f"the slave did not answer the write of {value} into 4x{number}")

    def close(self):
        os.close(self.fd)


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: readme_terminals.py SOURCE_DIR WORK_DIR")
    source, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for tool in ("socat", "/usr/bin/python3", "bash"):
        if not shutil.which(tool):
            fail(f"{tool} is not installed (scripts/setup.sh)")

    blocks = step_blocks(os.path.join(source, "README.md"))
    if len(blocks) < 2:
        fail('the "No PLC at hand" step does not give the slave\'s terminal and the emulator\'s terminal '
             f"their own blocks: {blocks}")
    private = lambda line: re.sub(r"/tmp/(\w+)", lambda m: f"{work}/{m[1]}", line)
    slave_block = [private(line) for line in blocks[0]]
    emulator_line = next((private(line) for line in blocks[1] if "Orvix" in line), None)
    if not emulator_line:
        fail(f"the emulator's block starts no Orvix: {blocks[1]}")
    device = re.search(r"HMI_COM1=(\S+)", emulator_line)
    if not device:
        fail(f"the emulator's line names no HMI_COM1 device: {emulator_line}")
    panel = device[1]

    # The step as written: the slave's terminal.
    terminal = Terminal(source, "the slave's terminal", f"{work}/slave_terminal.txt")
    try:
        for line in slave_block[:-1]:
            terminal.type(line)
        terminal.type(slave_block[-1], prompt=False)
        terminal.expect(r"^Modbus RTU slave 1 on ", "slave's greeting")
        master = Master(panel)
        try:
            master.await_holding(1, 1234, "as the README starts it")
            mark = len(terminal.output)
            master.write(2, 77)
            terminal.expect(r"^4x2 = 77\r?$", '"4x2 = 77" for the written value', since=mark)
            terminal.type("4x1=4321", prompt=False)
            master.await_holding(1, 4321, "after 4x1=4321 typed into the slave's terminal")
        finally:
            master.close()
    finally:
        terminal.close()

    # The slave started with '&' from an interactive shell: it serves on,
    # and takes lines after fg.
    terminal = Terminal(source, "a shell with the slave in the background", f"{work}/background_terminal.txt")
    try:
        socat = next(line for line in slave_block if line.startswith("socat"))
        terminal.type(socat)
        slave = next(line for line in slave_block if "modbus_slave.py" in line).rstrip("& ")
        terminal.type(slave + " &")
        # The greeting comes after the next prompt.
        terminal.expect(r"Modbus RTU slave 1 on ", "slave's greeting")
        master = Master(panel)
        try:
            master.await_holding(1, 1234, "started in the background")
            slaves = [pid for pid in session_members(terminal.pid)
                      if "modbus_slave.py" in open(f"/proc/{pid}/cmdline").read()]
            states = [process_state(pid) for pid in slaves]
            if not slaves or "T" in states:
                fail(f"the slave in the background is not running on (states {states})")
            mark = terminal.type("fg %2", prompt=False)
            terminal.expect(r"modbus_slave\.py", "job brought to the foreground", since=mark)
            terminal.type("4x1=4321", prompt=False)
            master.await_holding(1, 4321, "after fg and 4x1=4321 typed")
            terminal.interrupt()
        finally:
            master.close()
    finally:
        terminal.close()
    print(f"{SCRIPT}: the README's slave terminal serves the panel's end and takes typed values "
          f"(transcripts in {work})")


if __name__ == "__main__":
    main()
