"""Every program of the build on any machine (--machine), given its help's tails and others that
it refuses, in one session or boot (command_tail_scenario)."""

from harness import command_tail_scenario, machine


def main():
    arguments = machine.argument_parser().parse_args()
    folders, session = machine.open_session(arguments, command_tail_scenario.PROGRAMS)
    command_tail_scenario.one_session(session, folders)


if __name__ == "__main__":
    main()
