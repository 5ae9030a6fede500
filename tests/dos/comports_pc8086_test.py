"""COMSWAP.COM and COMRESTR.COM of the 8086 build on an 8086: 8086tiny booting FreeDOS or Enhanced
DR-DOS, in one boot. Its BIOS lists no serial ports, so BDA.COM first puts in the table of a PC
with two (03F8h, 02F8h) and no record; from there the QEMU test's steps follow: the table with
directory listings, TYPE to files and copies on the floppy and the hard disk before and after every
run (work that has the disk BIOS at its own words of the BIOS data area), then the DOSBox test's
steps. BDA.COM shows the table and the record after every step, STACKUSE.COM the stack of the
first run of each program; both are the 8086 tree's own helpers (--helper-dir)."""

import comports_dosbox_test as dosbox_test
import pc8086_session

DRIVES = ["A:", "C:"]
# The words as the emulated BIOS leaves them: no serial port listed, no record.
NO_PORTS = (0x0000, 0x0000, 0x0000, 0x0000)
PROGRAMS = [name for name in dosbox_test.PROGRAMS if name != "HOOK.COM"]


def main():
    arguments = pc8086_session.argument_parser().parse_args()
    folders, session = pc8086_session.session_for(arguments, PROGRAMS)
    steps = ([(dosbox_test.POWER_ON, dosbox_test.POWER_ON)]
             + dosbox_test.machine_table_steps(DRIVES) + dosbox_test.STEPS)
    instruments = dosbox_test.Instruments(folders, False, steps, programs="A:", output="C:")
    session.run(dosbox_test.batch_lines(steps, instruments, programs="A:", output="C:"))
    checks = pc8086_session.Checks()
    instruments.check(checks, session)
    dosbox_test.check_steps(checks, session, steps, start=NO_PORTS)
    dosbox_test.check_disk_work(checks, lambda drive, name: session.read(name, drive[0]), DRIVES)
    session.close()
    checks.finish(f"comswap and comrestore hold over {len(steps)} steps in one {session.dos.name} "
                  "boot on the 8086")


if __name__ == "__main__":
    main()
