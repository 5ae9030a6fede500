"""DOSBox as a test bed: one batch file run in a headless DOSBox over a scratch C: drive, which
holds the programs and takes their output.

    folders = common.Folders(com_dir, elf_dir, helper_dir, stack_reserve)
    session = dosbox.Session(folders, ["SYSREPRT.COM"])
    session.write("KEYS.TXT", b"xyz")
    session.run([r"C:\\SYSREPRT < C:\\KEYS.TXT > C:\\REPORT.TXT"], timeout=60)
    report = session.read("REPORT.TXT")
    session.close()

Without dosbox the test is skipped, and fails instead when CI=true.
"""

import argparse
import os
import shutil
import subprocess
import tempfile

from harness.common import Folders, fail, unavailable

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
serial1=dummy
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


class Session:
    """A scratch C: drive holding the programs; run() executes a batch file on it."""

    # DOSBox has the one drive, for the programs and their output alike.
    program_drive = "C:"
    output_drive = "C:"

    def __init__(self, folders, programs):
        self.dosbox = find_dosbox()
        self._scratch = tempfile.TemporaryDirectory(prefix="dosbox-test-")
        self.drive = os.path.join(self._scratch.name, "c")
        os.mkdir(self.drive)
        for program in programs:
            shutil.copy(folders.path(program), os.path.join(self.drive, program))

    def write(self, name, data, drive="C"):
        self._check_drive(drive)
        with open(os.path.join(self.drive, name), "wb") as file:
            file.write(data)

    def read(self, name, drive=None):
        self._check_drive(drive or "C")
        with open(os.path.join(self.drive, name), "rb") as file:
            return file.read()

    def run(self, batch_lines, timeout=60):
        """Runs the lines as C:\\RUN.BAT, which ends with EXIT and so closes DOSBox."""
        self.write("RUN.BAT", "".join(line + "\r\n" for line in [*batch_lines, "EXIT"]).encode("ascii"))
        home = os.path.join(self._scratch.name, "home")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(self._scratch.name, "dosbox.conf")
        with open(config, "w", encoding="ascii") as file:
            file.write(CONFIG.format(drive=self.drive))
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
        try:
            completed = subprocess.run(
                [self.dosbox, "-conf", config],
                env=environment,
                stdin=subprocess.DEVNULL,
                capture_output=True,
                timeout=timeout,
                check=False,
            )
        except subprocess.TimeoutExpired:
            fail(f"DOSBox did not finish the batch file within {timeout} s")
        if completed.returncode != 0:
            fail(f"DOSBox exited with {completed.returncode}:\n{completed.stderr.decode(errors='replace')}")

    def close(self):
        self._scratch.cleanup()

    @staticmethod
    def _check_drive(drive):
        if drive != "C":
            raise ValueError(f"DOSBox has the drive C: alone, not {drive}:")


def argument_parser():
    """The command line of a DOSBox test: the folders."""
    parser = argparse.ArgumentParser()
    Folders.add_arguments(parser)
    return parser
