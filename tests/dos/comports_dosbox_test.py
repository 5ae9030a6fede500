"""COMSWAP.COM and COMRESTR.COM under DOSBox: runs in one session, where the BIOS data area lasts
from one program to the next as on a real machine. BDA.COM sets the table and its save area
where a step needs it and shows all four words after every step. STACKUSE.COM measures the
stack of one run of each program. With --hooked, HOOK.COM is resident throughout and armed for
the runs of COMSWAP and COMRESTR alone: messages, return codes and table must be the same."""

import argparse

import dosbox_session

SWAP = ("COMSWAP", b"COM1: and COM2: vectors switched.\r\n")
RESTORE = ("COMRESTR", b"COM1: and COM2: vectors restored.\r\n")

# (step, the words COM1, COM2, saved COM1, saved COM2 after it). A step is a program to run,
# or four words BDA.COM stores first, as a machine restart or other software would leave them.
STEPS = [
    # A first run that finds COM1 at 0 records nothing that counts; the next run records again.
    ((0x0000, 0x02F8, 0x0000, 0x0000), (0x0000, 0x02F8, 0x0000, 0x0000)),
    (SWAP, (0x02F8, 0x0000, 0x0000, 0x02F8)),
    (SWAP, (0x0000, 0x02F8, 0x02F8, 0x0000)),
    (RESTORE, (0x02F8, 0x0000, 0x02F8, 0x0000)),
    # A fresh machine: record, swap, a second swap that changes nothing, restore.
    ((0x03F8, 0x02F8, 0x0000, 0x0000), (0x03F8, 0x02F8, 0x0000, 0x0000)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    (RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    # The table changed by other software: the record alone decides.
    ((0x1111, 0x2222, 0x03F8, 0x02F8), (0x1111, 0x2222, 0x03F8, 0x02F8)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    ((0x1111, 0x2222, 0x03F8, 0x02F8), (0x1111, 0x2222, 0x03F8, 0x02F8)),
    (RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    # A record found before any run is used as it stands.
    ((0x03F8, 0x02F8, 0x1234, 0x5678), (0x03F8, 0x02F8, 0x1234, 0x5678)),
    (RESTORE, (0x1234, 0x5678, 0x1234, 0x5678)),
    (SWAP, (0x5678, 0x1234, 0x1234, 0x5678)),
    # comrestore as the first run records too.
    ((0x03F8, 0x02F8, 0x0000, 0x0000), (0x03F8, 0x02F8, 0x0000, 0x0000)),
    (RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    # Both entries 0: every run records again.
    ((0x0000, 0x0000, 0x0000, 0x0000), (0x0000, 0x0000, 0x0000, 0x0000)),
    (SWAP, (0x0000, 0x0000, 0x0000, 0x0000)),
    (RESTORE, (0x0000, 0x0000, 0x0000, 0x0000)),
    # COM2 at 0 with COM1 set: the record counts.
    ((0x03F8, 0x0000, 0x0000, 0x0000), (0x03F8, 0x0000, 0x0000, 0x0000)),
    (SWAP, (0x0000, 0x03F8, 0x03F8, 0x0000)),
    (RESTORE, (0x03F8, 0x0000, 0x03F8, 0x0000)),
]


# The steps whose run STACKUSE measures, by number: the first of each program.
METERED_STEPS = {2: "SWP", 4: "RST"}


def batch_lines(hook, meters):
    lines = [*hook.install(), r"C:\BDA > C:\S00.TXT"]
    for number, (step, _) in enumerate(STEPS, start=1):
        if isinstance(step[0], str):
            program = step[0]
            meter = meters.get(number)
            lines += [
                *([meter.fill()] if meter else []),
                *hook.arm(),
                rf"C:\{program} > C:\O{number:02d}.TXT",
                # The shell opens the redirection whatever the condition, so both lines append.
                rf"IF ERRORLEVEL 1 ECHO nonzero >> C:\C{number:02d}.TXT",
                rf"IF NOT ERRORLEVEL 1 ECHO zero >> C:\C{number:02d}.TXT",
                *hook.disarm(),
                *([meter.measure()] if meter else []),
            ]
        else:
            lines.append(r"C:\BDA " + " ".join(f"{word:04X}" for word in step) + r" > NUL")
        lines.append(rf"C:\BDA > C:\S{number:02d}.TXT")
    return lines


def state_line(words):
    return ("bda" + "".join(f" {word:04X}" for word in words) + "\r\n").encode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--com-dir", required=True)
    parser.add_argument("--elf-dir", required=True)
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()

    hook = dosbox_session.Hook(arguments.hooked, arguments.com_dir)
    meters = {number: dosbox_session.StackMeter(f"{arguments.elf_dir}/{STEPS[number - 1][0][0]}.elf",
                                                name, hook)
              for number, name in METERED_STEPS.items()}
    session = dosbox_session.Session(
        arguments.com_dir, ["COMSWAP.COM", "COMRESTR.COM", "BDA.COM", "STACKUSE.COM", "HOOK.COM"])
    session.run(batch_lines(hook, meters))

    checks = dosbox_session.Checks()
    hook.check(checks, session)
    for number, meter in meters.items():
        meter.check(checks, session, f"step {number}: {STEPS[number - 1][0][0]}")
    # DOSBox starts with COM1 and COM2 listed and no record.
    checks.equal("BIOS data area at start", session.read("S00.TXT"),
                 state_line((0x03F8, 0x02F8, 0x0000, 0x0000)))
    for number, (step, expected) in enumerate(STEPS, start=1):
        if isinstance(step[0], str):
            program, message = step
            checks.equal(f"step {number}: message of {program}",
                         session.read(f"O{number:02d}.TXT"), message)
            checks.equal(f"step {number}: return code of {program}",
                         session.read(f"C{number:02d}.TXT"), b"zero\r\n")
        checks.equal(f"step {number}: COM1, COM2, saved COM1, saved COM2",
                     session.read(f"S{number:02d}.TXT"), state_line(expected))
    session.close()
    hooked = " with the INT 21h hook armed" if arguments.hooked else ""
    checks.finish(f"comswap and comrestore hold over {len(STEPS)} steps in one session{hooked}")


if __name__ == "__main__":
    main()
