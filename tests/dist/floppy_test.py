"""The floppy image dostools.img: a 1.44 MB FAT12 data diskette labelled DOSTOOLS, read back with
mtools; its files byte for byte those of the build, under short names only, dated at the
build's moment."""

import os
import struct
import subprocess
import tempfile

import dist_support
from verdict import Checks

SECTOR = 512
# Sectors, media byte, sectors per FAT, root entries and file system type of a 1.44 MB diskette.
GEOMETRY = {"total sectors": 2880, "media": 0xF0, "sectors per FAT": 9, "root entries": 224,
            "sectors per track": 18, "heads": 2, "type": b"FAT12   "}
LABEL = b"DOSTOOLS   "
ATTRIBUTE_LABEL = 0x08
ATTRIBUTE_LONG_NAME = 0x0F


def boot_sector(image):
    (bytes_per_sector, _, reserved, fats, root_entries, total, media, fat_sectors, track_sectors,
     heads) = struct.unpack_from("<HBHBHHBHHH", image, 11)
    return {"bytes per sector": bytes_per_sector, "reserved": reserved, "fats": fats,
            "root entries": root_entries, "total sectors": total, "media": media,
            "sectors per FAT": fat_sectors, "sectors per track": track_sectors, "heads": heads,
            "type": image[54:62]}


def root_directory(image, sector):
    start = (sector["reserved"] + sector["fats"] * sector["sectors per FAT"]) * SECTOR
    for index in range(sector["root entries"]):
        entry = image[start + 32 * index:start + 32 * (index + 1)]
        if entry[0] == 0:
            return
        if entry[0] != 0xE5:
            yield entry


def fat_date(moment):
    """The date and time words FAT stores: local time, which the build fixes at UTC."""
    when = dist_support.utc(moment)
    return ((when.year - 1980) << 9 | when.month << 5 | when.day,
            when.hour << 11 | when.minute << 5 | when.second // 2)


def main():
    parsed = dist_support.arguments()
    dist_support.require_dist_tools()
    checks = Checks()
    path = os.path.join(parsed.dist_dir, "dostools.img")
    with open(path, "rb") as file:
        image = file.read()
    checks.equal("image size", len(image), 1440 * 1024)
    sector = boot_sector(image)
    checks.equal("boot sector", {name: sector[name] for name in GEOMETRY},
                 GEOMETRY)

    expected = dist_support.dos_files(parsed)
    environment = dict(os.environ, MTOOLSRC=os.devnull, MTOOLS_SKIP_CHECK="1")
    label = dist_support.run(["mlabel", "-s", "-i", path, "::"], env=environment).decode()
    checks.equal("volume label as mtools reads it", label.strip(), "Volume label is DOSTOOLS")
    listing = dist_support.run(["mdir", "-b", "-i", path, "::"], env=environment).decode()
    checks.equal("files mdir lists", sorted(listing.split()), sorted(f"::/{name}" for name in expected))
    with tempfile.TemporaryDirectory(prefix="floppy-test-") as scratch:
        for name, data in expected.items():
            copy = os.path.join(scratch, name)
            subprocess.run(["mcopy", "-n", "-i", path, f"::/{name}", copy], env=environment,
                           check=False, capture_output=True)
            copied = open(copy, "rb").read() if os.path.exists(copy) else None
            checks.true(f"{name} copied back with mcopy is byte for byte the build's",
                        copied == data)

    entries = list(root_directory(image, sector))
    labels = [entry[:11] for entry in entries if entry[11] == ATTRIBUTE_LABEL]
    checks.equal("label entries in the root directory", labels, [LABEL])
    checks.equal("long-name entries (none: DOS reads the short names)",
                  sum(1 for entry in entries if entry[11] == ATTRIBUTE_LONG_NAME), 0)
    date, time = fat_date(dist_support.epoch(parsed.source_dir))
    for entry in entries:
        stored_time, stored_date = struct.unpack_from("<HH", entry, 22)
        checks.equal(f"date and time of {entry[:11].decode(errors='replace')!r}",
                     (stored_date, stored_time), (date, time))
    checks.finish("the floppy image holds the DOS files under label DOSTOOLS")


if __name__ == "__main__":
    main()
