"""The report against the probe: SYSREPRT.COM, every page checked byte for byte against what
SYSPROBE.COM found on the same machine (expected_report), run from a directory and with an
environment string that hold '$'. STACKUSE.COM measures how deep the report's stack went; with
HOOK.COM armed for the report's run alone, the report must come out the same.

run() picks by machine. On a machine that boots no DOS (DOSBox), one_run() runs probe and report
in one session. On a machine that boots a DOS, boot_runs() runs them in one boot for each of
BOOTS: as the DOS starts; with VERSION=2.0 in CONFIG.SYS, where DOS reports 2.00 and page 4
carries the version warning; and, where 386 code runs, as it starts with HOOK.COM armed. Without
HOOK.COM, DOSBox's run and the first boot end with probe and report again under each resident
helper of RESIDENT_ANSWERS: 8086 code that makes DOS answer as PC DOS 2.10, as for an invalid
drive or as MS-DOS 2.00.

Each session or boot is a ProbeAndReport and a list of steps (Step), which run_steps() runs and
checks. A step adds batch lines after the report's, may ask session.run() for an option such as
a printer, and checks what its lines left against the probe.

The programs run from the session's program drive, where the report measures the drive; their
output goes to its output drive."""

import copy
import datetime
from dataclasses import dataclass

from ctest_settings import REPORT_OUTPUT_BLOCK
from harness import expected_report
from harness.common import Hook, Screen, StackMeter, return_code_lines
from harness.serial_line import SerialLine
from verdict import Checks

DOLLAR_VARIABLE = "DOLLAR=a$b$"
DOLLAR_DIRECTORY = "D$R"
# A key for each pause, which the report to a file must leave unread.
KEYS = b"xyz"
# Ends what COPY reads from COM1.
END_OF_FILE = b"\x1a"
# The keys the report on the line gets at its first prompt: an extended key as DOS gives it (0,
# then the scan code of the up arrow, 'H'), then two plain keys. Each of the three answers one
# pause.
LINE_KEYS = b"\0Hbc"
# ECHOed around the report on the line, the end mark the cue for END_OF_FILE.
LINE_MARKS = (b"[report]\r\n", b"[end]\r\n")


# The most bytes the report hands DOS in one write.
OUTPUT_BLOCK = REPORT_OUTPUT_BLOCK
# What the report writes to standard error when its file lost bytes.
DISK_FULL = b"Disk full: the report is incomplete.\r\n"
# Bytes of the first boot's report that the nearly full disk has no room for; the last boot's
# report is at least as long, less a shorter clock on its start line.
FULL_DISK_SHORTFALL = 32

# The programs a session needs on its drive (machine.open_session() leaves HOOK.COM out where
# 386 code does not run).
PROGRAMS = ["SYSREPRT.COM", "SYSPROBE.COM", "STACKUSE.COM", "SCREEN.COM", "HOOK.COM", "PCDOS2.COM",
            "NODRIVE.COM", "MSDOS200.COM", "CARRY.COM", "DOS1.COM", "COMSWAP.COM", "COMRESTR.COM"]


class Step:
    """A part of a session or boot after probe and report: its batch lines, the options of
    session.run() that they need, and the check of what they left against the probe."""

    def batch_lines(self):
        return []

    def run_options(self):
        return {}

    def check(self, checks, session, probe, label):
        raise NotImplementedError


def run_steps(session, report, steps, checks, pages=len(expected_report.PAGES), label=""):
    """One session or boot: the lines of report, a ProbeAndReport, and then each step's. Then the
    report is checked on pages pages, and each step against the probe; the probe is returned."""
    lines = report.batch_lines()
    options = {}
    for step in steps:
        lines += step.batch_lines()
        options.update(step.run_options())
    session.run(lines, **options)
    probe = report.check(checks, session, pages, label)
    for step in steps:
        step.check(checks, session, probe, label)
    return probe


class ProbeAndReport:
    """One run of probe and report; HOOK.COM armed for the report when hooked."""

    def __init__(self, folders, hooked, program_drive, output_drive, line_input=False):
        """line_input: the report to a file takes its input from COM1, where KEYS are typed
        ahead, and COPY then reads them to LEFT.TXT."""
        self.programs, self.output = program_drive, output_drive
        self.line_input = line_input
        self.hook = Hook(hooked, folders, program_drive, output_drive)
        self.stack = StackMeter(folders.layout("SYSREPRT"), "REP", self.hook, program_drive,
                                output_drive)

    def batch_lines(self):
        """Probe and report from the same place with the same environment; their output, and
        the report's return code, to files on the output drive."""
        # The probe's and STACKUSE's names are as long as the report's, and all run the same way
        # from the same place, so DOS gives them the same environment and program segment.
        programs, output = self.programs + "\\", self.output + "\\"
        report_input = "COM1" if self.line_input else rf"{programs}KEYS.TXT"
        return [
            *self.hook.install(),
            f"SET {DOLLAR_VARIABLE}",
            # SvarCOM moves COMSPEC behind the other variables whenever it has run a program: one
            # runs before the probe, so that probe and report find the same order.
            rf"{programs}STACKUSE > NUL",
            f"MD {DOLLAR_DIRECTORY}",
            f"CD {DOLLAR_DIRECTORY}",
            rf"{programs}SYSPROBE < {programs}KEYS.TXT > {output}PROBE.TXT",
            self.stack.fill(),
            *self.hook.arm(),
            rf"{programs}SYSREPRT < {report_input} > {output}REPORT.TXT",
            *return_code_lines(rf"{output}CODES.TXT", "REP"),
            *self.hook.disarm(),
            self.stack.measure(),
            *([rf"COPY COM1 {output}LEFT.TXT > NUL"] if self.line_input else []),
            *self.invalid_drive_lines(),
        ]

    def invalid_drive_lines(self):
        """Hooked, probe and report again with the free-space call answered as for an invalid
        drive."""
        if not self.hook.hooked:
            return []
        programs, output = self.programs + "\\", self.output + "\\"
        return [
            *self.hook.answer_invalid_drive(),
            rf"{programs}SYSPROBE < {programs}KEYS.TXT > {output}BADPROBE.TXT",
            rf"{programs}SYSREPRT < {programs}KEYS.TXT > {output}BADDRIVE.TXT",
            *return_code_lines(rf"{output}BADCODES.TXT", "BAD"),
            *self.hook.disarm(),
        ]

    def check(self, checks, session, pages, label=""):
        """The report, return code and stack of one run, read through session.read()."""
        probe = expected_report.Probe(session.read("PROBE.TXT"))
        self.hook.check(checks, session, label)
        checks.equal(label + "return code", session.read("CODES.TXT"), b"zero\r\n")
        check_report(checks, probe, session.read("REPORT.TXT"), pages, label,
                     clock_step_back=session.machine.clock_step_back)
        if self.line_input:
            checks.equal(label + "keys typed ahead on COM1, left unread by the report to a file",
                         left_on_line(session, "LEFT.TXT"), KEYS)
        segment = self.stack.check(checks, session, label + "sysreport")
        if segment is not None:
            checks.equal(label + "segment of STACKUSE and the probe", segment, probe.one("psp")[0])
        if self.hook.hooked:
            self.check_invalid_drive(checks, session, pages, label)
        return probe

    @staticmethod
    def check_invalid_drive(checks, session, pages, label):
        label += "the invalid-drive answer: "
        probe = expected_report.Probe(session.read("BADPROBE.TXT"))
        checks.equal(label + "sectors per cluster the probe saw",
                     probe.registers("free-space")["ax"], expected_report.INVALID_DRIVE)
        checks.equal(label + "return code", session.read("BADCODES.TXT"), b"zero\r\n")
        check_report(checks, probe, session.read("BADDRIVE.TXT"), pages, label,
                     clock_step_back=session.machine.clock_step_back)


@dataclass(frozen=True)
class ResidentAnswer:
    """A resident helper in 8086 code that makes DOS answer as an older or stranger one: its DOS
    name, a tag for its files (3 letters), and what the probe must see of it, by register line
    (some registers) or bytes line (all its bytes). leaves_carry: the helper hands a call it
    answers back with the caller's carry, so CARRY.COM runs under it too and must find the record
    filled, as the build's DOS calls clear the carry before they ask."""
    helper: str
    tag: str
    what: str
    probe_sees: dict
    leaves_carry: bool = False


RESIDENT_ANSWERS = [
    ResidentAnswer("PCDOS2", "PC2", "as PC DOS 2.10",
                   {"version": {"ax": 0x0A02, "bx": 0x0000, "cx": 0x0000},
                    "country": {"carry": 0}}),
    # The probe asks with BX, CX and DX 0, so an answer that leaves them gives them back as 0.
    ResidentAnswer("NODRIVE", "NOD", "with an invalid drive",
                   {"free-space": {"ax": expected_report.INVALID_DRIVE, "bx": 0, "cx": 0,
                                   "dx": 0}}),
    # The registers the probe set come back as it set them, its carry clear as it was; the record
    # is its first 8 bytes, the rest of the probe's buffer its zeros.
    ResidentAnswer("MSDOS200", "M20", "as MS-DOS 2.00",
                   {"version": {"ax": 0x0002, "bx": 0xFF00, "cx": 0x0000},
                    "country": {"ax": 0x3800, "bx": 0, "cx": 0, "carry": 0},
                    "country-bytes": b"\0\0$\0,\0.\0" + bytes(26),
                    "free-space": {"ax": expected_report.INVALID_DRIVE, "bx": 0, "cx": 0,
                                   "dx": 0}},
                   leaves_carry=True),
]


# What each program writes on DOS 1, through 21h/09h, and all it writes there.
NEEDS_DOS2 = b"This program needs DOS 2.0 or later.\r\n"
DOS1_PROGRAMS = ("SYSREPRT", "COMSWAP", "COMRESTR")
# What DOS1.COM's OFF writes when no program made a call DOS 1 lacks after its version answer.
DOS1_DISARMED = b"DOS1 disarmed\r\nlacking calls 0000\r\n"


class AsDos1:
    """Each program under DOS1.COM, which answers the version call as DOS 1: the one line on
    standard output, nothing on the screen, return code 0 from INT 20h, and no call that DOS 1
    lacks after the answer, by the count that DOS1.COM's OFF writes."""

    def __init__(self, program_drive, output_drive):
        self.programs, self.output = program_drive, output_drive
        self.screen = Screen(program_drive, output_drive)

    def batch_lines(self):
        programs, output = self.programs + "\\", self.output + "\\"
        lines = [rf"{programs}DOS1 ON > NUL", self.screen.clear()]
        for number, program in enumerate(DOS1_PROGRAMS):
            lines += [rf"{programs}{program} < {programs}KEYS.TXT > {output}D1OUT{number}.TXT",
                      *return_code_lines(rf"{output}D1CODE{number}.TXT", f"D1C{number}")]
        return lines + [self.screen.capture("D1SCREEN.TXT"),
                        rf"{programs}DOS1 OFF > {output}D1OFF.TXT"]

    @staticmethod
    def check(checks, session, label=""):
        what = f"{label}as DOS 1: "
        for number, program in enumerate(DOS1_PROGRAMS):
            checks.equal(f"{what}{program}'s output", session.read(f"D1OUT{number}.TXT"),
                         NEEDS_DOS2)
            checks.equal(f"{what}{program}'s return code", session.read(f"D1CODE{number}.TXT"),
                         b"zero\r\n")
        Screen.check(checks, session, "D1SCREEN.TXT", b"", what + "nothing else")
        checks.equal(f"{what}calls DOS 1 lacks after its answer", session.read("D1OFF.TXT"),
                     DOS1_DISARMED)


class ResidentAnswers(Step):
    """Probe and report again under each helper of RESIDENT_ANSWERS, armed for the two alone; the
    whole report checked against the probe, which saw the helper's answers. Last in its session
    or boot: the helpers stay resident, and would move every later program up."""

    def __init__(self, program_drive, output_drive):
        self.programs, self.output = program_drive, output_drive

    def batch_lines(self):
        programs, output = self.programs + "\\", self.output + "\\"
        lines = []
        for answer in RESIDENT_ANSWERS:
            lines += [
                rf"{programs}{answer.helper} ON > NUL",
                rf"{programs}SYSPROBE < {programs}KEYS.TXT > {output}{answer.tag}PROBE.TXT",
                rf"{programs}SYSREPRT < {programs}KEYS.TXT > {output}{answer.tag}REP.TXT",
                *return_code_lines(rf"{output}{answer.tag}CODE.TXT", answer.tag),
                *([rf"{programs}CARRY > {output}{answer.tag}CARRY.TXT"]
                  if answer.leaves_carry else []),
                rf"{programs}{answer.helper} OFF > NUL",
            ]
        return lines + AsDos1(self.programs, self.output).batch_lines()

    @staticmethod
    def check(checks, session, first_probe, label=""):
        """Each report is checked against the probe run under the same helper, not against
        first_probe."""
        for answer in RESIDENT_ANSWERS:
            what = f"{label}{answer.what}: "
            probe = expected_report.Probe(session.read(f"{answer.tag}PROBE.TXT"))
            for tag, expected in answer.probe_sees.items():
                if isinstance(expected, bytes):
                    checks.equal(f"{what}{tag} the probe saw", probe.bytes(tag), expected)
                    continue
                seen = probe.registers(tag)
                checks.equal(f"{what}{tag} the probe saw", {name: seen[name] for name in expected},
                             expected)
            checks.equal(what + "return code", session.read(f"{answer.tag}CODE.TXT"),
                         b"zero\r\n")
            if answer.leaves_carry:
                checks.equal(what + "the country record asked for with the carry set",
                             session.read(f"{answer.tag}CARRY.TXT"), b"filled\r\n")
            check_report(checks, probe, session.read(f"{answer.tag}REP.TXT"),
                         len(expected_report.PAGES), what,
                         clock_step_back=session.machine.clock_step_back)
        AsDos1.check(checks, session, label)


def left_on_line(session, name="LINELEFT.TXT"):
    """What COPY read from COM1 up to END_OF_FILE, which COMMAND.COM of Enhanced DR-DOS copies
    too and FreeDOS's does not."""
    return session.read(name).removesuffix(END_OF_FILE)


class LineReport(Step):
    """The report on a console: COM1, the harness at its far end (line), through CTTY COM1 where
    the programs a shell starts take it, else with standard input and output redirected to COM1.
    LINE_KEYS answer its first prompt, and COPY then finds none left."""

    def __init__(self, session, program_drive, output_drive):
        self.session = session
        self.programs, self.output = program_drive, output_drive
        self.line = SerialLine(KEYS + END_OF_FILE,
                               [(expected_report.PROMPT.encode("ascii"), LINE_KEYS),
                                (LINE_MARKS[1], END_OF_FILE)])

    def batch_lines(self):
        report = rf"{self.programs}\SYSREPRT"
        codes = return_code_lines(rf"{self.output}\LINECODE.TXT", "LIN")
        opening, end = (mark.decode("ascii").removesuffix("\r\n") for mark in LINE_MARKS)
        if self.session.dos.ctty_reaches_programs:
            lines = ["CTTY COM1", f"ECHO {opening}", report, *codes, f"ECHO {end}", "CTTY CON"]
        else:
            lines = [f"ECHO {opening}> COM1", f"{report} < COM1 > COM1", *codes,
                     f"ECHO {end}> COM1"]
        return [*lines, rf"COPY COM1 {self.output}\LINELEFT.TXT > NUL"]

    def run_options(self):
        return {"line": self.line}

    def check(self, checks, session, probe, label=""):
        received = self.line.received
        start = received.find(LINE_MARKS[0])
        end = received.rfind(LINE_MARKS[1])
        if start < 0 or end < start:
            checks.true(f"{label}COM1 has no report between its marks: {received[:300]!r}", False)
            return
        # The 0 echoed as any key, its scan code read without echo.
        echoes = [chr(key) if probe.echoes_keys() else "" for key in LINE_KEYS[:1] + LINE_KEYS[2:]]
        label += "report on COM1: "
        check_report(checks, probe, received[start + len(LINE_MARKS[0]):end],
                     len(expected_report.PAGES), label, echoes, device=True)
        checks.equal(label + "return code", self.session.read("LINECODE.TXT"), b"zero\r\n")
        checks.equal(label + "keys left on COM1 after it", left_on_line(self.session), b"")


def add_arguments(parser):
    parser.add_argument("--pages", type=int, default=len(expected_report.PAGES),
                        help="how many pages the report is checked on, where no DOS boots")
    parser.add_argument("--hooked", action="store_true",
                        help="HOOK.COM armed for the report's run, where no DOS boots")


def run(session, folders, arguments):
    """The scenario as this machine takes it: every boot of BOOTS where it boots a DOS, whose
    hooked boot stands for --hooked; else one run, with HOOK.COM armed when hooked."""
    if not session.machine.boots:
        one_run(session, folders, arguments.pages, arguments.hooked)
    elif arguments.hooked or arguments.pages != len(expected_report.PAGES):
        raise ValueError(f"{session.name} runs the report in every boot of BOOTS, the hooked "
                         "one among them, and checks every page")
    else:
        boot_runs(session, folders)


def one_run(session, folders, pages, hooked):
    """Probe and report in one session; pages: how many the report is checked on."""
    # DOSBox's COM1 keeps no byte that no program waits for: the report to a file reads its keys
    # from KEYS.TXT here, where this DOS echoes none.
    with_line = session.machine.serial_line and not hooked and pages == len(expected_report.PAGES)
    session.write("KEYS.TXT", KEYS)
    steps = []
    if with_line:
        steps.append(LineReport(session, session.program_drive, session.output_drive))
    if not hooked:
        steps.append(ResidentAnswers(session.program_drive, session.output_drive))
    checks = Checks()
    run_steps(session, ProbeAndReport(folders, hooked, session.program_drive, session.output_drive),
              steps, checks, pages)
    if with_line:
        unconnected_port(checks, session)
    session.close()
    with_hook = " with the INT 21h hook armed" if hooked else ""
    on_line = ", on COM1 as a console and to a COM1 with nothing behind it" if with_line else ""
    old_doses = "" if hooked else ", and as PC DOS 2.10, with an invalid drive, as MS-DOS 2.00 and as DOS 1"
    checks.finish(f"sysreport matches the probe's answers on {pages} page(s){with_hook}{on_line}"
                  f"{old_doses}")


# How long the report to COM1 with nothing behind it may take: DOSBox waits out a time-out of
# its own at each write to such a port, and writing one byte at a time would take the best part
# of an hour.
UNCONNECTED_PORT_TIMEOUT = 60


def unconnected_port(checks, session):
    """The report to COM1 with nothing behind it, DOSBox's own serial1=dummy: DOSBox answers the
    report's first write short, so the report ends at once, with its message on the screen and
    return code 1, as on a full disk."""
    screen = Screen(session.program_drive, session.output_drive)
    session.run([screen.clear(), rf"{session.program_drive}\SYSREPRT > COM1",
                 *return_code_lines(rf"{session.output_drive}\DUMMYCOD.TXT", "DUM"),
                 screen.capture("DUMMYSCR.TXT")],
                timeout=UNCONNECTED_PORT_TIMEOUT)
    label = "report to COM1 with nothing behind it: "
    checks.equal(label + "return code", session.read("DUMMYCOD.TXT"), b"one\r\n")
    Screen.check(checks, session, "DUMMYSCR.TXT", DISK_FULL, label + "standard error")


@dataclass(frozen=True)
class Boot(Step):
    """A boot of the DOS: its CONFIG.SYS lines, and the version the probe must see."""
    what: str
    config_lines: tuple
    version: tuple
    hooked: bool

    def run_options(self):
        return {"config_lines": list(self.config_lines)}

    def check(self, checks, session, probe, label):
        ax = probe.registers("version")["ax"]
        checks.equal(label + "version the probe saw", (ax & 0xFF, ax >> 8), self.version)


# Both kernels answer 7.10 as they start.
BOOTS = [
    Boot("as it starts", (), (7, 10), False),
    Boot("as DOS 2.00", ("VERSION=2.0",), (2, 0), False),
    Boot("with the INT 21h hook armed", (), (7, 10), True),
]


def boot_runs(session, folders):
    """One boot for each of BOOTS that this machine can run, with the probe and the report run in
    it and checked. The first boot adds first_boot_steps(). The last boot adds the report to a
    nearly full disk, with room for the first boot's report less FULL_DISK_SHORTFALL."""
    boots = [boot for boot in BOOTS if session.machine.runs_386_code or not boot.hooked]
    session.write("KEYS.TXT", KEYS)
    checks = Checks()
    first = None
    for number, boot in enumerate(boots):
        # The first boot's report to a file reads the keys that the line types ahead on COM1.
        line_input = number == 0 and session.machine.serial_line
        report = ProbeAndReport(folders, boot.hooked, session.program_drive, session.output_drive,
                                line_input)
        steps = [boot]
        if number == 0:
            steps += first_boot_steps(session, folders)
        elif number == len(boots) - 1:
            steps.append(FullDisk(session, *first))
        probe = run_steps(session, report, steps, checks, label=f"{session.name} {boot.what}: ")
        if number == 0:
            first = probe, len(session.read("REPORT.TXT"))
    session.close()
    checks.finish(f"sysreport matches the probe's answers on {session.name} in {len(boots)} boots, "
                  "as PC DOS 2.10, with an invalid drive, as MS-DOS 2.00 and as DOS 1 too, and says "
                  "on the screen that a full disk lost its end")


def first_boot_steps(session, folders):
    """The report to PRN and on COM1 as a console, where the machine has them, and then the
    resident helpers, last as they stay resident: the answers of older DOSes, then the report on
    a screen of 40 columns, where the machine keeps its screen in video memory."""
    steps = []
    if session.machine.printer:
        steps.append(PrinterReport(session.program_drive))
    if session.machine.serial_line:
        steps.append(LineReport(session, session.program_drive, session.output_drive))
    steps.append(ResidentAnswers(session.program_drive, session.output_drive))
    if session.machine.screen_in_video_memory:
        steps.append(ScreenfulReport(session, folders))
    return steps


class ScreenfulReport(Step):
    """The report on a screen of 40 columns (CO40.COM), where every value line takes two rows, with
    environment lines long enough to fill page 1; PAUSESCR.COM, armed for its run alone, keeps the
    screen at each pause. At each pause the prompt is on the last row, and the top row is a page's
    first line, a blank row of the clear or a row that the pause before showed: no row scrolled off
    unseen. Resident after it, PAUSESCR.COM must come last in its boot. The two helpers go to the
    program drive from here, as no other run needs them."""

    HELPERS = ("CO40.COM", "PAUSESCR.COM")
    KEYS = b"abcdefgh"
    COLUMNS = 40
    ROWS = 25
    PAGE_FIRST_LINES = (b"Program Started : ", b"Current logged drive is",
                        b"Interrupt Vector Addresses:", b"Country Dependent Information:")
    # Environment lines, a TAB and the string, of 39, 40, 41, 80 and 120 columns.
    VARIABLES = ["L39=" + "x" * 27, "L40=" + "x" * 28, "L41=" + "x" * 29, "L80=" + "x" * 68,
                 "PATH=" + ";".join([r"A:\DIRECTRY"] * 9)]

    def __init__(self, session, folders):
        self.programs = session.program_drive + "\\"
        session.write("SCRKEYS.TXT", self.KEYS)
        for helper in self.HELPERS:
            with open(folders.path(helper), "rb") as file:
                session.write(helper, file.read())

    def batch_lines(self):
        return ["CD \\", rf"{self.programs}CO40",
                *(f"SET {variable}" for variable in self.VARIABLES),
                rf"{self.programs}PAUSESCR ON > NUL",
                rf"{self.programs}SYSREPRT < {self.programs}SCRKEYS.TXT",
                rf"{self.programs}PAUSESCR OFF > NUL"]

    def check(self, checks, session, probe, label):
        label += "report on a screen of 40 columns: "
        cells = session.read("PAUSES.TXT", session.program_drive)[::2]
        size = self.COLUMNS * self.ROWS
        screens = [[cells[at + row * self.COLUMNS:at + (row + 1) * self.COLUMNS].rstrip()
                    for row in range(self.ROWS)] for at in range(0, len(cells), size)]
        # Pages one, two and four fill the screen at least once each.
        checks.true(f"{label}{len(screens)} pauses, at least 6", len(screens) >= 6)
        for number, screen in enumerate(screens, start=1):
            checks.true(f"{label}pause {number} has its prompt on the last row: {screen!r}",
                        screen[-1].startswith(b"Press any key to continue....."))
            top = screen[0]
            starts = (top == b"" or top.startswith(self.PAGE_FIRST_LINES)
                      or (number > 1 and top in screens[number - 2]))
            checks.true(f"{label}pause {number} has a screenful's start on the top row: {screen!r}",
                        starts)
        if screens:
            checks.true(f"{label}pause 1 has the start line on the top row: {screens[0]!r}",
                        screens[0][0].startswith(b"Program Started : "))


class PrinterReport(Step):
    """The report to PRN, LPT1 going to a file: straight through, no clearing lines, prompts or
    key read (the keyboard, its input, has none to give)."""

    def __init__(self, program_drive):
        self.programs = program_drive

    def batch_lines(self):
        return [rf"{self.programs}\SYSREPRT > PRN"]

    def run_options(self):
        return {"printer": True}

    @staticmethod
    def check(checks, session, probe, label):
        check_report(checks, probe, session.printed(), len(expected_report.PAGES),
                     label + "report to PRN: ", device=True)


class FullDisk(Step):
    """The report appended to FULL.TXT on A:, where room for all but the last bytes of it is left:
    the slack of the file's last cluster and whole free clusters, besides the one cluster that
    MD of the directory takes. The file takes what fits; the message goes to standard error, the
    screen; return code 1."""

    def __init__(self, session, probe, report_length):
        space = probe.registers("free-space")
        cluster = space["ax"] * space["cx"]
        self.room = report_length - FULL_DISK_SHORTFALL
        free_clusters = self.room // cluster
        slack = self.room - free_clusters * cluster
        self.start = b"-" * ((cluster - slack) % cluster)
        self.clusters_left = free_clusters + 1
        self.programs, self.output = session.program_drive, session.output_drive
        self.screen = Screen(self.programs, self.output)
        session.write("FULL.TXT", self.start)

    def batch_lines(self):
        return [self.screen.clear(), rf"{self.programs}\SYSREPRT >> {self.programs}\FULL.TXT",
                *return_code_lines(rf"{self.output}\FULLCODE.TXT", "FUL"),
                self.screen.capture("FULLSCR.TXT")]

    def run_options(self):
        return {"clusters_left_on_a": self.clusters_left}

    def check(self, checks, session, probe, label):
        label += "report to a full disk: "
        checks.equal(label + "return code", session.read("FULLCODE.TXT"), b"one\r\n")
        Screen.check(checks, session, "FULLSCR.TXT", DISK_FULL, label + "standard error")
        written = session.read("FULL.TXT", session.program_drive)
        checks.equal(label + "the file's bytes before the report", written[:len(self.start)],
                     self.start)
        report = written[len(self.start):]
        # The report writes in blocks; a DOS may take the block that meets the full disk in part,
        # as FreeDOS does, or not at all, but what it took is all the file holds.
        checks.true(f"{label}bytes of it in the file, {len(report)}, within a block of all the "
                    f"room there was, {self.room}", self.room - OUTPUT_BLOCK < len(report) <= self.room)
        checks.true(label + "the file does not hold the message", DISK_FULL not in written)
        # Page 1 alone: the rest gives the free space as the report found it, filling the disk.
        check_report(checks, probe, report[:report.find(b"\r\n") + len(first_page(probe))], 1,
                     label, clock_step_back=session.machine.clock_step_back)


def first_page(probe):
    return expected_report.expected_after_start_line(probe, 1)


def check_report(checks, probe, report, pages, label="", echoes=None, device=False,
                 clock_step_back=0.0):
    """A report to a file, or, given what DOS echoed of each pause's key (echoes), on a screen.
    On a device each environment line's TAB comes as the report wrote it or, where this DOS's
    device writes expand it, as its character output writes one."""
    if device and f"{probe.char_tab}{DOLLAR_VARIABLE}\r\n".encode() in report:
        probe = copy.copy(probe)
        probe.tab = probe.char_tab
    opening = expected_report.opening(echoes is not None)
    checks.equal(label + "what comes before the start line", report[:len(opening)], opening)
    line_end = report.find(b"\r\n", len(opening))
    if line_end < 0:
        checks.true(f"{label}no start line in {report!r}", False)
        return
    start_line = report[len(opening):line_end].decode("latin-1")
    check_start_line(checks, probe, start_line, label, clock_step_back)

    rest = report[line_end:]
    expected = expected_report.expected_after_start_line(probe, pages, echoes)
    checks.equal(label + "report after the start line", rest, expected)
    if rest != expected:
        show_first_difference(checks, rest, expected, label)
    checks.true(label + "the '$' environment string is listed whole",
                f"{probe.tab}{DOLLAR_VARIABLE}\r\n".encode() in rest)
    if pages >= 2:
        checks.true(label + "the '$' directory is written whole",
                    f": \\{DOLLAR_DIRECTORY}\r\n".encode() in rest)


def check_start_line(checks, probe, line, label="", clock_step_back=0.0):
    """The clock goes on between the two programs: its values are checked by form and against
    the probe's clock, a little earlier on the same machine, whose clock may seem to step back by
    clock_step_back seconds (the Session's)."""
    match = expected_report.START_LINE.fullmatch(line)
    if not match:
        checks.true(f"{label}start line has the wrong form: {line!r}", False)
        return
    year, month, day, _, hour, minute, second, hundredths = expected_report.start_time(probe)
    probed = datetime.datetime(year, month, day, hour, minute, second, hundredths * 10000)
    month_number = expected_report.MONTH_NAMES.index(match["month_name"]) + 1
    reported = datetime.datetime(int(match["year"]), month_number, int(match["day"]),
                                 int(match["hour"]), int(match["minute"]), int(match["second"]),
                                 int(match["hundredths"]) * 10000)
    checks.equal(label + "day name of the reported date",
                 match["day_name"], expected_report.DAY_NAMES[(reported.weekday() + 1) % 7])
    elapsed = (reported - probed).total_seconds()
    checks.true(f"{label}report started {elapsed} s after the probe, not within "
                f"{0 - clock_step_back:g} to 60 s: {line!r}", -clock_step_back <= elapsed <= 60)


def show_first_difference(checks, actual, expected, label=""):
    for index, (a, e) in enumerate(zip(actual, expected)):
        if a != e:
            break
    else:
        index = min(len(actual), len(expected))
    line = expected.count(b"\r\n", 0, index) + 1
    checks.true(f"{label}first difference at byte {index} (line {line} after the start line): "
                f"expected {expected[index:index + 60]!r}, actual {actual[index:index + 60]!r}",
                False)
