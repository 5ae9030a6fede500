"""The report sysreport must write, built from the answers the probe SYSPROBE.COM collected."""

import re

from ctest_settings import REPORT_SCREEN_ROWS

CRLF = "\r\n"
SCROLL = CRLF * REPORT_SCREEN_ROWS
PROMPT = CRLF + "Press any key to continue....."
FAILURE_TEXT = "Sorry, there is something wrong."
# The free-space call's sectors per cluster for an invalid drive.
INVALID_DRIVE = 0xFFFF

DAY_NAMES = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]
MONTH_NAMES = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
START_LINE = re.compile(
    r"Program Started : (?P<day_name>Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
    r"(?P<month_name>Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    r"(?P<day>[1-9]|[12][0-9]|3[01]), (?P<year>[1-9][0-9]{3})     "
    r"(?P<hour>[0-9]|1[0-9]|2[0-3]):(?P<minute>[1-5]?[0-9]):(?P<second>[1-5]?[0-9])"
    r"\.(?P<hundredths>[0-9]{2})"
)


class Probe:
    """The probe's lines: a tag, then hexadecimal fields. Register lines hold AX BX CX DX ES CF.
    Three lines show how DOS writes: "<a TAB at the start of a line, as the report's write gives
    it to a file>|tab", "<the same TAB through DOS's character output>|char-tab", as some DOSes
    write one to a device, and "key-echo <what reading a key from redirected input echoed>"."""

    def __init__(self, text):
        self.lines = {}
        self.tab = None
        self.char_tab = None
        self.key_echo = None
        for line in text.decode("ascii").splitlines():
            if line.endswith("|tab"):
                self.tab = line[:-len("|tab")]
                continue
            if line.endswith("|char-tab"):
                self.char_tab = line[:-len("|char-tab")]
                continue
            if line.startswith("key-echo "):
                self.key_echo = line[len("key-echo "):]
                continue
            tag, *fields = line.split(" ")
            self.lines.setdefault(tag, []).append([int(field, 16) for field in fields])

    def one(self, tag):
        (fields,) = self.lines[tag]
        return fields

    def all(self, tag):
        return self.lines[tag]

    def registers(self, tag):
        ax, bx, cx, dx, es, carry = self.one(tag)
        return {"ax": ax, "bx": bx, "cx": cx, "dx": dx, "es": es, "carry": carry}

    def bytes(self, tag):
        return bytes(self.one(tag))

    def psp_word(self, offset):
        psp = self.bytes("psp-bytes")
        return psp[offset] | psp[offset + 1] << 8

    def echoes_keys(self):
        """Whether this DOS echoes a key read from redirected input, as the probe saw it."""
        (key,) = self.one("key")
        if self.key_echo not in ("", chr(key)):
            raise ValueError(f"probe read key {key:02X}h but saw {self.key_echo!r} echoed")
        return self.key_echo != ""


def low(word):
    return word & 0xFF


def high(word):
    return word >> 8


def hex_value(value):
    return f"{value:04X}H"


def hex_32(value):
    return f"{value & 0xFFFFFFFF:08X}H"


def far_address(segment, offset):
    return f"{segment:04X}{offset:04X}H"


def on_off(flag):
    return ("ON" if flag else "OFF") + CRLF


def asciz(field):
    return field.split(b"\0", 1)[0].decode("latin-1")


def start_time(probe):
    """The date and time the probe saw: (year, month, day, day of week, hour, min, s, 1/100 s)."""
    date = probe.registers("date")
    time = probe.registers("time")
    return (date["cx"], high(date["dx"]), low(date["dx"]), low(date["ax"]),
            high(time["cx"]), low(time["cx"]), high(time["dx"]), low(time["dx"]))


def environment_listing(block, tab):
    """One line per string, a TAB and the string, up to the NUL that follows a string's NUL."""
    text = CRLF + "Environment Space contains:" + CRLF + CRLF + tab
    offset = 0
    while True:
        byte = block[offset]
        if byte != 0:
            text += chr(byte)
        else:
            text += CRLF
            offset += 1
            if block[offset] == 0:
                break
            text += tab + chr(block[offset])
        offset += 1
    return text + CRLF


def page_one(probe):
    """Everything of page 1 after its start line."""
    environment_segment = probe.psp_word(0x2C)
    return (CRLF + CRLF
            + "Program Segment Address is at          : " + hex_value(probe.one("psp")[0]) + CRLF
            + "Environment Space begins at            : " + hex_value(environment_segment) + CRLF
            + environment_listing(probe.bytes("environment"), probe.tab)
            + "Bytes left in current segment          : " + hex_value(probe.psp_word(0x06)) + CRLF)


def drive_section(probe):
    drive = low(probe.registers("default-drive")["ax"])
    directory = probe.registers("directory")
    path = FAILURE_TEXT if directory["carry"] else "\\" + asciz(probe.bytes("directory-bytes"))
    space = probe.registers("free-space")
    sectors_per_cluster, available, bytes_per_sector, total = (
        space["ax"], space["bx"], space["cx"], space["dx"])
    cluster_bytes = (sectors_per_cluster * bytes_per_sector) & 0xFFFF
    used = (total - available) & 0xFFFF
    # DOS's answer for an invalid drive has no totals.
    totals = ([FAILURE_TEXT] * 3 if sectors_per_cluster == INVALID_DRIVE else
              [hex_32(cluster_bytes * count) for count in (used, available, total)])
    return ("Current logged drive is                : " + chr(0x41 + drive) + ":" + CRLF
            + "Current Directory is                   : " + path + CRLF
            + "Number of logical drives found         : "
            + str(low(probe.registers("select-drive")["ax"])) + CRLF
            + "Logged Drive Statistics:" + CRLF
            + "       Number of available clusters    : " + hex_value(available) + CRLF
            + "       Number of clusters per drive    : " + hex_value(total) + CRLF
            + "       Number of bytes per sector      : " + hex_value(bytes_per_sector) + CRLF
            + "       Number of sectors per cluster   : " + hex_value(sectors_per_cluster) + CRLF
            + "       Bytes used on current drive     : " + totals[0] + CRLF
            + "       Bytes remaining on current drive: " + totals[1] + CRLF
            + "       Bytes capacity of current drive : " + totals[2] + CRLF
            + "       Write verify for drive is       : "
            + on_off(low(probe.registers("verify")["ax"])))


def version_section(probe):
    version = probe.registers("version")
    major, minor = low(version["ax"]), high(version["ax"])
    return ("DOS version number is                  : " + f"{major}.{minor:02d}" + CRLF
            + "OEM number is                          : " + str(high(version["bx"])) + CRLF
            + "User number is                         : "
            + f"00{low(version['bx']):02X}{version['cx']:04X}H" + CRLF
            + "Control C check (Break status) is      : "
            + on_off(low(probe.registers("break")["dx"])))


VECTOR_LABELS = [
    "       Program terminate address (20H) : ",
    "       DOS function request addr (21H) : ",
    "       Terminate address         (22H) : ",
    "       Control C exit address    (23H) : ",
    "       Fatal error abort address (24H) : ",
]
PSP_ADDRESS_LABELS = [
    (0x0A, "       Program terminate address (22H) : "),
    (0x0E, "       Control-C address         (23H) : "),
    (0x12, "       Critical err handler addr (24H) : "),
]


def vector_sections(probe):
    text = "Interrupt Vector Addresses:" + CRLF
    for label, vector in zip(VECTOR_LABELS, probe.all("vector"), strict=True):
        _, offset, _, _, segment, _ = vector
        text += label + far_address(segment, offset) + CRLF
    text += CRLF + "Address from Program Segment Prefix:" + CRLF
    for field, label in PSP_ADDRESS_LABELS:
        text += label + far_address(probe.psp_word(field + 2), probe.psp_word(field)) + CRLF
    return text


DATE_FORMAT_LINES = {
    0: "       Set for USA standard  h:m:s m/d/y",
    1: "       Set for EUROPE h:m:s d/m/y",
    2: "       Set for JAPAN  y/m/d h:m:s",
}
TIME_FORMAT_ANSWERS = {0: "12 hour format", 1: "24 hour format"}
REFUSAL_TEXT = "Ouch! Dos refused to tell me! Sob, sob, sob."


# IBM's OEM number: PC DOS 2.x, major 2 with it, fills a shorter record of its own.
IBM_OEM = 0x00


def reads_pc_dos_2_record(major, minor, oem):
    """Whether the report reads PC DOS 2.x's record: on PC DOS 2.x, and on every DOS that reports
    2.00, as MS-DOS 2.00 writes only that record's first 8 bytes."""
    return major == 2 and (minor == 0 or oem == IBM_OEM)


def from_pc_dos_2(record):
    """PC DOS 2.x's record (the date format word, then the currency symbol, thousands and decimal
    separators, 2 bytes each) as the 34-byte record, every setting it lacks 0."""
    moved = bytearray(34)
    for old, new in ((0x00, 0x00), (0x02, 0x02), (0x04, 0x07), (0x06, 0x09)):
        moved[new:new + 2] = record[old:old + 2]
    return bytes(moved)


def country_section(probe):
    version = probe.registers("version")
    major, minor = low(version["ax"]), high(version["ax"])
    pc_dos_2 = reads_pc_dos_2_record(major, minor, high(version["bx"]))
    text = "Country Dependent Information:" + CRLF + CRLF
    if major < 2 or pc_dos_2:
        text += "Properly installed only for DOS Versions above 2.00" + CRLF + CRLF
    if probe.registers("country")["carry"]:
        return text + FAILURE_TEXT
    info = probe.bytes("country-bytes")
    if pc_dos_2:
        info = from_pc_dos_2(info)

    def word(offset):
        return info[offset] | info[offset + 1] << 8

    def field(offset, size):
        return asciz(info[offset:offset + size]) + CRLF

    currency_format = info[0x0F]
    text += DATE_FORMAT_LINES.get(word(0x00), REFUSAL_TEXT) + CRLF
    text += "       Currency symbol defined         : " + field(0x02, 5)
    text += "       Thousands separator             : " + field(0x07, 2)
    text += "       Decimal separator               : " + field(0x09, 2)
    text += "       Date separator                  : " + field(0x0B, 2)
    text += "       Time separator                  : " + field(0x0D, 2)
    text += "       Number of decimal places shown  : " + chr((0x30 + info[0x10]) & 0xFF) + CRLF
    text += ("       Time format is                  : "
             + TIME_FORMAT_ANSWERS.get(info[0x11], REFUSAL_TEXT) + CRLF)
    text += "       Data list separator symbol      : " + field(0x16, 2)
    text += "       Location of case mapping routine: " + far_address(word(0x14), word(0x12)) + CRLF
    text += ("       Currency symbol comes after amount" if currency_format & 1
             else "       Currency symbol precedes amount") + CRLF
    text += ("       Is a space between currency symbol and amount" if currency_format & 2
             else "       Currency symbol immediately precedes amount") + CRLF
    return text


def page_two(probe):
    return drive_section(probe) + version_section(probe)


def page_three(probe):
    return vector_sections(probe)


def page_four(probe):
    return country_section(probe)


PAGES = [page_one, page_two, page_three, page_four]


def expected_after_start_line(probe, pages, echoes=None):
    """The report from the end of the start line on, for the first `pages` pages of the driver.
    echoes None: its output a file, where each pause leaves only its empty line; else on a
    screen, each pause prompting, then what DOS echoed of its key (echoes[0] for the first), then
    scrolling the page away."""
    text = ""
    for number, page in enumerate(PAGES[:pages], start=1):
        text += page(probe)
        if number < len(PAGES):
            text += CRLF if echoes is None else PROMPT + echoes[number - 1] + SCROLL
    return text.encode("latin-1")


def opening(on_screen):
    """What the report writes before its start line."""
    return (SCROLL if on_screen else "").encode("ascii")
