"""Programs of the 386 build on an 8086 booting FreeDOS or Enhanced DR-DOS, in one boot. Each of
the three must write its one-line refusal and end with return code 1; they run from A:, their
output goes to C:.

BDA.COM of --helper-dir (the 8086 build's, as everything run here must be 8086 code) first puts in
a COM table of 03F8h/02F8h with no record, as the emulated BIOS lists no serial ports, and shows
the four words after each run: a refusing program leaves them as they are."""

import comports_dosbox_test as comports_test
import dosbox_session
import pc8086_session

REFUSAL = b"This program needs a 386 or later processor.\r\n"
TABLE = (0x03F8, 0x02F8, 0x0000, 0x0000)


def main():
    arguments = pc8086_session.argument_parser().parse_args()

    programs = [name.removesuffix(".COM") for name in dosbox_session.PROGRAM_FILES]
    _, session = pc8086_session.session_for(arguments, [*dosbox_session.PROGRAM_FILES, "BDA.COM"])
    lines = [r"A:\BDA " + " ".join(f"{word:04X}" for word in TABLE) + " > NUL",
             r"A:\BDA > C:\S0.TXT"]
    for number, program in enumerate(programs, start=1):
        lines += [rf"A:\{program} > C:\O{number}.TXT",
                  *dosbox_session.return_code_lines(rf"C:\C{number}.TXT", f"C{number}"),
                  rf"A:\BDA > C:\S{number}.TXT"]
    session.run(lines)

    checks = dosbox_session.Checks()
    for number, program in enumerate(programs, start=1):
        checks.equal(f"{program}: output", session.read(f"O{number}.TXT"), REFUSAL)
        checks.equal(f"{program}: return code", session.read(f"C{number}.TXT"), b"one\r\n")
    for number in range(len(programs) + 1):
        after = f"after {programs[number - 1]}" if number else "as put in"
        checks.equal(f"COM1, COM2, saved COM1, saved COM2 {after}",
                     session.read(f"S{number}.TXT"), comports_test.state_line(TABLE))
    session.close()
    checks.finish(f"the 386 build refuses the 8086 on {session.dos.name}: "
                  + ", ".join(programs) + ", the COM table untouched")


if __name__ == "__main__":
    main()
