"""SYSREPRT.COM under DOSBox, every page checked against what SYSPROBE.COM found on the same
machine (report_scenario.one_run). With --hooked, HOOK.COM is resident from the start and armed
for the report's run alone."""

from harness import dosbox, expected_report, report_scenario
from harness.common import Folders


def main():
    parser = dosbox.argument_parser()
    parser.add_argument("--pages", type=int, default=len(expected_report.PAGES))
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()
    folders = Folders.from_arguments(arguments)
    session = dosbox.Session(folders, report_scenario.PROGRAMS)
    report_scenario.one_run(session, folders, arguments.pages, arguments.hooked)


if __name__ == "__main__":
    main()
