"""Each program's one-line description is its SUMMARY in add_dos_program, and the other places
that describe it hold those words: its DOS help (the sentence after the title), its manual page's
NAME line, README.md's list of the tools and the web page's list."""

import argparse
import re

from verdict import Checks


def words(text):
    return " ".join(text.split())


def help_description(help_text):
    """The lines of a DOS help after its title and before its synopsis, the line with "[/?]"."""
    lines = help_text.split("\r\n")[1:]
    synopsis = next((at for at, line in enumerate(lines) if "[/?]" in line), len(lines))
    return words(" ".join(lines[:synopsis]))


def manual_name_line(page):
    lines = page.splitlines()
    return lines[lines.index(".SH NAME") + 1] if ".SH NAME" in lines else ""


def opens_sentence(text, opening):
    """Whether text holds opening as the start of a sentence or list item, ended by a stop."""
    return re.search(re.escape(opening) + r"[.,;]", text) is not None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--readme", required=True)
    parser.add_argument("--web-page", required=True)
    parser.add_argument("--program", nargs=5, action="append", required=True,
                        metavar=("NAME", "DOS_NAME", "SUMMARY", "MANUAL", "HELP_FILE"))
    arguments = parser.parse_args()
    with open(arguments.readme, encoding="utf-8") as file:
        readme = words(file.read())
    with open(arguments.web_page, encoding="utf-8") as file:
        web_page = words(file.read())
    checks = Checks()
    for name, dos_name, summary, manual, help_file in arguments.program:
        with open(help_file, encoding="ascii", newline="") as file:
            description = help_description(file.read())
        sentence = summary[0].upper() + summary[1:]
        checks.true(f"{dos_name}'s help opens with {sentence!r}: {description!r}",
                    opens_sentence(description, sentence) and description.startswith(sentence))
        with open(manual, encoding="utf-8") as file:
            checks.equal(f"NAME line of {manual}", manual_name_line(file.read()),
                         f"{name} \\- {summary}")
        checks.true(f"README.md lists \"- `{name}` {summary}.\"",
                    opens_sentence(readme, f"- `{name}` {summary}"))
        checks.true(f"the web page lists \"<li><code>{dos_name}</code> {summary}.\"",
                    opens_sentence(web_page, f"<li><code>{dos_name}</code> {summary}"))
    checks.finish("each program's summary stands in its help, its manual page, README.md and "
                  "the web page")


if __name__ == "__main__":
    main()
