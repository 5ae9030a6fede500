"""How a Python test ends: fail(), skip(), unavailable(), and Checks, which collects failures so
that one run reports them all. The DOS, dist, install-step and lint tests share it.

A test reports a skip by SKIP_RETURN_CODE, which tests/CMakeLists.txt defines and writes into
ctest_settings, on the tests' PYTHONPATH beside this folder.
"""

import os
import sys

from ctest_settings import SKIP_RETURN_CODE


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def skip(message):
    """The test cannot run here, under CI too: it needs what no package installs (Open Watcom, an
    8086 emulator), and this machine has none."""
    print(f"SKIP: {message}")
    sys.exit(SKIP_RETURN_CODE)


def unavailable(message):
    """Something the test needs is missing: the test is skipped, or fails when run under CI, whose
    install step brings every package the tests take."""
    if os.environ.get("CI") == "true":
        fail(message)
    skip(message)


class Checks:
    """Collects failed checks so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def finish(self, passed_message):
        if self.failures:
            for failure in self.failures:
                print(f"FAIL: {failure}", file=sys.stderr)
            sys.exit(1)
        print(passed_message)
