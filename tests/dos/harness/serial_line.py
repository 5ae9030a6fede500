"""The far end of a machine's COM1, where the harness plays a terminal: it types some bytes ahead
as the machine starts, answers each cue with its reply once the cue has come in (in order, each
cue looked for after the one before), and keeps every byte the machine sent. A machine takes one
as the option line= of its run(): QEMU on its standard input and output, Bochs and DOSBox over a
TCP connection, of Bochs's socket-client mode and DOSBox's null modem.

    line = SerialLine(b"xyz\\x1a", [(b"Press any key", b"\\0Hbc"), (b"]\\r\\n", b"\\x1a")])
    session.run(batch_lines, line=line)
    line.received                                   # all COM1 wrote
"""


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
