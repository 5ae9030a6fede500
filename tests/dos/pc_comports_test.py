"""COMSWAP.COM and COMRESTR.COM on FreeDOS or Enhanced DR-DOS booted by a PC emulator (QEMU or
Bochs, --machine), in one boot of a PC with two serial ports (03F8h, 02F8h), the disk work on both
floppies (comports_scenario.one_session). With --hooked, HOOK.COM is armed for every run of the
two programs."""

from harness import boot_disk, comports_scenario


def main():
    parser = boot_disk.argument_parser()
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()
    folders, session = boot_disk.session_for(arguments, comports_scenario.PROGRAMS)
    comports_scenario.one_session(session, folders, f"one {session.dos.name} boot",
                                  hooked=arguments.hooked, serial_ports=2)


if __name__ == "__main__":
    main()
