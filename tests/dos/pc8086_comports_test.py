"""COMSWAP.COM and COMRESTR.COM of the 8086 build on the 8086 machine booting FreeDOS or Enhanced
DR-DOS, in one boot (comports_scenario.one_session). Its BIOS lists no serial ports, so BDA.COM
first puts in the table of a PC with two (03F8h, 02F8h) and no record; the disk work is on the
floppy and the hard disk. BDA.COM and STACKUSE.COM are the 8086 tree's own helpers (--helper-dir);
nothing is hooked, HOOK.COM being 386 code."""

from harness import comports_scenario, pc8086


def main():
    arguments = pc8086.argument_parser().parse_args()
    folders, session = pc8086.session_for(arguments, comports_scenario.PROGRAMS_UNHOOKED)
    comports_scenario.one_session(session, folders, f"one {session.dos.name} boot on the 8086",
                                  bios_table=pc8086.BIOS_COM_TABLE)


if __name__ == "__main__":
    main()
