"""The 386 build's programs on the 8086 machine (--machine=pc8086): each refuses to run, leaving
the COM table as it was (refusal_scenario). Its BDA.COM is the 8086 build's (--helper-dir)."""

from harness import machine, refusal_scenario


def main():
    arguments = machine.argument_parser().parse_args()
    _, session = machine.open_session(arguments, refusal_scenario.PROGRAMS)
    refusal_scenario.one_boot(session)


if __name__ == "__main__":
    main()
