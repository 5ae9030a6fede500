"""The floppy image in use: one FreeDOS boot under QEMU with a copy of dostools.img as drive B:,
and every program started from it. The report is checked byte for byte against what the
tests' probe SYSPROBE.COM finds in the same boot, and a swap and a restore against the COM table
and record that the tests' BDA.COM shows after each; the probe, BDA.COM, STACKUSE.COM and the
output files are added to the copy, beside the image's own files."""

import os

import dist_support
from harness import comports_scenario, expected_report, qemu, report_scenario
from harness.comports_scenario import RESTORE, SWAP, Run
from verdict import Checks

# From the table the BIOS made for two serial ports and an empty record.
STEPS = [Run(SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
         Run(RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8))]
HELPERS = ["SYSPROBE.COM", "BDA.COM", "STACKUSE.COM"]


def main():
    parsed = dist_support.arguments("--freedos-image")
    dist_support.require_dist_tools()
    floppy = os.path.join(parsed.dist_dir, "dostools.img")
    folders = parsed.folders
    session = qemu.Session("freedos", parsed.freedos_image, folders, [], drive_b_image=floppy)
    session.write("KEYS.TXT", report_scenario.KEYS, drive="B")
    for name in HELPERS:
        with open(folders.path(name), "rb") as file:
            session.write(name, file.read(), drive="B")
    report_run = report_scenario.ProbeAndReport(folders, False, "B:", "B:")
    instruments = comports_scenario.Instruments(folders, False, STEPS, "B:", "B:")
    session.run(report_run.batch_lines()
                + comports_scenario.batch_lines(STEPS, instruments, programs="B:", output="B:"),
                serial_ports=2)
    checks = Checks()
    for name, data in dist_support.dos_files(parsed).items():
        checks.true(f"B:\\{name} after the boot is byte for byte the build's",
                    session.read(name) == data)
    report_run.check(checks, session, len(expected_report.PAGES), "SYSREPRT from B: ")
    instruments.check(checks, session)
    comports_scenario.check_steps(checks, session, STEPS)
    session.close()
    checks.finish("the programs run on FreeDOS from the floppy image as drive B:")


if __name__ == "__main__":
    main()
