"""COMSWAP.COM and COMRESTR.COM on any machine (--machine), in one session or boot
(comports_scenario.one_session), the disk work on every drive it has. With --hooked, HOOK.COM is
armed for every run of the two programs."""

from harness import comports_scenario, machine


def main():
    parser = machine.argument_parser()
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()
    folders, session = machine.open_session(arguments, comports_scenario.PROGRAMS)
    comports_scenario.one_session(session, folders, arguments.hooked)


if __name__ == "__main__":
    main()
