"""How the harness runs an emulator: every one a test starts runs through run_with_deadline(),
which serves its ends (its output and errors, the far end of its COM1) while it runs, and kills
it, and only it, once its time is up."""

import os
import select
import subprocess
import time

from harness.serial_line import PipeFarEnd

# How often the loop looks whether the emulator has exited while none of its ends is ready.
POLL_SECONDS = 0.2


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
