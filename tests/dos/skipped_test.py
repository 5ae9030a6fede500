"""A test that cannot run in this build tree, as it needs Open Watcom or an 8086 emulator and
neither is installed: says why, and is reported as skipped, under CI too."""

import sys

import dosbox_session


def main():
    dosbox_session.skip(" ".join(sys.argv[1:]))


if __name__ == "__main__":
    main()
