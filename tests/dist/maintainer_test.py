"""The maintainer the packages name: dist says in one line when it is the placeholder, and a
release's own -DDOSTOOLS_MAINTAINER reaches the LSM record with no such line."""

import os
import subprocess
import tempfile
import zipfile

import dist_support
from verdict import Checks

PLACEHOLDER = "Placeholder until a release names its maintainer <release-maintainer@dostools.invalid>"
REAL = "Ada Maintainer <ada@example.net>"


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
    for maintainer, says in ((None, True), (REAL, False)):
        with tempfile.TemporaryDirectory(prefix="dist-maintainer-") as scratch:
            settings = [f"-DDOSTOOLS_MAINTAINER={maintainer}"] if maintainer else []
            completed, lsm = run_dist(parsed, scratch, *settings)
            named = maintainer or PLACEHOLDER
            checks.equal(f"dist with {named}: exit code", completed.returncode, 0)
            lines = [line for line in completed.stderr.splitlines() if "placeholder" in line]
            checks.equal(f"dist with {named}: lines on the placeholder", len(lines), 1 if says else 0)
            if says and lines:
                checks.true(f"the line names the placeholder and how to set a real one: {lines[0]}",
                            PLACEHOLDER in lines[0] and "-DDOSTOOLS_MAINTAINER=" in lines[0])
            checks.true(f"LSM names {named}", f"Maintained-by:  {named}\r\n" in lsm)
    checks.finish("dist names the maintainer given, and says when it is the placeholder")


if __name__ == "__main__":
    main()
