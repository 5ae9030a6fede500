"""Programs of the 386 build on the 8086 machine booting FreeDOS or Enhanced DR-DOS: each refuses
to run, leaving the COM table as it was (refusal_scenario). Its BDA.COM is the 8086 build's
(--helper-dir)."""

from harness import pc8086, refusal_scenario


def main():
    arguments = pc8086.argument_parser().parse_args()
    _, session = pc8086.session_for(arguments, refusal_scenario.PROGRAMS)
    refusal_scenario.one_boot(session)


if __name__ == "__main__":
    main()
