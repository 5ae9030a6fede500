"""The far end of a machine's COM1, where the harness plays a terminal: it types some bytes ahead
as the machine starts, answers each cue with its reply once the cue has come in (in order, each
cue looked for after the one before), and keeps every byte the machine sent. A machine takes one
as the option line= of its run(): QEMU on its standard input and output (PipeFarEnd), Bochs and
DOSBox over a TCP connection (TcpFarEnd), of Bochs's socket-client mode and DOSBox's null modem.

    line = SerialLine(b"xyz\\x1a", [(b"Press any key", b"\\0Hbc"), (b"]\\r\\n", b"\\x1a")])
    session.run(batch_lines, line=line)
    line.received                                   # all COM1 wrote

Every emulator a test starts runs through run_with_deadline(), which serves its far end and
reads its output while it runs, and kills it, and only it, once its time is up.
"""

import os
import select
import socket
import subprocess
import time

# How often the loop looks whether the emulator has exited while none of its ends is ready.
POLL_SECONDS = 0.2


class SerialLine:
    def __init__(self, typed_ahead=b"", replies=()):
        self.typed_ahead = typed_ahead
        self._replies = list(replies)
        self._searched = 0
        self.received = b""

    def start(self):
        """The bytes to send as the machine starts."""
        return self.typed_ahead

    def take(self, data):
        """Keeps what the machine sent; the bytes to send now, the replies whose cues came in."""
        self.received += data
        answer = b""
        while self._replies:
            cue, reply = self._replies[0]
            found = self.received.find(cue, self._searched)
            if found < 0:
                break
            self._searched = found + len(cue)
            answer += reply
            self._replies.pop(0)
        return answer

    def unanswered(self):
        """The cues that never came in, for a verdict."""
        return [cue for cue, _ in self._replies]


class TcpFarEnd:
    """COM1's far end over TCP, for an emulator that connects its COM1 to a port of the harness on
    127.0.0.1 as it starts (DOSBox's null modem, Bochs's socket-client mode): line (a SerialLine)
    answers there once it has the connection, so that nothing typed ahead depends on timing. The
    caller waits on waiting() and calls serve() on what is ready."""

    def __init__(self, line):
        self.line = line
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.port = self._listener.getsockname()[1]
        self._connection = None
        self.connected = False

    def waiting(self):
        """What to wait on: the listener until the emulator connects, then the connection until it
        closes."""
        if self._connection:
            return [self._connection]
        return [] if self.connected else [self._listener]

    def serve(self):
        """Takes the emulator's connection, typing ahead, or what COM1 sent, answering it."""
        if not self._connection:
            self._connection, _ = self._listener.accept()
            self.connected = True
            self._connection.sendall(self.line.start())
            return
        try:
            data = self._connection.recv(65536)
        except ConnectionResetError:
            # The emulator quit with bytes of the harness unread: the line ends all the same.
            data = b""
        if data:
            self._connection.sendall(self.line.take(data))
        else:
            self._connection.close()
            self._connection = None

    def close(self):
        if self._connection:
            self._connection.close()
        self._listener.close()


class PipeFarEnd:
    """COM1's far end on the emulator's standard input and output (QEMU's -serial stdio): line (a
    SerialLine) types ahead at once and answers what comes in, until the output ends."""

    def __init__(self, line, process):
        self.line = line
        self._input = process.stdin
        self._output = process.stdout
        os.write(self._input.fileno(), line.start())

    def waiting(self):
        return [self._output] if not self._output.closed else []

    def serve(self):
        data = os.read(self._output.fileno(), 65536)
        if data:
            os.write(self._input.fileno(), self.line.take(data))
        else:
            self._output.close()
            self._input.close()


class Output:
    """A stream of the emulator read to its end: a pipe whose bytes it keeps (data), or a
    terminal it drains, keep=False, so that the emulator never blocks on it."""

    def __init__(self, stream, keep=True):
        self._descriptor = stream if isinstance(stream, int) else stream.fileno()
        self._keep = keep
        self._open = True
        self.data = b""

    def waiting(self):
        return [self._descriptor] if self._open else []

    def serve(self):
        try:
            data = os.read(self._descriptor, 65536)
        except OSError:
            # A pseudo-terminal whose other side has closed: on Linux the read fails with EIO.
            data = b""
        if not data:
            self._open = False
        elif self._keep:
            self.data += data


def run_with_deadline(process, timeout, ends=()):
    """Waits for process (a subprocess.Popen) to exit, serving each of ends (waiting(): what to
    wait on; serve(): take what is ready there) meanwhile, and once it has, what they still have
    ready; its exit status. None when it outlasts timeout seconds: then it, and only it, is
    killed."""
    deadline = time.monotonic() + timeout
    try:
        while True:
            exited = process.poll() is not None
            left = deadline - time.monotonic()
            if left <= 0 and not exited:
                return None
            waiting = {item: end for end in ends for item in end.waiting()}
            if exited and not waiting:
                break
            ready, _, _ = select.select(list(waiting), [], [],
                                        0 if exited else min(left, POLL_SECONDS))
            if exited and not ready:
                break
            for end in dict.fromkeys(waiting[item] for item in ready):
                end.serve()
        return process.returncode
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()


def run_captured(command, timeout, line=None, ends=(), **options):
    """Runs command with its output and errors kept, and, with line, its standard input and output
    the far end of COM1 (PipeFarEnd); further ends (a TcpFarEnd) served meanwhile. A
    subprocess.CompletedProcess, or None when it outlasted timeout seconds and was killed."""
    process = subprocess.Popen(command, stdin=subprocess.PIPE if line else subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, **options)
    errors = Output(process.stderr)
    output = PipeFarEnd(line, process) if line else Output(process.stdout)
    status = run_with_deadline(process, timeout, [output, errors, *ends])
    if status is None:
        return None
    return subprocess.CompletedProcess(command, status, b"" if line else output.data, errors.data)
