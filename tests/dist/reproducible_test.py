"""Two clean builds of the dist target give byte-identical files. The second tree differs from
the first wherever a build could leak into its output: its source path (through a symbolic link)
and build path, its time zone, its umask, and the hour it runs."""

import os
import subprocess
import tempfile

import dist_support
from verdict import Checks, fail

# Far from UTC, so that a local date written anywhere shows.
SECOND_TIME_ZONE = "Pacific/Kiritimati"


def build(parsed, source, tree, environment, umask):
    for command in ([parsed.cmake, "-S", source, "-B", tree, "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON"],
                    [parsed.cmake, "--build", tree, "--target", "dist", "-j", parsed.jobs]):
        completed = subprocess.run(command, capture_output=True, text=True, env=environment,
                                   preexec_fn=lambda: os.umask(umask), check=False)
        if completed.returncode != 0:
            fail(f"{' '.join(command)} exited with {completed.returncode}:\n"
                              f"{completed.stdout[-6000:]}{completed.stderr[-6000:]}")
    dist = os.path.join(tree, "dist")
    files = {}
    for name in sorted(os.listdir(dist)):
        with open(os.path.join(dist, name), "rb") as file:
            files[name] = file.read()
    return files


def main():
    parsed = dist_support.arguments("--cmake", "--jobs")
    dist_support.require_dist_tools()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="dist-a-") as first, \
            tempfile.TemporaryDirectory(prefix="dist-second-tree-") as second:
        link = os.path.join(second, "sources-by-another-path")
        os.symlink(parsed.source_dir, link)
        files = [
            build(parsed, parsed.source_dir, os.path.join(first, "b"), dict(os.environ, TZ="UTC"),
                  0o022),
            build(parsed, link, os.path.join(second, "another-build-tree"),
                  dict(os.environ, TZ=SECOND_TIME_ZONE), 0o077),
        ]
    expected = ["dostools-dos.zip", "dostools.img", "dostools.zip",
                f"dostools_{parsed.version}_{dist_support.debian_architecture()}.deb"]
    for index, made in enumerate(files):
        checks.equal(f"files made by build {index + 1}", sorted(made), sorted(expected))
    different = [name for name in expected if files[0].get(name) != files[1].get(name)]
    checks.equal("files that differ between the two builds", different, [])
    checks.finish(f"two clean builds give identical {', '.join(expected)}")


if __name__ == "__main__":
    main()
