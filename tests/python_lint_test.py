"""The tests' Python through pyflakes (Debian: pyflakes3): unused imports and names, undefined
names, redefinitions and syntax errors fail the test, each reported with its file and line. The
files are given on the command line (CMake lists every .py file of tests/)."""

import argparse
import shutil
import subprocess

from verdict import fail, unavailable

PYFLAKES = "pyflakes3"
INSTALL_COMMAND = "apt-get install -y pyflakes3"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="+")
    files = parser.parse_args().files
    pyflakes = shutil.which(PYFLAKES)
    if not pyflakes:
        unavailable(f"{PYFLAKES} is not installed: install it with `{INSTALL_COMMAND}`")
    completed = subprocess.run([pyflakes, *files], capture_output=True, text=True, check=False)
    if completed.returncode != 0:
        fail(f"{PYFLAKES} finds fault with the tests' Python (exit code {completed.returncode}):\n"
             f"{completed.stdout}{completed.stderr}")
    print(f"{PYFLAKES}: {len(files)} Python files clean")


if __name__ == "__main__":
    main()
