"""Lintian, Debian's package checker, finds no error in the Debian package, and down to its
informational tags nothing of how the programs are built (hardening flags, stripping); the only
tags overridden are those of the DOS programs' own README.TXT and LICENSE.TXT, with a reason."""

import os
import re
import subprocess

import dist_support
from verdict import fail


def main():
    parsed = dist_support.arguments()
    dist_support.require_dist_tools()
    dist_support.require({"lintian": "lintian"})
    package = os.path.join(parsed.dist_dir,
                           f"dostools_{parsed.version}_{dist_support.debian_architecture()}.deb")
    completed = subprocess.run(["lintian", "--tag-display-limit", "0", "--display-info",
                                "--show-overrides", package],
                               capture_output=True, text=True, check=False)
    print(completed.stdout)
    lines = completed.stdout.splitlines()
    errors = [line for line in lines if line.startswith("E: ")]
    if errors or completed.returncode != 0:
        fail(f"lintian exited with {completed.returncode}:\n{completed.stdout}"
                          f"{completed.stderr}")
    build_tags = [line for line in lines if re.match(r"^[EWI]: \S+ (hardening-|binary-has-unneeded-"
                                                     r"section|unstripped-binary)", line)]
    if build_tags:
        fail("lintian finds the binaries built without Debian's flags or not "
                          "stripped:\n" + "\n".join(build_tags))
    overridden = [line for line in lines if line.startswith("O: ")]
    dos_notes = re.compile(r"^O: dostools: (extra-license-file|package-contains-documentation-"
                           r"outside-usr-share-doc) \[usr/share/dostools/(README|LICENSE)\.TXT\]$")
    strays = [line for line in overridden if not dos_notes.match(line)]
    if strays or not overridden:
        fail("overrides other than those of the DOS files' notes and licence, or "
                          "none in use:\n" + "\n".join(strays or ["(none)"]))
    # Lintian shows an override's reason, the comment above it, as N: lines before it.
    first = lines.index(overridden[0])
    if first == 0 or not lines[first - 1].startswith("N: "):
        fail("the overrides carry no reason")
    print("lintian finds no error and nothing of the build; the overrides are the DOS files' own")


if __name__ == "__main__":
    main()
