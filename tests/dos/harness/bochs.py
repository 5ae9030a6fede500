"""Bochs as a test bed: a DOS booted from a floppy, for the end-to-end tests of the .COM files:
FreeDOS or Enhanced DR-DOS, whichever floppy the test is given (boot_disk.DOSES). The same
session as qemu's, whose tests run here too.

Each boot is a fresh PC: Bochs with its own BIOS and the LGPL VGA BIOS, a Pentium (its oldest
model), 16 MB, no hard disk, sound, network or mouse, a parallel port only when asked for, and a
configuration file of the session's own (nothing from ~/.bochsrc). Bochs has no headless display, so its text display
(the term library) runs on a pseudo-terminal that the session opens and drains, so that Bochs
never blocks on it; the debugger it is built with, which stops at the first instruction, is told
to continue by a command file. A: is a writable copy of the floppy holding the programs, the files
given to write() and a generated CONFIG.SYS and AUTOEXEC.BAT; B: is a blank FAT12 floppy for the
output files, or a copy of the floppy given as drive_b_image. AUTOEXEC.BAT runs the batch lines
and then BXEXIT.COM, the tests' own helper that writes "Shutdown" to port 8900h: Bochs then quits
with status 1 and logs that shutdown as its reason, which tells the end of AUTOEXEC.BAT from a
crash (another reason) or a reset (a second reset in the log).

    folders = common.Folders(com_dir, elf_dir, helper_dir, stack_reserve)
    session = bochs.Session("edrdos", floppy, folders, ["SYSREPRT.COM"])
    session.write("KEYS.TXT", b"xyz")                   # to A:\\ (drive="B": to B:\\)
    session.run([r"A:\\SYSREPRT < A:\\KEYS.TXT > B:\\REPORT.TXT"],
                config_lines=["VERSION=2.0"],           # after the session's own CONFIG.SYS lines
                serial_ports=2,                         # COM1 03F8h, COM2 02F8h (0 to 4)
                line=serial_line.SerialLine(b"x"),      # the far end of COM1 (else none)
                printer=True,                           # LPT1 to a file (else none)
                clusters_left_on_a=2,                   # A: nearly full (else as copied)
                timeout=120)                            # seconds (the default); a hung boot fails
    report = session.read("REPORT.TXT")                 # from B: of the last boot, or
    config = session.read("CONFIG.SYS", drive="A")      # from its A:
    session.close()

Every run() boots a new copy of the floppy and a new B:. Without bochs, its BIOS, the VGA BIOS,
its term display (Debian: bochs, bochsbios, vgabios, bochs-term), mtools or the image the test is
skipped with the reason, and fails instead when CI=true. Failures end the test through
common.fail().
"""

import fcntl
import glob
import os
import shutil
import struct
import subprocess
import termios

from harness.boot_disk import FloppyPairSession
from harness.process import Output, run_with_deadline
from harness.serial_line import TcpFarEnd
from verdict import fail, unavailable

INSTALL_COMMAND = "apt-get install -y bochs bochsbios vgabios bochs-term mtools"
BOCHS = "bochs"
BIOS = "/usr/share/bochs/BIOS-bochs-latest"
VGA_BIOS = "/usr/share/vgabios/vgabios.bin"
TERM_DISPLAY = "/usr/lib/*/bochs/plugins/libbx_term_gui.so*"
EXIT_HELPER = "BXEXIT.COM"
# Bochs ends a shutdown through the port as it ends on any panic: status 1, and the reason logged.
EXIT_STATUS = 1
SHUTDOWN_PANIC = ">>PANIC<< Shutdown port: shutdown requested"
PANIC_MARK = ">>PANIC<<"
# Logged once at power-on and again at every reset of the machine.
RESET_MARK = "bx_pc_system_c::Reset("
# The serial ports by number, as the BIOS lists them.
SERIAL_PORTS = 4
# A text screen for the term display, rows and columns.
SCREEN = (25, 80)
# Left to itself Bochs's clock counts emulated instructions and runs many times faster than real
# time (about 30 s in 3 s here); sync=realtime keeps it in step with the host's, so that the time
# between the probe and the report is what it is on the other machines. No reset on a triple
# fault: that is a panic, which ends Bochs with another reason than the shutdown.
CONFIG = """\
config_interface: textconfig
display_library: term
memory: guest=16, host=16
romimage: file={bios}
vgaromimage: file={vga_bios}
cpu: model=pentium, count=1, reset_on_triple_fault=0
clock: sync=realtime, time0=local
floppya: 1_44="{drive_a}", status=inserted
floppyb: 1_44="{drive_b}", status=inserted
boot: floppy
ata0: enabled=0
ata1: enabled=0
ata2: enabled=0
ata3: enabled=0
{serial_lines}
parport1: {printer}
parport2: enabled=0
sound: driver=dummy
speaker: enabled=0
mouse: enabled=0
log: "{log}"
debugger_log: /dev/null
panic: action=fatal
error: action=report
info: action=report
debug: action=ignore
"""
# The debugger's commands, read before it would wait for the terminal.
DEBUGGER_COMMANDS = "continue\n"


class Session(FloppyPairSession):
    """The programs (and BXEXIT.COM) found through folders, on A: of every boot; B: for output."""

    exit_helper = EXIT_HELPER
    title = "Bochs"
    # Many times the boot times that each boot prints; a loaded 2-core machine takes several times
    # as long.
    boot_timeout = 120

    def __init__(self, dos, floppy, folders, programs, drive_b_image=None):
        self.bochs = shutil.which(BOCHS)
        if not self.bochs:
            unavailable(f"{BOCHS} is not installed: install it with `{INSTALL_COMMAND}`")
        for path, what in ((BIOS, "Bochs's BIOS"), (VGA_BIOS, "the VGA BIOS")):
            if not os.path.isfile(path):
                unavailable(f"no {what} at {path}: install it with `{INSTALL_COMMAND}`")
        if not glob.glob(TERM_DISPLAY):
            unavailable(f"Bochs's term display is not installed: install it with "
                        f"`{INSTALL_COMMAND}`")
        super().__init__(dos, floppy, folders, programs, drive_b_image,
                         scratch_prefix="bochs-test-")
        self._config = os.path.join(self._scratch.name, "bochsrc")
        self._log = os.path.join(self._scratch.name, "bochs.log")
        self._debugger_commands = os.path.join(self._scratch.name, "debugger.rc")
        with open(self._debugger_commands, "w", encoding="ascii") as file:
            file.write(DEBUGGER_COMMANDS)

    def _boot(self, drive_a, output_disk, timeout, serial_ports=2, line=None, printer=False):
        if not 0 <= serial_ports <= SERIAL_PORTS:
            raise ValueError(f"serial_ports must be 0 to {SERIAL_PORTS}, not {serial_ports}")
        modes = ["mode=null"] * serial_ports
        far_end = None
        if line:
            # Not term mode on a pseudo-terminal: Bochs flushes the terminal's input as it opens
            # it, and the bytes typed ahead would be lost.
            far_end = TcpFarEnd(line)
            modes[0] = f"mode=socket-client, dev=127.0.0.1:{far_end.port}"
        serial_lines = "\n".join(
            f"com{number}: enabled={int(number <= serial_ports)}"
            + (", " + modes[number - 1] if number <= serial_ports else "")
            for number in range(1, SERIAL_PORTS + 1))
        with open(self._config, "w", encoding="utf-8") as file:
            file.write(CONFIG.format(bios=BIOS, vga_bios=VGA_BIOS, drive_a=drive_a,
                                     drive_b=output_disk, serial_lines=serial_lines,
                                     printer=f'enabled=1, file="{self._printer}"' if printer
                                     else "enabled=0", log=self._log))
        if os.path.exists(self._log):
            os.remove(self._log)
        command = [self.bochs, "-q", "-f", self._config, "-rc", self._debugger_commands]
        try:
            status = self._run_on_terminal(command, timeout, far_end)
        finally:
            if far_end:
                far_end.close()
        log = self._read_log()
        panics = [line for line in log if PANIC_MARK in line]
        resets = [line for line in log if RESET_MARK in line]
        if status != EXIT_STATUS or not panics or SHUTDOWN_PANIC not in panics[0]:
            reason = panics[0].strip() if panics else "no reason logged"
            fail(f"Bochs exited with {status} before AUTOEXEC.BAT reached {EXIT_HELPER} "
                 f"({reason}: a crash?); the end of its log:\n{self._log_tail(log)}")
        if len(resets) != 1:
            fail(f"the machine reset under Bochs before AUTOEXEC.BAT reached {EXIT_HELPER} (a "
                 f"crash that rebooted it?); its resets, the first at power-on:\n"
                 f"{''.join(resets) or '(none logged)'}")
        if far_end and not far_end.connected:
            fail("Bochs never connected its COM1 to the harness")

    def _run_on_terminal(self, command, timeout, far_end=None):
        """Runs Bochs with a pseudo-terminal as its terminal, draining all it writes there, with
        far_end (a TcpFarEnd) answering on COM1; its exit status. A boot that outlasts timeout
        kills that Bochs, and only it, and fails the test."""
        terminal, bochs_side = os.openpty()
        fcntl.ioctl(bochs_side, termios.TIOCSWINSZ, struct.pack("HHHH", *SCREEN, 0, 0))
        try:
            process = subprocess.Popen(command, stdin=bochs_side, stdout=bochs_side,
                                       stderr=bochs_side, env=dict(os.environ, TERM="vt100"))
        finally:
            os.close(bochs_side)
        try:
            status = run_with_deadline(process, timeout, [Output(terminal, keep=False),
                                                          *([far_end] if far_end else [])])
        finally:
            os.close(terminal)
        if status is None:
            cues = f"; cues not seen on COM1: {far_end.line.unanswered()}" if far_end else ""
            fail(f"{self.dos.name} under Bochs did not reach the end of AUTOEXEC.BAT within "
                 f"{timeout} s (a hung boot or program{cues}); that Bochs was killed; the end "
                 f"of its log:\n{self._log_tail(self._read_log())}")
        return status

    def _read_log(self):
        try:
            with open(self._log, encoding="latin-1") as file:
                return file.readlines()
        except FileNotFoundError:
            return []

    @staticmethod
    def _log_tail(log, lines=12):
        return "".join(log[-lines:]) or "(no log)\n"
