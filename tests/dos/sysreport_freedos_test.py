"""SYSREPRT.COM on FreeDOS or Enhanced DR-DOS under QEMU or Bochs (--machine), the whole report
byte for byte against what SYSPROBE.COM found in the same boot, as under DOSBox: once as the DOS
starts, and once with VERSION=2.0 in CONFIG.SYS, where DOS reports 2.00 and page 4 carries the
version warning; and once more as the DOS starts with HOOK.COM armed for the report's run.
STACKUSE.COM measures the report's stack each time. The programs run from A:, where the report
measures the drive; their output goes to B:."""

import boot_session
import expected_report
import sysreport_dosbox_test as dosbox_test

# (what the boot shows, CONFIG.SYS lines, the version the probe must see, HOOK.COM armed); both
# kernels answer 7.10 as they start.
BOOTS = [
    ("as it starts", [], (7, 10), False),
    ("as DOS 2.00", ["VERSION=2.0"], (2, 0), False),
    ("with the INT 21h hook armed", [], (7, 10), True),
]


def check_boots(checks, session, folders, boots, where=""):
    """One boot for each of boots, the probe and the report run in it and checked; where tells
    the machine in the checks' labels."""
    for what, config_lines, version, hooked in boots:
        run = dosbox_test.Run(folders, hooked, "A:", session.output_drive)
        session.run(run.batch_lines(), config_lines=config_lines)
        label = f"{session.dos.name}{where} {what}: "
        probe = run.check(checks, session, len(expected_report.PAGES), label)
        ax = probe.registers("version")["ax"]
        checks.equal(label + "version the probe saw", (ax & 0xFF, ax >> 8), version)


def main():
    machine = boot_session.machine_module()
    arguments = machine.argument_parser().parse_args()
    folders, session = machine.session_for(arguments, dosbox_test.PROGRAMS)
    session.write("KEYS.TXT", dosbox_test.KEYS)
    checks = machine.Checks()
    check_boots(checks, session, folders, BOOTS)
    session.close()
    checks.finish(f"sysreport matches the probe's answers on {session.dos.name} in {len(BOOTS)} boots")


if __name__ == "__main__":
    main()
