"""The floppy image in use: one FreeDOS boot under QEMU with a copy of dostools.img as drive B:,
and the three programs started from it. The report is checked byte for byte against what the
tests' probe SYSPROBE.COM finds in the same boot, and a swap and a restore against the COM table
and record that the tests' BDA.COM shows after each; the probe, BDA.COM and the output files are
added to the copy, beside the image's own files."""

import os
import shutil
import tempfile

import dist_support  # first: it makes the DOS tests' modules importable
import comports_dosbox_test as comports_test
import expected_report
import freedos_session
import sysreport_dosbox_test as sysreport_test

# From the table the BIOS made for two serial ports and an empty record.
STEPS = [(comports_test.SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
         (comports_test.RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8))]
HELPERS = ["SYSPROBE.COM", "BDA.COM"]


class DistributionFloppySession(freedos_session.Session):
    """A FreeDOS session whose B: is a copy of the distribution's floppy, with the given files
    added, where the session would format a blank one."""

    def __init__(self, freedos_image, com_dir, floppy, added):
        super().__init__(freedos_image, com_dir, [])
        self._floppy = floppy
        self._added = added

    def _mtools(self, *command):
        if command[0] == "mformat" and self._drive_b in command:
            shutil.copyfile(self._floppy, self._drive_b)
            super()._mtools("mcopy", "-i", self._drive_b, *self._added, "::")
            return
        super()._mtools(*command)


def main():
    parsed = dist_support.arguments("--freedos-image")
    dist_support.require_dist_tools()
    floppy = os.path.join(parsed.dist_dir, "dostools.img")
    scratch = tempfile.TemporaryDirectory(prefix="freedos-floppy-")
    keys = os.path.join(scratch.name, "KEYS.TXT")
    with open(keys, "wb") as file:
        file.write(sysreport_test.KEYS)
    added = [os.path.join(parsed.com_dir, name) for name in HELPERS] + [keys]
    session = DistributionFloppySession(parsed.freedos_image, parsed.com_dir, floppy, added)
    session.run(sysreport_test.batch_lines("B:", "B:")
                + comports_test.batch_lines(STEPS, programs="B:", output="B:"), serial_ports=2)
    checks = freedos_session.Checks()
    for name, data in dist_support.dos_files(parsed).items():
        checks.true(f"B:\\{name} after the boot is byte for byte the build's",
                    session.read(name) == data)
    sysreport_test.check_run(checks, session, len(expected_report.PAGES), "SYSREPRT from B: ")
    comports_test.check_steps(checks, session, STEPS)
    session.close()
    scratch.cleanup()
    checks.finish("the three programs run on FreeDOS from the floppy image as drive B:")


if __name__ == "__main__":
    main()
