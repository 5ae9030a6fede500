"""The maintainer and the primary site the packages name: dist says in one line for each when
it is unset, and a release's own -DDOSTOOLS_MAINTAINER and -DDOSTOOLS_PRIMARY_SITE reach the LSM
record with no such line."""

import os
import subprocess
import tempfile
import zipfile

import dist_support
from verdict import Checks

# What the LSM record names where a release sets nothing, a word in the line dist says of it, the
# configure option that sets it, and what a release sets.
FIELDS = [
    ("Maintained-by", "Placeholder until a release names its maintainer "
     "<release-maintainer@dostools.invalid>", "placeholder", "DOSTOOLS_MAINTAINER",
     "Ada Maintainer <ada@example.net>"),
    ("Primary-site", "Unset until a release names the site it is published at", "Primary-site",
     "DOSTOOLS_PRIMARY_SITE", "example.net /pub/dos/dostools"),
]


def run_dist(parsed, scratch, *settings):
    completed = subprocess.run(
        [parsed.cmake, f"-DSETTINGS={os.path.join(parsed.build_dir, 'dist_settings.cmake')}",
         f"-DOUT_DIR={os.path.join(scratch, 'out')}", f"-DWORK_DIR={os.path.join(scratch, 'work')}",
         "-DARTIFACTS=freedos", *settings,
         "-P", os.path.join(parsed.source_dir, "cmake", "make_dist.cmake")],
        capture_output=True, text=True, check=False)
    package = os.path.join(scratch, "out", "dostools.zip")
    lsm = ""
    if completed.returncode == 0 and os.path.exists(package):
        lsm = zipfile.ZipFile(package).read("APPINFO/DOSTOOLS.LSM").decode("ascii")
    return completed, lsm


def main():
    parsed = dist_support.arguments("--cmake")
    dist_support.require_dist_tools()
    checks = Checks()
    for released in (False, True):
        settings = [f"-D{option}={real}" for _, _, _, option, real in FIELDS] if released else []
        with tempfile.TemporaryDirectory(prefix="dist-maintainer-") as scratch:
            completed, lsm = run_dist(parsed, scratch, *settings)
        what = "dist with a release's settings" if released else "dist with the defaults"
        checks.equal(f"{what}: exit code", completed.returncode, 0)
        for field, default, word, option, real in FIELDS:
            lines = [line for line in completed.stderr.splitlines() if word in line]
            checks.equal(f"{what}: lines on {field}", len(lines), 0 if released else 1)
            if lines:
                checks.true(f"the line names the default of {field} and how to set it: {lines[0]}",
                            default in lines[0] and f"-D{option}=" in lines[0])
            named = real if released else default
            checks.true(f"{what}: LSM names {named}", f"{field}:".ljust(16) + f"{named}\r\n" in lsm)
    checks.finish("dist names the maintainer and site given, and says when either is unset")


if __name__ == "__main__":
    main()
