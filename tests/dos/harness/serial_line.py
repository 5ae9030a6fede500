"""The far end of a machine's COM1, where the harness plays a terminal: it types some bytes ahead
as the machine starts, answers each cue with its reply once the cue has come in (in order, each
cue looked for after the one before), and keeps every byte the machine sent. A machine takes one
as the option line= of its run(): QEMU on its standard input and output (PipeFarEnd), Bochs and
DOSBox over a TCP connection (TcpFarEnd), of Bochs's socket-client mode and DOSBox's null modem.

    line = SerialLine(b"xyz\\x1a", [(b"Press any key", b"\\0Hbc"), (b"]\\r\\n", b"\\x1a")])
    session.run(batch_lines, line=line)
    line.received                                   # all COM1 wrote

The emulator runs through harness.process, which serves its far end while it runs.
"""

import os
import socket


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
