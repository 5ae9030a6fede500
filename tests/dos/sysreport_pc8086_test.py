"""SYSREPRT.COM of the 8086 build on an 8086: 8086tiny booting FreeDOS or Enhanced DR-DOS, the
whole report byte for byte against what SYSPROBE.COM found in the same boot, as under QEMU: once as
the DOS starts and once with VERSION=2.0 in CONFIG.SYS. STACKUSE.COM measures the report's stack
each time. Probe and meter are the 8086 tree's own helpers (--helper-dir), as nothing else runs
here; there is no hooked boot, HOOK.COM being 386 code. The programs run from A:, where the report
measures the drive; their output goes to the hard disk, C:."""

import argparse

import dosbox_session
import expected_report
import pc8086_session
import sysreport_dosbox_test as dosbox_test
import sysreport_freedos_test as freedos_test

BOOTS = [boot for boot in freedos_test.BOOTS if not boot[3]]
PROGRAMS = [name for name in dosbox_test.PROGRAMS if name != "HOOK.COM"]


def main():
    parser = argparse.ArgumentParser()
    dosbox_session.Folders.add_arguments(parser)
    pc8086_session.add_arguments(parser)
    pc8086_session.add_machine_arguments(parser)
    arguments = parser.parse_args()

    folders = dosbox_session.Folders.from_arguments(arguments)
    session = pc8086_session.Session(arguments.dos, arguments.floppy, folders, PROGRAMS,
                                     arguments.emulator, arguments.bios)
    session.write("KEYS.TXT", dosbox_test.KEYS)
    checks = pc8086_session.Checks()
    for what, config_lines, version, _ in BOOTS:
        run = dosbox_test.Run(folders, False, "A:", "C:")
        session.run(run.batch_lines(), config_lines=config_lines)
        label = f"{session.dos.name} on the 8086 {what}: "
        probe = run.check(checks, session, len(expected_report.PAGES), label)
        ax = probe.registers("version")["ax"]
        checks.equal(label + "version the probe saw", (ax & 0xFF, ax >> 8), version)
    session.close()
    checks.finish(f"sysreport matches the probe's answers on {session.dos.name} on the 8086 in "
                  f"{len(BOOTS)} boots")


if __name__ == "__main__":
    main()
