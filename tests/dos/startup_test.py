"""The start-up code of a .COM, run on a small emulator of three processor generations
(harness.startup_emulator).

The 8086 build must reach program_entry on all three, with the direction flag clear and its
.bss zeroed, from a machine where both were left dirty. The 386 build must, on an 8086 or 286,
write one line to standard error saying that a 386 is needed and end with return code 1; on a 386
it must reach program_entry in the same way, with the upper half of ESP cleared as well.

On any of them, a stack that DOS put past the end of a smaller block must move to the top of the
block; a memory block (its top at PSP:0002) or a stack pointer that leaves too little room for the
image, its .bss and the stack below SP must end the program with one line on standard error saying
so and return code 1, having written nothing past the end of the block. On DOS 1, which answers
the version call with AL 0, each must write that it needs DOS 2 through 21h/09h, end through
INT 20h and make no call that DOS 1 lacks."""

import argparse
import sys

from harness import startup_emulator
from harness.common import Folders


def main():
    parser = argparse.ArgumentParser()
    Folders.add_arguments(parser)
    parser.add_argument("--build", choices=["dos8086", "dos386"], required=True)
    parser.add_argument("programs", nargs="+", help="DOS names, e.g. SYSREPRT")
    arguments = parser.parse_args()
    folders = Folders.from_arguments(arguments)
    failed = False
    for name in arguments.programs:
        for failure in startup_emulator.check(folders, arguments.build, name):
            print(f"FAIL: {name}.COM: {failure}", file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)
    old = "ready" if arguments.build == "dos8086" else "refused"
    print(f"start-up of {', '.join(arguments.programs)}: 8086 and 286 {old}, 386 ready, a stack "
          "past the block moved into it, too little memory and DOS 1 refused")


if __name__ == "__main__":
    main()
