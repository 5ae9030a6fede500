"""Builds the web target of this tree, so that the page's test and the v86 test bed find the page
and the npm packages. A part the target reports missing skips the test (fails it under CI)."""

import argparse
import re
import subprocess

from verdict import fail, unavailable


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parsed = parser.parse_args()
    completed = subprocess.run([parsed.cmake, "--build", parsed.build_dir, "--target", "web"],
                               capture_output=True, text=True, check=False)
    output = completed.stdout[-4000:] + completed.stderr[-4000:]
    print(output)
    missing = re.search(r"web: missing: (.*?)(?:\n\n|\Z)", output, re.DOTALL)
    if completed.returncode != 0 and missing:
        unavailable("the page cannot be built here: missing " + " ".join(missing[1].split()))
    if completed.returncode != 0:
        fail(f"cmake --build --target web exited with {completed.returncode}")


if __name__ == "__main__":
    main()
