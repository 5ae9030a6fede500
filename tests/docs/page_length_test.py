"""A page that a newcomer reads first stays short enough to read in one sitting."""

import argparse

from verdict import Checks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--max-lines", type=int, required=True)
    parser.add_argument("pages", nargs="+")
    arguments = parser.parse_args()
    checks = Checks()
    for page in arguments.pages:
        with open(page, encoding="utf-8") as file:
            lines = len(file.read().splitlines())
        checks.true(f"{page} has {lines} lines, more than {arguments.max_lines}",
                    lines <= arguments.max_lines)
    checks.finish(f"each page has at most {arguments.max_lines} lines")


if __name__ == "__main__":
    main()
