"""The start-up's memory check on a DOS booted by a PC emulator (--machine), in one boot
(small_memory_scenario)."""

from harness import machine, small_memory_scenario


def main():
    arguments = machine.argument_parser().parse_args()
    folders, session = machine.open_session(arguments, small_memory_scenario.PROGRAMS)
    small_memory_scenario.one_boot(session, folders)


if __name__ == "__main__":
    main()
