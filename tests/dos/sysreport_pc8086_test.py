"""SYSREPRT.COM of the 8086 build on an 8086: 8086tiny booting FreeDOS or Enhanced DR-DOS, the
whole report byte for byte against what SYSPROBE.COM found in the same boot, as under QEMU: once as
the DOS starts and once with VERSION=2.0 in CONFIG.SYS. STACKUSE.COM measures the report's stack
each time. Probe and meter are the 8086 tree's own helpers (--helper-dir), as nothing else runs
here; there is no hooked boot, HOOK.COM being 386 code. The programs run from A:, where the report
measures the drive; their output goes to the hard disk, C:."""

import pc8086_session
import sysreport_dosbox_test as dosbox_test
import sysreport_freedos_test as freedos_test

BOOTS = [boot for boot in freedos_test.BOOTS if not boot[3]]
PROGRAMS = [name for name in dosbox_test.PROGRAMS if name != "HOOK.COM"]


def main():
    arguments = pc8086_session.argument_parser().parse_args()
    folders, session = pc8086_session.session_for(arguments, PROGRAMS)
    session.write("KEYS.TXT", dosbox_test.KEYS)
    checks = pc8086_session.Checks()
    freedos_test.check_boots(checks, session, folders, BOOTS, " on the 8086")
    session.close()
    checks.finish(f"sysreport matches the probe's answers on {session.dos.name} on the 8086 in "
                  f"{len(BOOTS)} boots")


if __name__ == "__main__":
    main()
