"""SYSREPRT.COM on any machine (--machine), every page checked byte for byte against what
SYSPROBE.COM found on the same machine (report_scenario.run). On DOSBox one run, with --hooked
HOOK.COM armed for the report's run alone; on a machine that boots a DOS, one boot as it starts,
one with VERSION=2.0 in CONFIG.SYS and, where 386 code runs, one with HOOK.COM armed."""

from harness import expected_report, machine, report_scenario


def main():
    parser = machine.argument_parser()
    parser.add_argument("--pages", type=int, default=len(expected_report.PAGES))
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()
    folders, session = machine.open_session(arguments, report_scenario.PROGRAMS)
    report_scenario.run(session, folders, arguments.hooked, arguments.pages)


if __name__ == "__main__":
    main()
