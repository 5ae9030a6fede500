"""The start-up's memory check on FreeDOS or Enhanced DR-DOS booted by a PC emulator (QEMU or
Bochs, --machine), in one boot (small_memory_scenario)."""

from harness import boot_disk, small_memory_scenario


def main():
    arguments = boot_disk.argument_parser().parse_args()
    folders, session = boot_disk.session_for(arguments, small_memory_scenario.PROGRAMS)
    small_memory_scenario.one_boot(session, folders)


if __name__ == "__main__":
    main()
