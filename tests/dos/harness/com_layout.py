"""Where a .COM keeps its storage and enters the program, read from what its link left beside it:
the wlink map (NAME.map beside NAME.COM) of the 8086 build, or the linked ELF executable of the
386 build (NAME.elf in its elf/ folder). Offsets are those of the program's segment."""

import os
import re
import subprocess

# Where DOS loads a .COM's first byte in its segment, after the PSP.
LOAD_OFFSET = 0x100


class Layout:
    def __init__(self, bss_start, bss_end, program_entry, stack_reserve):
        self.bss_start = bss_start
        self.bss_end = bss_end
        self.program_entry = program_entry
        self.stack_reserve = stack_reserve


class LayoutError(Exception):
    pass


def _address(text):
    """seg:off of a wlink map, as an offset from the first segment."""
    segment, offset = text.split(":")
    return int(segment, 16) * 16 + int(offset, 16)


MAP_SEGMENT = re.compile(r"^(\w+)\s+(\w+)\s+(\w+)\s+([0-9a-f]{4}:[0-9a-f]{4})\s+([0-9a-f]{8})$")
MAP_SYMBOL = re.compile(r"^([0-9a-f]{4}:[0-9a-f]{4})[*+]?\s+(.+)$")


def read_map(path):
    """The map's segment table, {name: (class, start, size)}, and its symbols, {name: address}."""
    segments = {}
    symbols = {}
    with open(path, encoding="ascii", errors="replace") as file:
        for line in file:
            line = line.strip()
            if match := MAP_SEGMENT.match(line):
                segments[match[1]] = (match[2], _address(match[4]), int(match[5], 16))
            elif match := MAP_SYMBOL.match(line):
                symbols[match[2]] = _address(match[1])
    return segments, symbols


def from_map(path, stack_reserve):
    segments, symbols = read_map(path)
    # program_entry has C linkage: Open Watcom's register convention names it with a trailing "_".
    if "_BSS" not in segments or "program_entry_" not in symbols:
        raise LayoutError(f"{path} lists no _BSS segment or no program_entry_")
    _, bss_start, bss_size = segments["_BSS"]
    return Layout(bss_start, bss_start + bss_size, symbols["program_entry_"], stack_reserve)


def elf_symbols(path):
    listing = subprocess.run(["nm", path], capture_output=True, text=True, check=True).stdout
    symbols = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3:
            symbols[fields[2]] = int(fields[0], 16)
    return symbols


def from_elf(path, stack_reserve):
    symbols = elf_symbols(path)
    missing = {"__bss_start", "__bss_end", "program_entry", "stack_reserve"} - symbols.keys()
    if missing:
        raise LayoutError(f"{path} has no symbol {', '.join(sorted(missing))}")
    if symbols["stack_reserve"] != stack_reserve:
        raise LayoutError(f"{path} reserves {symbols['stack_reserve']} bytes of stack, "
                          f"the build {stack_reserve}")
    return Layout(symbols["__bss_start"], symbols["__bss_end"], symbols["program_entry"],
                  stack_reserve)


def read(com_dir, elf_dir, program, stack_reserve):
    """The layout of com_dir/PROGRAM.COM, from its map when the link left one beside it."""
    map_path = os.path.join(com_dir, f"{program}.map")
    if os.path.exists(map_path):
        return from_map(map_path, stack_reserve)
    return from_elf(os.path.join(elf_dir, f"{program}.elf"), stack_reserve)
