"""A test that cannot run in this build tree, as it needs Open Watcom or an 8086 emulator and
neither is installed: says why, and is reported as skipped, under CI too."""

import sys
from verdict import skip



def main():
    skip(" ".join(sys.argv[1:]))


if __name__ == "__main__":
    main()
