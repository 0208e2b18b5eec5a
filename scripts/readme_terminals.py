#!/usr/bin/env python3
"""The README's terminal steps typed as a user types them: into interactive
shells on pseudo-terminals, with job control, in the clone's folder, each
terminal reused as the README reuses it, as whichever account runs this
(root, or a user with sudo).

The "No PLC at hand" step's first block runs in the slave's terminal:
socat's pseudo-terminal pair in the background and the Modbus slave in the
foreground. A Modbus RTU master on the device that the emulator's block
gives the emulator (HMI_COM1) stands in for the panel
(scripts/xvfb_firstproject.sh runs the emulator itself under Xvfb). The
master reads the slave's 1234 from holding register 1 and writes 77 into
register 2, which the slave's terminal must show as "4x2 = 77"; a line
typed into the slave's terminal, 4x1=4321, must reach the master. Ctrl+C
must end the slave without an error line, and the README's kill line the
pair and nothing else: the terminal already runs a job of its own, as a
terminal in use does, so the pair is not job 1.

The same terminal then takes the Ethernet trial: the port check, the pair
and the Modbus TCP slave on port 502 (as root directly, else through sudo),
which a Modbus TCP master reads and writes, and Ctrl+C with the master still
connected. Root runs it in a network namespace of its own, so that port 502
is this run's; another user needs sudo without a password and a free port,
else that part is left out and said so.

The emulator's terminal is one shell that takes, in order, the blocks of
"On-line against a PLC" (the emulator, then the launcher), the emulator's
blocks of "No PLC at hand" and of the Ethernet trial, and the Message
Monitor's SystemPara.reg line: every one must start its program in the
program directory whatever the one before left, and the record must reach
the compiler's reader. The clone is a stand-in (the real scripts, stand-in
programs in build/bin that note where and how they were started), so no
program needs a display.

Then the slave is started with '&' in an interactive shell, as the step read
before: it must go on serving the master (not be stopped for reading its
terminal) and take typed lines once brought back with fg.

The README's /tmp paths are replaced by a private folder, so that runs side
by side do not share a pair.

  scripts/readme_terminals.py SOURCE_DIR WORK_DIR
"""
import ctypes
import errno
import os
import pty
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import termios
import fcntl
import time

from modbus_crc import crc16

PROMPT = "readme$ "
SCRIPT = "readme_terminals"


def fail(text):
    print(f"{SCRIPT}: {text}", file=sys.stderr)
    sys.exit(1)


def block_lines(block):
    return [line.strip() for line in block.splitlines() if line.strip()]


def step_text(text, marker):
    """The README's step or section that starts at marker."""
    start = text.find(marker)
    if start < 0:
        fail(f'the README has no "{marker}"')
    # The step ends at the next numbered step or heading.
    end = re.compile(r"^(\d+\. |#)", re.M).search(text, start + len(marker))
    return text[start:end.start() if end else len(text)]


def step_blocks(text, marker):
    """The fenced blocks of the README's step or section that starts at
    marker, in order."""
    return [block_lines(block) for block in re.findall(r"^ *```sh\n(.*?)^ *```", step_text(text, marker), re.M | re.S)]


def kill_line(text, marker):
    """The line that the step or section at marker ends its pair with."""
    found = re.search(r"`(kill %[^`]+)` the pair", step_text(text, marker))
    if not found:
        fail(f'"{marker}" does not say how to end the pair')
    return found[1]


def block_with(text, word):
    """The README's fenced block that holds word."""
    for block in re.findall(r"^ *```sh\n(.*?)^ *```", text, re.M | re.S):
        if word in block:
            return block_lines(block)
    fail(f"the README has no block with {word}")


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
        """Types a line; with prompt, waits until the shell asks for the next
        and fails when the line did not work as typed."""
        mark = len(self.output)
        os.write(self.fd, (line + "\n").encode())
        if prompt:
            self.expect(re.escape(PROMPT) + r"\Z", f"prompt after {line!r}", since=mark)
            failed = re.search(r"command not found|No such file or directory|syntax error", self.output[mark:])
            if failed:
                fail(f"{self.name}: {line!r} failed as typed:\n{self.output[mark:]}")
        return mark

    def interrupt(self):
        os.write(self.fd, b"\x03")

    def end_with_ctrl_c(self, what, since=None):
        """Ctrl+C to the foreground job: it must end, with no error line from
        since (the output's end unless given) to its end."""
        mark = len(self.output) if since is None else since
        self.interrupt()
        self.expect(re.escape(PROMPT) + r"\Z", f"prompt after Ctrl+C to {what}", since=mark)
        if re.search(r"ERROR|Error|Traceback|cancel", self.output[mark:]):
            fail(f"{self.name}: {what} printed an error before it ended on Ctrl+C:\n{self.output[mark:]}")

    def end_job(self, line, program, keeps):
        """Types a kill line and waits until program is gone from the
        session; the job running keeps must run on."""
        self.type(line)
        deadline = time.monotonic() + 20
        while any(program in cmdline(pid) for pid in session_members(self.pid)):
            if time.monotonic() > deadline:
                fail(f"{self.name}: {program} still runs after {line!r}")
            time.sleep(0.1)
        if not any(keeps in cmdline(pid) for pid in session_members(self.pid)):
            fail(f"{self.name}: {line!r} ended the job {keeps!r} as well")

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


def cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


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


class TcpMaster:
    """A Modbus TCP master of unit 1 on 127.0.0.1 port 502: the emulator's
    Ethernet link."""

    def __init__(self, seconds=20):
        deadline = time.monotonic() + seconds
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", 502), timeout=5)
                break
            except OSError as error:
                if time.monotonic() > deadline:
                    fail(f"no Modbus TCP server on 127.0.0.1 port 502: {error}")
                time.sleep(0.2)
        self.transaction = 0

    def ask(self, pdu):
        self.transaction += 1
        self.socket.sendall(struct.pack(">HHHB", self.transaction, 0, len(pdu) + 1, 1) + pdu)
        reply = b""
        while len(reply) < 6 or len(reply) < 6 + struct.unpack(">H", reply[4:6])[0]:
            chunk = self.socket.recv(256)
            if not chunk:
                fail("the Modbus TCP server closed the connection")
            reply += chunk
        return reply[7:]

    def holding(self, number):
        return struct.unpack(">H", self.ask(struct.pack(">BHH", 3, number - 1, 1))[2:4])[0]

    def write(self, number, value):
        self.ask(struct.pack(">BHH", 6, number - 1, value))

    def close(self):
        self.socket.close()


CLONE_NEWNET = 0x40000000


def private_network():
    """Moves this process into a network namespace of its own with the
    loopback up: true when it could (root)."""
    libc = ctypes.CDLL(None, use_errno=True)
    if os.geteuid() != 0 or libc.unshare(CLONE_NEWNET) != 0:
        return False
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH14x", fcntl.ioctl(s, siocgifflags, request))[1]
        fcntl.ioctl(s, siocsifflags, struct.pack("16sH14x", b"lo", flags | iff_up))
    return True


def port_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        return s.connect_ex(("127.0.0.1", port)) != 0


def tcp_trial_possible():
    """Whether this account can run the Ethernet trial's slave on port 502
    here, and if not, why."""
    if private_network():
        return True, ""
    if os.geteuid() != 0 and (not shutil.which("sudo") or subprocess.run(
            ["sudo", "-n", "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0):
        return False, "sudo asks for a password (or is missing)"
    if not port_free(502):
        return False, "something listens on port 502 already"
    return True, ""


def make_clone(source, clone, started):
    """A clone's folder with the real scripts and stand-in programs in
    build/bin that note their folder, COM1 device and command line."""
    os.makedirs(f"{clone}/build/bin")
    os.symlink(f"{source}/scripts", f"{clone}/scripts")
    for program in ("Orvix", "Kovani"):
        path = f"{clone}/build/bin/{program}"
        with open(path, "w") as stub:
            stub.write(f"#!/bin/sh\nprintf '%s|%s|%s\\n' \"$PWD\" \"${{HMI_COM1:-}}\" \"{program} $*\" >> '{started}'\n")
        os.chmod(path, 0o755)


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: readme_terminals.py SOURCE_DIR WORK_DIR")
    source, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for tool in ("socat", "/usr/bin/python3", "bash", "ss"):
        if not shutil.which(tool):
            fail(f"{tool} is not installed (scripts/setup.sh)")
    # Decided before any terminal starts: a network namespace is taken by
    # this process and every shell it starts.
    tcp_trial, why_not = tcp_trial_possible()

    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    private = lambda lines: [re.sub(r"/tmp/(\w+)", lambda m: f"{work}/{m[1]}", line) for line in lines]
    blocks = step_blocks(text, "**No PLC at hand.**")
    if len(blocks) < 2:
        fail('the "No PLC at hand" step does not give the slave\'s terminal and the emulator\'s terminal '
             f"their own blocks: {blocks}")
    slave_block = private(blocks[0])
    online = step_blocks(text, "**On-line against a PLC.**")
    ethernet = step_blocks(text, "### An Ethernet PLC")
    if len(online) < 2 or len(ethernet) < 3:
        fail(f"the on-line step gives no emulator and launcher blocks ({online}), or the Ethernet trial "
             f"no port check, slave and emulator blocks ({ethernet})")
    port_check, tcp_block = private(ethernet[0]), private(ethernet[1])
    # How each part ends its pair, as the README words it.
    kill_pair = [kill_line(text, marker) for marker in ("**No PLC at hand.**", "### An Ethernet PLC")]
    # The emulator's terminal, in the README's order.
    emulator_blocks = [private(block) for block in (online[0], online[1], blocks[1], ethernet[2])]
    emulator_line = next((line for line in emulator_blocks[2] if "Orvix" in line), None)
    if not emulator_line:
        fail(f"the emulator's block starts no Orvix: {blocks[1]}")
    device = re.search(r"HMI_COM1=(\S+)", emulator_line)
    if not device:
        fail(f"the emulator's line names no HMI_COM1 device: {emulator_line}")
    panel = device[1]
    clone = f"{work}/clone"
    started = f"{work}/started.txt"
    make_clone(source, clone, started)

    # The step as written: the slave's terminal, then the Ethernet trial in it.
    terminal = Terminal(clone, "the slave's terminal", f"{work}/slave_terminal.txt")
    try:
        # Something the user started in this terminal before: the pair is not job 1.
        earlier = "sleep 3600"
        terminal.type(earlier + " &")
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
        terminal.end_with_ctrl_c("the slave")
        terminal.end_job(kill_pair[0], "socat", earlier)

        if tcp_trial:
            for line in port_check:
                mark = terminal.type(line)
                if re.search(r":502\s", terminal.output[mark:]):
                    fail(f"the port check shows port 502 taken:\n{terminal.output[mark:]}")
            for line in tcp_block[:-1]:
                terminal.type(line)
            terminal.type(tcp_block[-1], prompt=False)
            terminal.expect(r"^Modbus TCP server on 127\.0\.0\.1 port 502", "TCP slave's greeting")
            master = TcpMaster()
            try:
                if master.holding(1) != 1234:
                    fail("the TCP slave's 4x1 is not 1234")
                mark = len(terminal.output)
                master.write(2, 77)
                terminal.expect(r"^4x2 = 77\r?$", '"4x2 = 77" written over TCP', since=mark)
            finally:
                master.close()
            # The emulator closed and started again: the slave serves the new
            # connection, and the one that went is no error.
            mark = len(terminal.output)
            master = TcpMaster()
            try:
                if master.holding(2) != 77:
                    fail("the TCP slave's 4x2 is not 77 for a new connection")
                # Ended while the emulator is still connected.
                terminal.end_with_ctrl_c("the TCP slave", since=mark)
            finally:
                master.close()
            terminal.end_job(kill_pair[1], "socat", earlier)
        else:
            print(f"{SCRIPT}: the Ethernet trial's slave is left out: {why_not}")
    finally:
        terminal.close()

    # The emulator's terminal: each block from where the one before left the shell.
    terminal = Terminal(clone, "the emulator's terminal", f"{work}/emulator_terminal.txt")
    try:
        for block in emulator_blocks:
            for line in block:
                terminal.type(line)
        with open(started) as f:
            runs = [line.rstrip("\n").split("|", 2) for line in f]
        expected = [(re.search(r"\./(\w+)", line)[1], re.search(r"HMI_COM1=(\S+)", line)[1])
                    for block in emulator_blocks for line in block if "./" in line]
        if [(command.split()[0], com1) for _, com1, command in runs] != expected:
            fail(f"the emulator's terminal started {runs}, not {expected}")
        for folder, _, command in runs:
            if os.path.realpath(folder) != os.path.realpath(f"{clone}/build/bin"):
                fail(f"{command} was started in {folder}, not in the program directory")
        for line in block_with(text, "SystemPara.reg"):
            terminal.type(line)
        with open(f"{clone}/build/bin/SystemPara.reg", "rb") as f:
            patches = f.read()
        # The compiler reads every byte but the last: the record's ';' must come before it.
        if b'"92" "B" "1";' not in patches[:-1]:
            fail(f"the README's SystemPara.reg line does not give the compiler byte 92 = 1: {patches!r}")
    finally:
        terminal.close()

    # The slave started with '&' from an interactive shell: it serves on,
    # and takes lines after fg.
    terminal = Terminal(clone, "a shell with the slave in the background", f"{work}/background_terminal.txt")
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
            slaves = [pid for pid in session_members(terminal.pid) if "modbus_slave.py" in cmdline(pid)]
            states = [process_state(pid) for pid in slaves]
            if not slaves or "T" in states:
                fail(f"the slave in the background is not running on (states {states})")
            mark = terminal.type("fg %2", prompt=False)
            terminal.expect(r"modbus_slave\.py", "job brought to the foreground", since=mark)
            terminal.type("4x1=4321", prompt=False)
            master.await_holding(1, 4321, "after fg and 4x1=4321 typed")
            terminal.end_with_ctrl_c("the slave brought back with fg")
        finally:
            master.close()
    finally:
        terminal.close()
    print(f"{SCRIPT}: the README's terminals serve the panel's end, take typed values and start the programs "
          f"in the program directory (transcripts in {work})")


if __name__ == "__main__":
    main()
