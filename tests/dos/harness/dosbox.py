"""DOSBox as a test bed: one batch file run in a headless DOSBox over a scratch C: drive, which
holds the programs and takes their output.

    folders = common.Folders(com_dir, elf_dir, helper_dir, stack_reserve)
    session = dosbox.Session(folders, ["SYSREPRT.COM"])
    session.write("KEYS.TXT", b"xyz")
    session.run([r"C:\\SYSREPRT < C:\\KEYS.TXT > C:\\REPORT.TXT"], timeout=60)
    done = session.exists("REPORT.TXT")
    report = session.read("REPORT.TXT")
    session.close()

Without dosbox the test is skipped, and fails instead when CI=true.
"""

import os
import shutil
import tempfile

from harness import machine
from harness.process import run_captured
from harness.serial_line import TcpFarEnd
from verdict import fail, unavailable

INSTALL_COMMAND = "apt-get install -y dosbox"

# No window, no sound, no joystick, and nothing taken from the user's own configuration.
CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=auto
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1={serial1}
serial2=dummy
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
mount c "{drive}"
c:
RUN.BAT
exit
"""


def find_dosbox():
    """The dosbox command; without it the test is skipped, or fails when run under CI."""
    path = shutil.which("dosbox")
    if path:
        return path
    unavailable(f"dosbox is not installed: install it with `{INSTALL_COMMAND}`")


class Session(machine.Session):
    """A scratch C: drive holding the programs; run() executes a batch file on it. DOSBox
    emulates no printer port."""

    # DOSBox has the one drive, for the programs and their output alike.
    program_drive = "C:"
    output_drive = "C:"
    name = "DOSBox"
    # Its shell has no CTTY. Its EXEC refused a .COM in a block that left a few hundred bytes
    # past the file and the environment copy, as Enhanced DR-DOS does.
    dos = machine.Dos("DOSBox's own DOS", None, ctty_reaches_programs=False,
                      starts_a_com_in_any_block=False)
    # Seconds a run may take by default before it counts as hung.
    run_timeout = 60

    def __init__(self, folders, programs):
        self.dosbox = find_dosbox()
        self._scratch = tempfile.TemporaryDirectory(prefix="dosbox-test-")
        self.drive = os.path.join(self._scratch.name, "c")
        os.mkdir(self.drive)
        for program in programs:
            shutil.copy(folders.path(program), os.path.join(self.drive, program))

    @classmethod
    def add_arguments(cls, parser):
        """DOSBox boots no floppy and takes no options of its own."""

    @classmethod
    def from_arguments(cls, arguments, folders, programs):
        """A session for the command line that scenario.command_line() read."""
        return cls(folders, programs)

    def write(self, name, data, drive=None):
        with open(self._path(name, drive), "wb") as file:
            file.write(data)

    def read(self, name, drive=None):
        path = self._path(name, drive)
        if not os.path.isfile(path):
            fail(f"C:\\{name} was not written")
        with open(path, "rb") as file:
            return file.read()

    def exists(self, name, drive=None):
        return os.path.isfile(self._path(name, drive))

    def run(self, batch_lines, config_lines=(), timeout=None, line=None):
        """Runs the lines as C:\\RUN.BAT, echo off, which ends with EXIT and so closes DOSBox. DOSBox boots
        no DOS, so there is no CONFIG.SYS to take config_lines. line (serial_line.SerialLine)
        plays the far end of COM1, a null modem that DOSBox connects to the harness over TCP
        (transparent: the bytes alone, no line states); else COM1 is a dummy."""
        if config_lines:
            raise ValueError(f"DOSBox boots no DOS to take CONFIG.SYS lines: {config_lines}")
        timeout = timeout or self.run_timeout
        # No echo of the lines, as on the booted machines: the screen shows what programs wrote.
        self.write("RUN.BAT", "".join(line + "\r\n" for line in ["@ECHO OFF", *batch_lines, "EXIT"])
                   .encode("ascii"))
        home = os.path.join(self._scratch.name, "home")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(self._scratch.name, "dosbox.conf")
        far_end = TcpFarEnd(line) if line else None
        serial1 = "dummy"
        if far_end:
            serial1 = f"nullmodem server:127.0.0.1 port:{far_end.port} transparent:1"
        with open(config, "w", encoding="ascii") as file:
            file.write(CONFIG.format(drive=self.drive, serial1=serial1))
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
        try:
            completed = run_captured([self.dosbox, "-conf", config], timeout,
                                     ends=[far_end] if far_end else [], env=environment)
        finally:
            if far_end:
                far_end.close()
        if completed is None:
            cues = f" (cues not seen on COM1: {line.unanswered()})" if line else ""
            fail(f"DOSBox did not finish the batch file within {timeout} s{cues}")
        if far_end and not far_end.connected:
            fail("DOSBox never connected its COM1 to the harness")
        if completed.returncode != 0:
            fail(f"DOSBox exited with {completed.returncode}:\n"
                 f"{completed.stderr.decode(errors='replace')}")

    def printed(self):
        fail("DOSBox has no printer port")

    def close(self):
        self._scratch.cleanup()

    def _path(self, name, drive):
        if (drive or "C")[0].upper() != "C":
            raise ValueError(f"DOSBox has the drive C: alone, not {drive}")
        return os.path.join(self.drive, name)
