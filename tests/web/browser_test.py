"""The in-browser page in Chromium: build/web/ served on a port of 127.0.0.1, driven by
drive_page.mjs. The page must boot to the greeting of its AUTOEXEC.BAT and A:\\>, then show
SYSREPRT's four pages one key at a time, end SYSREPRT at a pause by its Ctrl+Break button, and
show COMSWAP's and COMRESTR's messages and SYSREPRT's help. The report's own lines are checked
byte for byte and its figures, which are the emulated PC's, by form, with the drive totals
checked against the cluster figures beside them. Each row of the text screen must be as tall as
its font's box. Every link into the page's folder must serve its file, the README.TXT link the
floppy's README.TXT, and every program the greeting names must be on the floppy. The page must
ask for nothing outside its folder, still work offline once the first screen is in, and log no
error."""

import argparse
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import urllib.request

from harness import expected_report
from harness.common import program_help
from harness.comports_scenario import RESTORE, SWAP
from verdict import Checks, fail, unavailable

DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drive_page.mjs")
CHROMIUM_INSTALL = "apt-get install -y chromium"
MTOOLS = ("mdir", "mcopy")
MTOOLS_INSTALL = "apt-get install -y mtools"
CTRL_BREAK_BUTTON = "#ctrl-break"
# The programs a visitor can run: those in A:\\, the folder of the prompt, as the floppy has no
# other folder of programs.
PROGRAM_EXTENSIONS = (".COM", ".EXE", ".BAT")
# Words in capitals that the greeting writes and that name no command or file.
NOT_COMMANDS = {"DOS"}
# Seconds for the whole drive: a boot of about a second and a few commands.
DRIVE_SECONDS = 240

PROMPT = "A:\\>"
PAUSE = expected_report.PROMPT.strip()
HEX4, HEX8, ON_OFF, NUMBER, TEXT = (r"[0-9A-F]{4}H", r"[0-9A-F]{8}H", "(?:ON|OFF)", "[0-9]+",
                                    "[^\n]*")
# One environment string or more, each after a TAB that the screen shows as spaces.
ENVIRONMENT = r"(?: {8}[^\n=]+=[^\n]*\n)* {8}[^\n=]+=[^\n]*"


def line(label, value=""):
    return re.escape(label) + value


def one_of(texts):
    return "(?:" + "|".join(re.escape(text) for text in texts) + ")"


PAGE_ONE = [
    expected_report.START_LINE.pattern, "",
    line("Program Segment Address is at          : ", HEX4),
    line("Environment Space begins at            : ", HEX4), "",
    line("Environment Space contains:"), "", ENVIRONMENT, "",
    line("Bytes left in current segment          : ", HEX4),
]
PAGE_TWO = [
    line("Current logged drive is                : A:"),
    line("Current Directory is                   : \\"),
    line("Number of logical drives found         : ", NUMBER),
    line("Logged Drive Statistics:"),
    line("       Number of available clusters    : ", f"(?P<available>{HEX4})"),
    line("       Number of clusters per drive    : ", f"(?P<total>{HEX4})"),
    line("       Number of bytes per sector      : ", f"(?P<sector>{HEX4})"),
    line("       Number of sectors per cluster   : ", f"(?P<cluster>{HEX4})"),
    line("       Bytes used on current drive     : ", f"(?P<used_bytes>{HEX8})"),
    line("       Bytes remaining on current drive: ", f"(?P<free_bytes>{HEX8})"),
    line("       Bytes capacity of current drive : ", f"(?P<total_bytes>{HEX8})"),
    line("       Write verify for drive is       : ", ON_OFF),
    line("DOS version number is                  : ", r"[0-9]+\.[0-9]{2}"),
    line("OEM number is                          : ", NUMBER),
    line("User number is                         : ", HEX8),
    line("Control C check (Break status) is      : ", ON_OFF),
]
PAGE_THREE = [
    line("Interrupt Vector Addresses:"),
    *(line(label, HEX8) for label in expected_report.VECTOR_LABELS), "",
    line("Address from Program Segment Prefix:"),
    *(line(label, HEX8) for _, label in expected_report.PSP_ADDRESS_LABELS),
]
PAGE_FOUR = [
    line("Country Dependent Information:"), "",
    one_of([*expected_report.DATE_FORMAT_LINES.values(), expected_report.REFUSAL_TEXT]),
    line("       Currency symbol defined         : ", TEXT),
    line("       Thousands separator             : ", TEXT),
    line("       Decimal separator               : ", TEXT),
    line("       Date separator                  : ", TEXT),
    line("       Time separator                  : ", TEXT),
    line("       Number of decimal places shown  : ", "."),
    line("       Time format is                  : ",
         one_of([*expected_report.TIME_FORMAT_ANSWERS.values(), expected_report.REFUSAL_TEXT])),
    line("       Data list separator symbol      : ", TEXT),
    line("       Location of case mapping routine: ", HEX8),
    one_of(["       Currency symbol comes after amount", "       Currency symbol precedes amount"]),
    one_of(["       Is a space between currency symbol and amount",
            "       Currency symbol immediately precedes amount"]),
]


def with_pause(page):
    return [*page, "", line(PAUSE)]


def at_prompt(lines):
    return [*lines, "", line(PROMPT)]


def command_output(command, output_lines):
    """The end of the screen after a command typed at the prompt: the command, what it wrote and
    the next prompt."""
    return at_prompt([line(PROMPT + command), *(line(text) for text in output_lines)])


def text_lines(data):
    return data.decode("ascii").removesuffix("\r\n").split("\r\n")


class Step:
    """Keys typed, then the lines the screen must end in, and what the check calls them;
    figures, a further check of the figures the lines' named groups took; click, the CSS
    selector of an element of the page clicked before the keys."""

    def __init__(self, what, keys, lines, figures=None, click=None):
        self.what, self.keys, self.figures, self.click = what, keys, figures, click
        self.pattern = "".join(pattern + "\n" for pattern in lines[:-1]) + lines[-1]

    def driver_step(self):
        # The rows below the cursor are blank, and the driver trims every row; the pattern in
        # JavaScript's spelling of a named group.
        until = "(?:^|\n)" + self.pattern + r"\n*$"
        step = {"keys": self.keys, "until": until.replace("(?P<", "(?<")}
        if self.click:
            step["click"] = self.click
        return step

    def check(self, checks, screen):
        match = re.search("(?:^|\n)(" + self.pattern + r")\n*\Z", screen)
        checks.true(f"{self.what}: the screen does not end as expected:\n{screen}", match)
        if match and self.figures:
            self.figures(checks, match)


def steps(greeting):
    return [
        Step("boot", "", [*(line(text) for text in greeting), line(PROMPT)]),
        Step("SYSREPRT page 1", "SYSREPRT\n", with_pause(PAGE_ONE)),
        Step("SYSREPRT page 2", "x", with_pause(PAGE_TWO), check_drive_totals),
        Step("SYSREPRT page 3", "y", with_pause(PAGE_THREE)),
        Step("SYSREPRT page 4", "z", at_prompt(PAGE_FOUR)),
        Step("SYSREPRT again", "SYSREPRT\n", with_pause(PAGE_ONE)),
        Step("Ctrl+Break at the pause", "", at_prompt([line(PAUSE + "^C")]),
             click=CTRL_BREAK_BUTTON),
        # FreeDOS drops the first key typed after a Ctrl+Break, as it does under QEMU with a
        # PC's keyboard: an Enter, which at the prompt would only write the prompt again.
        Step("COMSWAP", "\nCOMSWAP\n", command_output("COMSWAP", text_lines(SWAP.message))),
        Step("COMRESTR", "COMRESTR\n", command_output("COMRESTR", text_lines(RESTORE.message))),
        Step("SYSREPRT /?", "SYSREPRT /?\n",
             command_output("SYSREPRT /?", text_lines(program_help("SYSREPRT.COM")))),
    ]


def greeting_lines(autoexec):
    """What the page's AUTOEXEC.BAT ECHOes, an empty line for each ECHO."""
    with open(autoexec, encoding="ascii") as file:
        echoed = [match[1] for match in re.finditer(r"^ECHO(?:\.| (.*))$", file.read(), re.M)]
    return [text or "" for text in echoed]


def check_drive_totals(checks, match):
    """The three byte totals are the cluster counts times the bytes of a cluster."""
    figure = {name: int(value[:-1], 16) for name, value in match.groupdict().items() if value}
    cluster = figure["cluster"] * figure["sector"]
    checks.equal("page 2: bytes used, remaining and in all, from the cluster figures",
                 (figure["used_bytes"], figure["free_bytes"], figure["total_bytes"]),
                 ((figure["total"] - figure["available"]) * cluster,
                  figure["available"] * cluster, figure["total"] * cluster))


def check_rows(checks, rows):
    """No row of the text screen is shorter than its font's ascent plus descent, which would let
    the next row cover the descenders of g, y, p and q."""
    checks.true("the driver measured no row of the text screen", rows)
    checks.equal("rows shorter than their font's box, in pixels",
                 [f"row {number}: {row['height']}, its font {row['font']}"
                  for number, row in enumerate(rows, 1) if row["height"] < row["font"]], [])


def mtools(*arguments):
    environment = dict(os.environ, MTOOLSRC=os.devnull, MTOOLS_SKIP_CHECK="1")
    completed = subprocess.run(arguments, env=environment, capture_output=True, check=False)
    if completed.returncode != 0:
        fail(f"{' '.join(arguments)} exited with {completed.returncode}: "
             f"{completed.stderr.decode(errors='replace').strip()}")
    return completed.stdout


def floppy_root(floppy):
    """The names of the files in the floppy's root folder."""
    listing = mtools("mdir", "-b", "-i", floppy, "::/").decode("ascii")
    return {name.removeprefix("::/").upper() for name in listing.split()}


def named_files(word):
    """The files a word of the greeting may name: the word itself when it has an extension, else
    a program."""
    return {word} if "." in word else {word + extension for extension in PROGRAM_EXTENSIONS}


def check_greeting_commands(checks, greeting, floppy):
    """Each word in capitals that the greeting writes is a program in the floppy's root folder,
    or, with an extension, a file there."""
    files = floppy_root(floppy)
    words = set(re.findall(r"\b[A-Z][A-Z0-9]+(?:\.[A-Z0-9]+)?\b", "\n".join(greeting)))
    missing = [word for word in sorted(words - NOT_COMMANDS) if not named_files(word) & files]
    checks.equal("commands and files the greeting names that the floppy lacks", missing, [])


def check_links(checks, links, url, floppy):
    """Every link into the page's folder serves its file; the one link named README.TXT serves
    the floppy's README.TXT, byte for byte."""
    served = {}
    for link in links:
        if link["href"].startswith(url):
            try:
                with urllib.request.urlopen(link["href"]) as response:
                    served[link["href"]] = response.read()
            except OSError as error:
                checks.true(f"the link {link['text']!r} to {link['href']}: {error}", False)
    readme = [link["href"] for link in links if link["text"] == "README.TXT"]
    checks.equal("links named README.TXT", len(readme), 1)
    if len(readme) == 1:
        checks.true("the page's README.TXT is not the floppy's",
                    served.get(readme[0]) == mtools("mcopy", "-n", "-i", floppy, "::/README.TXT",
                                                    "-"))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def drive(arguments, url, page_steps):
    with tempfile.TemporaryDirectory(prefix="page-test-") as scratch:
        steps_file = os.path.join(scratch, "steps.json")
        with open(steps_file, "w", encoding="utf-8") as file:
            json.dump([step.driver_step() for step in page_steps], file)
        try:
            completed = subprocess.run([arguments.node, DRIVER, arguments.puppeteer,
                                        arguments.chromium, url, steps_file],
                                       capture_output=True, text=True, timeout=DRIVE_SECONDS,
                                       check=False)
        except subprocess.TimeoutExpired:
            fail(f"the browser did not get through the page within {DRIVE_SECONDS} s")
    if completed.returncode != 0:
        fail(f"drive_page.mjs exited with {completed.returncode}:\n{completed.stderr}")
    return json.loads(completed.stdout)


def required_parts(arguments):
    arguments.chromium = arguments.chromium or shutil.which("chromium")
    if not arguments.chromium:
        unavailable(f"chromium is not installed: install it with `{CHROMIUM_INSTALL}`")
    if not arguments.node or not os.access(arguments.node, os.X_OK):
        unavailable(f"no Node at '{arguments.node}': install it with `apt-get install -y nodejs`")
    for tool in MTOOLS:
        if not shutil.which(tool):
            unavailable(f"{tool} is not installed: install it with `{MTOOLS_INSTALL}`")
    for path in (os.path.join(arguments.web_dir, "index.html"),
                 os.path.join(arguments.web_dir, "freedos.img"),
                 os.path.join(arguments.puppeteer, "package.json")):
        if not os.path.isfile(path):
            unavailable(f"no {path}: make it with `cmake --build build --target web`")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True, help="the page, build/web")
    parser.add_argument("--puppeteer", required=True, help="the puppeteer-core package's folder")
    parser.add_argument("--node", required=True)
    parser.add_argument("--autoexec", required=True, help="the page's AUTOEXEC.BAT, its source")
    parser.add_argument("--chromium", default="", help="Chromium (default: chromium on PATH)")
    arguments = parser.parse_args()
    required_parts(arguments)
    server = serve(arguments.web_dir)
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    floppy = os.path.join(arguments.web_dir, "freedos.img")
    greeting = greeting_lines(arguments.autoexec)
    page_steps = steps(greeting)
    result = drive(arguments, url, page_steps)

    checks = Checks()
    check_links(checks, result["links"], url, floppy)
    server.shutdown()
    check_rows(checks, result["rows"])
    check_greeting_commands(checks, greeting, floppy)
    checks.equal("console errors, page errors and failed requests", result["errors"], [])
    inside = (url, "blob:" + url, "data:")
    checks.equal("requests outside the page's folder",
                 [request for request in result["requests"] if not request.startswith(inside)], [])
    checks.equal("screens the browser got to", len(result["screens"]), len(page_steps))
    for step, screen in zip(page_steps, result["screens"]):
        step.check(checks, screen)
    checks.finish(f"the page boots to A:\\> in Chromium and runs SYSREPRT's {len(expected_report.PAGES)} "
                  "pages, its end by Ctrl+Break, COMSWAP, COMRESTR and SYSREPRT /?, asking for "
                  "nothing outside its folder; its rows fit their font, its links serve their "
                  "files, and the programs the greeting names are on the floppy")


if __name__ == "__main__":
    main()
