"""COMSWAP.COM and COMRESTR.COM under DOSBox, in one session (comports_scenario.one_session).
DOSBox starts with COM1 and COM2 listed and no record; it has the one drive C:. With --hooked,
HOOK.COM is armed for every run of the two programs."""

from harness import comports_scenario, dosbox
from harness.common import Folders


def main():
    parser = dosbox.argument_parser()
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()
    folders = Folders.from_arguments(arguments)
    session = dosbox.Session(folders, comports_scenario.PROGRAMS)
    comports_scenario.one_session(session, folders, "one session", hooked=arguments.hooked)


if __name__ == "__main__":
    main()
