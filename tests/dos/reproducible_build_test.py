"""Two builds of the .COM programs from clean trees in different places give identical files."""

import argparse
import os
import subprocess
import sys
import tempfile


def build(cmake, source, toolchain, cmake_arguments, tree):
    for command in (
        [cmake, "-S", source, "-B", tree, f"-DCMAKE_TOOLCHAIN_FILE={toolchain}"] + cmake_arguments,
        [cmake, "--build", tree, "-j", str(os.cpu_count() or 2)],
    ):
        completed = subprocess.run(command, capture_output=True, text=True, check=False)
        if completed.returncode != 0:
            print(f"FAIL: {' '.join(command)}:\n{completed.stdout}{completed.stderr}",
                  file=sys.stderr)
            sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--toolchain", required=True)
    parser.add_argument("--cmake-arg", action="append", default=[],
                        help="a further argument of the configure step, e.g. -DOPEN_WATCOM_DIR=...")
    parser.add_argument("programs", nargs="+", help="DOS names, e.g. SYSREPRT")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="com-build-a-") as first, \
            tempfile.TemporaryDirectory(prefix="com-build-second-tree-") as second:
        images = []
        for tree in (first, second):
            build(arguments.cmake, arguments.source, arguments.toolchain, arguments.cmake_arg, tree)
            contents = {}
            for name in arguments.programs:
                with open(os.path.join(tree, "com", f"{name}.COM"), "rb") as file:
                    contents[name] = file.read()
            images.append(contents)
    different = [name for name in arguments.programs if images[0][name] != images[1][name]]
    if different:
        print(f"FAIL: the two builds differ in {', '.join(different)}", file=sys.stderr)
        sys.exit(1)
    print(f"two clean builds give identical {', '.join(arguments.programs)}")


if __name__ == "__main__":
    main()
