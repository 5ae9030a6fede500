"""One batch file run in a headless DOSBox over a scratch C: drive, for the end-to-end tests, and
the checks and skip rules that the FreeDOS tests share with them."""

import os
import shutil
import subprocess
import sys
import tempfile

# CTest reads this code as "skipped".
SKIP_RETURN_CODE = 77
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


def unavailable(message):
    """Something the test needs is missing: the test is skipped, or fails when run under CI."""
    if os.environ.get("CI") == "true":
        fail(message)
    print(f"SKIP: {message}")
    sys.exit(SKIP_RETURN_CODE)


def find_dosbox():
    """The dosbox command; without it the test is skipped, or fails when run under CI."""
    path = shutil.which("dosbox")
    if path:
        return path
    unavailable(f"dosbox is not installed: install it with `{INSTALL_COMMAND}`")


class Session:
    """A scratch C: drive holding the programs; run() executes a batch file on it."""

    def __init__(self, com_dir, programs):
        self.dosbox = find_dosbox()
        self._scratch = tempfile.TemporaryDirectory(prefix="dosbox-test-")
        self.drive = os.path.join(self._scratch.name, "c")
        os.mkdir(self.drive)
        for program in programs:
            shutil.copy(os.path.join(com_dir, program), os.path.join(self.drive, program))

    def write(self, name, data):
        with open(os.path.join(self.drive, name), "wb") as file:
            file.write(data)

    def read(self, name):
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


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


class Checks:
    """Collects failed checks so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def finish(self, passed_message):
        if self.failures:
            for failure in self.failures:
                print(f"FAIL: {failure}", file=sys.stderr)
            sys.exit(1)
        print(passed_message)
