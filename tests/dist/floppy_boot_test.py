"""The floppy image booted by mistake: a PC under QEMU with dostools.img alone in drive A: shows
the boot sector's one line, and a key starts the boot again, which shows it once more. The screen
is read from video memory through QEMU's monitor."""

import os
import shutil
import subprocess
import tempfile
import time

import dist_support
from verdict import Checks, fail, unavailable

QEMU = "qemu-system-i386"
LINE = b"DOS tools data disk, not a system disk. Insert a system disk and press a key."
# The colour text screen: 25 rows of 80 characters, each a byte and its attribute.
TEXT_SCREEN = 0xB8000
ROWS, COLUMNS = 25, 80
# A boot that never shows its line is a failure, not a wait.
BOOT_TIMEOUT = 60


class Machine:
    """QEMU with the image in drive A:, its monitor on a pipe."""

    def __init__(self, image, scratch):
        self.scratch = scratch
        self.process = subprocess.Popen(
            [shutil.which(QEMU), "-nodefaults", "-machine", "pc", "-accel", "tcg", "-m", "16",
             "-vga", "std", "-display", "none", "-nic", "none", "-serial", "none", "-no-reboot",
             "-drive", f"file={image},if=floppy,index=0,format=raw", "-boot", "a",
             "-monitor", "stdio"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.dumps = 0

    def command(self, line):
        self.process.stdin.write(line.encode("ascii") + b"\n")
        self.process.stdin.flush()

    def screen(self):
        """The rows of the text screen, each without its trailing blanks."""
        self.dumps += 1
        path = os.path.join(self.scratch, f"screen{self.dumps}.bin")
        self.command(f'pmemsave {TEXT_SCREEN:#x} {ROWS * COLUMNS * 2} "{path}"')
        deadline = time.monotonic() + BOOT_TIMEOUT
        while not (os.path.exists(path) and os.path.getsize(path) == ROWS * COLUMNS * 2):
            if time.monotonic() > deadline or self.process.poll() is not None:
                fail("QEMU wrote no copy of the screen")
            time.sleep(0.1)
        with open(path, "rb") as file:
            memory = file.read()
        return [memory[row * COLUMNS * 2:(row + 1) * COLUMNS * 2:2].rstrip(b" \0")
                for row in range(ROWS)]

    def wait_for_lines(self, count):
        """The screen once it shows the line count times, or as it stands at the time-out."""
        deadline = time.monotonic() + BOOT_TIMEOUT
        rows = self.screen()
        while rows.count(LINE) < count and time.monotonic() < deadline:
            time.sleep(0.5)
            rows = self.screen()
        return rows

    def close(self):
        if self.process.poll() is None:
            self.command("quit")
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def main():
    parsed = dist_support.arguments()
    if not shutil.which(QEMU):
        unavailable(f"{QEMU} is not installed: install it with `apt-get install -y qemu-system-x86`")
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="floppy-boot-") as scratch:
        image = os.path.join(scratch, "a.img")
        shutil.copyfile(os.path.join(parsed.dist_dir, "dostools.img"), image)
        machine = Machine(image, scratch)
        try:
            first = machine.wait_for_lines(1)
            checks.equal("the line under the BIOS's own, once", first.count(LINE), 1)
            checks.true(f"nothing on the screen but the BIOS's lines and the line: {first}",
                        all(row in (b"", LINE) or row.startswith((b"SeaBIOS", b"Booting from"))
                            for row in first))
            machine.command("sendkey ret")
            again = machine.wait_for_lines(2)
            checks.equal("after a key, the boot again and the line once more", again.count(LINE), 2)
        finally:
            machine.close()
    checks.finish("dostools.img booted alone says it is a data disk, and a key boots again")


if __name__ == "__main__":
    main()
