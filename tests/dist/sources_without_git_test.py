"""A source tree that is not a git checkout: the one unpacked from the package's own SOURCES.ZIP.
The dist script says that it takes the tree's files as they are, and makes a FreeDOS package
holding the same sources, dated at the same moment (its newest file's), and otherwise byte for
byte the package of the build."""

import io
import os
import subprocess
import tempfile
import zipfile

import dist_support
from verdict import Checks

SOURCES = "SOURCE/DOSTOOLS/SOURCES.ZIP"


def files_of(archive):
    return {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}


def main():
    parsed = dist_support.arguments("--cmake")
    dist_support.require_dist_tools()
    checks = Checks()
    original = zipfile.ZipFile(os.path.join(parsed.dist_dir, "dostools.zip"))
    with tempfile.TemporaryDirectory(prefix="dist-no-git-") as scratch:
        with open(os.path.join(scratch, "SOURCES.ZIP"), "wb") as file:
            file.write(original.read(SOURCES))
        # CMake's tar keeps the dates the archive holds, which the fallback reads.
        dist_support.run([parsed.cmake, "-E", "tar", "xf", "SOURCES.ZIP"], cwd=scratch,
                         env=dict(os.environ, TZ="UTC"))
        tree = os.path.join(scratch, f"dostools-{parsed.version}")
        completed = subprocess.run(
            [parsed.cmake, f"-DSETTINGS={os.path.join(parsed.build_dir, 'dist_settings.cmake')}",
             f"-DSOURCE_DIR={tree}", f"-DOUT_DIR={os.path.join(scratch, 'out')}",
             f"-DWORK_DIR={os.path.join(scratch, 'work')}", "-DARTIFACTS=freedos",
             "-P", os.path.join(parsed.source_dir, "cmake", "make_dist.cmake")],
            capture_output=True, text=True, check=False)
        checks.equal("dist script's exit code", completed.returncode, 0)
        checks.true(f"dist script says the tree is not a git checkout:\n{completed.stderr}",
                    f"{tree} is not a git checkout" in completed.stderr)
        path = os.path.join(scratch, "out", "dostools.zip")
        if completed.returncode == 0 and os.path.exists(path):
            package = zipfile.ZipFile(path)
            checks.equal("entries and dates against the build's package",
                         [(info.filename, info.date_time) for info in package.infolist()],
                         [(info.filename, info.date_time) for info in original.infolist()])
            checks.equal("entries other than SOURCES.ZIP that differ from the build's package",
                         [name for name in original.namelist()
                          if name != SOURCES and name in package.namelist()
                          and package.read(name) != original.read(name)], [])
            rebuilt = files_of(zipfile.ZipFile(io.BytesIO(package.read(SOURCES))))
            sources = files_of(zipfile.ZipFile(io.BytesIO(original.read(SOURCES))))
            checks.equal("files of the rebuilt SOURCES.ZIP", sorted(rebuilt), sorted(sources))
            checks.equal("files of the rebuilt SOURCES.ZIP that differ",
                         [name for name in sources if rebuilt.get(name, sources[name]) != sources[name]],
                         [])
    checks.finish("a tree without git gives the same package from its own files")


if __name__ == "__main__":
    main()
