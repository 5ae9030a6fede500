"""SYSREPRT.COM of the 8086 build on the 8086 machine booting FreeDOS or Enhanced DR-DOS, the
whole report byte for byte against what SYSPROBE.COM found in the same boot: once as the DOS starts
and once with VERSION=2.0 in CONFIG.SYS (report_scenario.boot_runs). Probe and meter are the 8086
tree's own helpers (--helper-dir), as nothing else runs here; there is no hooked boot, HOOK.COM
being 386 code. The programs run from A:, their output goes to the hard disk, C:."""

from harness import pc8086, report_scenario


def main():
    arguments = pc8086.argument_parser().parse_args()
    folders, session = pc8086.session_for(arguments, report_scenario.PROGRAMS_UNHOOKED)
    report_scenario.boot_runs(session, folders, report_scenario.BOOTS_UNHOOKED, " on the 8086")


if __name__ == "__main__":
    main()
