"""COMSWAP.COM and COMRESTR.COM on FreeDOS or Enhanced DR-DOS under QEMU or Bochs (--machine), in
one boot of a PC with two serial ports (03F8h, 02F8h): first on the table the BIOS made, from the
empty record it starts with, with directory listings, TYPE to files and copies on both floppies
before and after every run (work that makes the disk BIOS rewrite its own words of the BIOS data
area); then the DOSBox test's steps. BDA.COM shows the table and the record at 0040:00F0 after
every step, STACKUSE.COM the stack of the first run of each program. With --hooked, HOOK.COM is
armed for every run of the two programs."""

import boot_session
import comports_dosbox_test as dosbox_test

DRIVES = ["A:", "B:"]


def main():
    machine = boot_session.machine_module()
    parser = machine.argument_parser()
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()
    folders, session = machine.session_for(arguments, dosbox_test.PROGRAMS)
    steps = dosbox_test.machine_table_steps(DRIVES) + dosbox_test.STEPS
    instruments = dosbox_test.Instruments(folders, arguments.hooked, steps, programs="A:",
                                          output="B:")
    session.run(dosbox_test.batch_lines(steps, instruments, programs="A:", output="B:"),
                serial_ports=2)
    checks = machine.Checks()
    instruments.check(checks, session)
    dosbox_test.check_steps(checks, session, steps)
    dosbox_test.check_disk_work(checks, lambda drive, name: session.read(name, drive[0]), DRIVES)
    session.close()
    hooked = " with the INT 21h hook armed" if arguments.hooked else ""
    checks.finish(f"comswap and comrestore hold over {len(steps)} steps in one {session.dos.name} "
                  f"boot{hooked}")


if __name__ == "__main__":
    main()
