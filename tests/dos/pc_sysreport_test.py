"""SYSREPRT.COM on FreeDOS or Enhanced DR-DOS booted by a PC emulator (QEMU or Bochs, --machine),
the whole report byte for byte against what SYSPROBE.COM found in the same boot: once as the DOS
starts, once with VERSION=2.0 in CONFIG.SYS and once more as it starts with HOOK.COM armed for the
report's run (report_scenario.boot_runs). The programs run from A:, their output goes to B:."""

from harness import boot_disk, report_scenario


def main():
    arguments = boot_disk.argument_parser().parse_args()
    folders, session = boot_disk.session_for(arguments, report_scenario.PROGRAMS)
    report_scenario.boot_runs(session, folders, report_scenario.BOOTS)


if __name__ == "__main__":
    main()
