#!/usr/bin/env bash
# Installs the Debian packages that the build and every test need, those that are missing and
# no others; when all are there it says so and changes nothing, so it can run before every build.
set -euo pipefail

# Package              What needs it
packages=(
    cmake              # the build
    make               # CMake's default build tool
    g++                # the host programs and the 16-bit .COM programs
    googletest         # the unit and host tests
    libgtest-dev
    libgmock-dev
    python3            # the tests of the DOS programs
    pyflakes3          # python_lint: the tests' Python checked for unused and undefined names
    clang              # the sanitizer and fuzzing tree
    libclang-rt-14-dev
    dosbox             # the .COM programs under DOSBox
    qemu-system-x86    # the .COM programs on FreeDOS and Enhanced DR-DOS under QEMU
    bochs              # the same boots under Bochs: the emulator, its BIOS, its VGA BIOS and
    bochsbios          # the text display that the tests read on a pseudo-terminal
    vgabios
    bochs-term
    mtools             # the DOS floppies' and disks' files and the distribution's floppy image
    fdisk              # sfdisk: the partition table of the 8086 machine's hard disk
    zip                # the FreeDOS package and the DOS zip
    git                # the sources archive of the FreeDOS package
    dpkg-dev           # the Debian package and its checks
    file
    man-db
    groff-base
    lintian
    chromium           # the in-browser page's test, which drives it through puppeteer-core
    seabios            # the BIOS images of the page's PC and of the v86 test bed
)
# Node runs v86 for the v86 test bed, and npm fetches it and puppeteer-core for the page; a Node
# installed otherwise (NodeSource's nodejs brings its own npm) is taken as it is.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

me=$(basename "$0")

fail() {
    echo "$me: $*" >&2
    exit 1
}

command -v dpkg-query >/dev/null && command -v apt-get >/dev/null ||
    fail "needs Debian's dpkg-query and apt-get; install by hand: ${packages[*]}"

missing=()
for package in "${packages[@]}"; do
    if [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    echo "$me: all ${#packages[@]} packages are installed"
    exit 0
fi

if ((EUID == 0)); then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    fail "cannot install ${missing[*]}: not root and no sudo; as root run: apt-get install ${missing[*]}"
fi

echo "$me: installing ${missing[*]}"
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q)
"${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}" ||
    fail "apt-get could not install ${missing[*]}"
