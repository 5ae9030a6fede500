"""Builds the dist target of this tree, so that the tests after it check its files."""

import subprocess

import dist_support
from verdict import fail


def main():
    parsed = dist_support.arguments("--cmake")
    dist_support.require_dist_tools()
    completed = subprocess.run([parsed.cmake, "--build", parsed.build_dir, "--target", "dist"],
                               capture_output=True, text=True, check=False)
    print(completed.stdout[-4000:], completed.stderr[-4000:])
    if completed.returncode != 0:
        fail(f"cmake --build --target dist exited with {completed.returncode}")


if __name__ == "__main__":
    main()
