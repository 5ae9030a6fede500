"""FreeDOS booted from a floppy under QEMU, for the end-to-end tests of the .COM files.

Each boot is a fresh PC: QEMU's i386 machine under TCG with its own BIOS (SeaBIOS), headless (no
display, no monitor, no network), a 486, `-no-reboot`. A: is a writable copy of the FreeDOS floppy
holding the programs, the files given to write() and a generated CONFIG.SYS and AUTOEXEC.BAT (CR LF
line ends); B: is a blank FAT12 floppy for the output files, so the drive a program measures does
not change under it, or a copy of the floppy given as drive_b_image. AUTOEXEC.BAT runs the batch
lines and then QEXIT.COM, the tests' own helper that ends QEMU through the isa-debug-exit device at
port F4h.

    session = freedos_session.Session(image, com_dir, ["SYSREPRT.COM"])
    session.write("KEYS.TXT", b"xyz")                   # to A:\\ (drive="B": to B:\\)
    session.run([r"A:\\SYSREPRT < A:\\KEYS.TXT > B:\\REPORT.TXT"],
                config_lines=["VERSION=2.0"],           # after the session's own CONFIG.SYS lines
                serial_ports=2,                         # COM1 03F8h, COM2 02F8h (0 to 4)
                timeout=60)                             # seconds; a hung boot fails the test
    report = session.read("REPORT.TXT")                 # from B: of the last boot, or
    config = session.read("CONFIG.SYS", drive="A")      # from its A:
    session.close()

Every run() boots a new copy of the floppy and a new B:. Without qemu-system-i386 (Debian:
qemu-system-x86), mtools or the image the test is skipped with the reason, and fails instead when
CI=true. Failures end the test through dosbox_session.fail(); Checks is the DOSBox tests' own.
"""

import os
import shutil
import subprocess
import tempfile

from dosbox_session import Checks, fail, unavailable  # noqa: F401 (Checks is part of the API)

INSTALL_COMMAND = "apt-get install -y qemu-system-x86 mtools"
QEMU = "qemu-system-i386"
MTOOLS = ("mcopy", "mformat")
EXIT_HELPER = "QEXIT.COM"
# QEXIT.COM writes 0 to the debug-exit port; QEMU then exits with (0 << 1) | 1.
EXIT_STATUS = 1

# The floppy's own CONFIG.SYS loads nothing either; no F5/F8 wait, a shell that runs AUTOEXEC.BAT.
BASE_CONFIG = ["SWITCHES=/N", "FILES=20", "BUFFERS=20", r"SHELL=A:\COMMAND.COM /E:1024 /P"]


def dos_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


class Session:
    """The programs of com_dir and files of the test's own, put on A: of every boot."""

    def __init__(self, image, com_dir, programs, drive_b_image=None):
        self.qemu = shutil.which(QEMU)
        if not self.qemu:
            unavailable(f"{QEMU} is not installed: install it with `{INSTALL_COMMAND}`")
        for tool in MTOOLS:
            if not shutil.which(tool):
                unavailable(f"{tool} (mtools) is not installed: install it with `{INSTALL_COMMAND}`")
        if not image or not os.path.isfile(image):
            unavailable(f"no FreeDOS floppy image at '{image}': configure the build with "
                        "-DFREEDOS_IMAGE=/path/to/freedos.img")
        self.image = image
        self._scratch = tempfile.TemporaryDirectory(prefix="freedos-test-")
        self._files = {}
        # B: of every boot: a copy of this floppy with _files_b added, or a blank one.
        self._drive_b_image = drive_b_image
        self._files_b = {}
        for program in [*programs, EXIT_HELPER]:
            with open(os.path.join(com_dir, program), "rb") as file:
                self._files[program] = file.read()
        mtoolsrc = os.path.join(self._scratch.name, "mtoolsrc")
        open(mtoolsrc, "w", encoding="ascii").close()
        self._environment = dict(os.environ, MTOOLSRC=mtoolsrc, MTOOLS_SKIP_CHECK="1")
        self._drive_a = os.path.join(self._scratch.name, "a.img")
        self._drive_b = os.path.join(self._scratch.name, "b.img")

    def write(self, name, data, drive="A"):
        """A file for A:\\ (or B:\\) of every later boot."""
        (self._files_b if drive == "B" else self._files)[name] = data

    def run(self, batch_lines, config_lines=(), serial_ports=2, timeout=60):
        """Boots FreeDOS, runs the lines from AUTOEXEC.BAT and returns when QEXIT.COM ends QEMU."""
        shutil.copyfile(self.image, self._drive_a)
        if os.path.exists(self._drive_b):
            os.remove(self._drive_b)
        if self._drive_b_image:
            shutil.copyfile(self._drive_b_image, self._drive_b)
        else:
            self._mtools("mformat", "-C", "-i", self._drive_b, "-f", "1440", "-v", "OUTPUT", "::")
        files = dict(self._files)
        files["CONFIG.SYS"] = dos_text([*BASE_CONFIG, *config_lines])
        files["AUTOEXEC.BAT"] = dos_text(["@ECHO OFF", *batch_lines, "A:\\" + EXIT_HELPER])
        self._copy_in(self._drive_a, "a", files)
        self._copy_in(self._drive_b, "b", self._files_b)

        command = [
            self.qemu, "-nodefaults", "-machine", "pc", "-accel", "tcg", "-cpu", "486", "-m", "16",
            "-vga", "std", "-display", "none", "-monitor", "none", "-nic", "none", "-no-reboot",
            "-drive", f"file={self._drive_a},if=floppy,index=0,format=raw",
            "-drive", f"file={self._drive_b},if=floppy,index=1,format=raw",
            "-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
        ]
        command += ["-serial", "null"] * serial_ports if serial_ports else ["-serial", "none"]
        try:
            # On a timeout subprocess.run kills this QEMU, and only it.
            completed = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                       timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            fail(f"FreeDOS under QEMU did not reach the end of AUTOEXEC.BAT within {timeout} s "
                 "(a hung boot or program); that QEMU was killed")
        if completed.returncode != EXIT_STATUS:
            fail(f"QEMU exited with {completed.returncode} before AUTOEXEC.BAT reached "
                 f"{EXIT_HELPER} (a reset or a crash?):\n{completed.stderr.decode(errors='replace')}")

    def read(self, name, drive="B"):
        """A file from the root of B: (or A:) as the last boot left it."""
        image = self._drive_b if drive == "B" else self._drive_a
        completed = subprocess.run(["mcopy", "-n", "-i", image, "::" + name, "-"],
                                   env=self._environment, capture_output=True, check=False)
        if completed.returncode != 0:
            fail(f"{drive}:\\{name} was not written: "
                 f"{completed.stderr.decode(errors='replace').strip()}")
        return completed.stdout

    def close(self):
        self._scratch.cleanup()

    def _copy_in(self, image, staging_name, files):
        if not files:
            return
        staging = os.path.join(self._scratch.name, staging_name)
        shutil.rmtree(staging, ignore_errors=True)
        os.mkdir(staging)
        for name, data in files.items():
            with open(os.path.join(staging, name), "wb") as file:
                file.write(data)
        self._mtools("mcopy", "-o", "-i", image,
                     *(os.path.join(staging, name) for name in files), "::")

    def _mtools(self, *command):
        completed = subprocess.run(command, env=self._environment, capture_output=True,
                                   check=False)
        if completed.returncode != 0:
            fail(f"{' '.join(command)} failed:\n{completed.stderr.decode(errors='replace')}")
