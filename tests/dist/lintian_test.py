"""Lintian, Debian's package checker, finds no error in the Debian package."""

import os
import subprocess

import dist_support


def main():
    parsed = dist_support.arguments()
    dist_support.require_dist_tools()
    dist_support.require({"lintian": "lintian"})
    package = os.path.join(parsed.dist_dir,
                           f"dostools_{parsed.version}_{dist_support.debian_architecture()}.deb")
    completed = subprocess.run(["lintian", "--tag-display-limit", "0", package],
                               capture_output=True, text=True, check=False)
    print(completed.stdout)
    errors = [line for line in completed.stdout.splitlines() if line.startswith("E: ")]
    if errors or completed.returncode != 0:
        dist_support.fail(f"lintian exited with {completed.returncode}:\n{completed.stdout}"
                          f"{completed.stderr}")
    print("lintian finds no error")


if __name__ == "__main__":
    main()
