"""A run on a test bed: the scenario that --scenario names on the machine that --machine names,
given the folders of the programs and of the tests' helper programs. harness/scenario.py
describes the scenarios and harness/machine.py the machines."""

from harness import machine, scenario


def main():
    arguments, chosen = scenario.command_line()
    folders, session = machine.open_session(arguments, chosen.PROGRAMS)
    chosen.run(session, folders, arguments)


if __name__ == "__main__":
    main()
