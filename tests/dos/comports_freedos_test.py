"""COMSWAP.COM and COMRESTR.COM on FreeDOS under QEMU, in one boot of a PC with two serial ports
(03F8h, 02F8h): first on the table the BIOS made, from the empty record it starts with, with
directory listings, TYPE to files and copies on both floppies before and after every run (work
that makes the disk BIOS rewrite its own words of the BIOS data area); then the DOSBox test's
steps. BDA.COM shows the table and the record at 0040:00F0 after every step."""

import argparse

import comports_dosbox_test as dosbox_test
import freedos_session

DRIVES = ["A:", "B:"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--com-dir", required=True)
    parser.add_argument("--freedos-image", required=True)
    arguments = parser.parse_args()

    session = freedos_session.Session(arguments.freedos_image, arguments.com_dir,
                                      ["COMSWAP.COM", "COMRESTR.COM", "BDA.COM"])
    steps = dosbox_test.machine_table_steps(DRIVES) + dosbox_test.STEPS
    session.run(dosbox_test.batch_lines(steps, programs="A:", output="B:"), serial_ports=2)
    checks = freedos_session.Checks()
    dosbox_test.check_steps(checks, session, steps)
    dosbox_test.check_disk_work(checks, lambda drive, name: session.read(name, drive[0]), DRIVES)
    session.close()
    checks.finish(f"comswap and comrestore hold over {len(steps)} steps in one FreeDOS boot")


if __name__ == "__main__":
    main()
