"""The start-up code of a .COM, run on a small emulator of the three processor generations it
must tell apart. Only the instructions the start-up needs are emulated: anything else it
executes, and any 386 instruction on an 8086 or 286, fails the test.

On an 8086 or 286 the program must write one line saying that a 386 is needed and end with a
non-zero code. On a 386 it must reach program_entry with the upper half of ESP clear, the
direction flag clear and its .bss zeroed, from a machine where all three were left dirty."""

import argparse
import subprocess
import sys

LOAD_OFFSET = 0x100
DIRTY = 0xA5

# How POPF treats FLAGS bits 12-15 (IOPL, NT, bit 15) in real mode.
PROCESSORS = {
    "8086": lambda value: value | 0xF002,
    "286": lambda value: (value & 0x0FFF) | 0x0002,
    "386": lambda value: (value & 0x7FFF) | 0x0002,
}
ZF = 0x0040
DF = 0x0400
AX, CX, DX, BX, SP, BP, SI, DI = range(8)


class Unemulated(Exception):
    pass


class Machine:
    def __init__(self, image, processor):
        self.memory = bytearray([DIRTY]) * 0x10000
        self.memory[LOAD_OFFSET:LOAD_OFFSET + len(image)] = image
        self.image_end = LOAD_OFFSET + len(image)
        self.processor = processor
        self.popf_rule = PROCESSORS[processor]
        # 32-bit registers, all dirty; DOS sets only the low half of ESP.
        self.registers = [0x5A5A5A5A] * 8
        self.registers[SP] = 0xDEADFFFE
        self.flags = self.popf_rule(0x0202 | DF)
        self.ip = LOAD_OFFSET
        self.output = b""
        self.return_code = None
        self.called = None

    def reg16(self, index):
        return self.registers[index] & 0xFFFF

    def set16(self, index, value):
        self.registers[index] = (self.registers[index] & 0xFFFF0000) | (value & 0xFFFF)

    def set8(self, index, value):
        # AL, CL, DL, BL, AH, CH, DH, BH
        shift = 8 if index >= 4 else 0
        full = index & 3
        self.registers[full] = (self.registers[full] & ~(0xFF << shift)) | ((value & 0xFF) << shift)

    def byte(self):
        value = self.memory[self.ip]
        self.ip = (self.ip + 1) & 0xFFFF
        return value

    def word(self):
        return self.byte() | self.byte() << 8

    def dword(self):
        return self.word() | self.word() << 16

    def push(self, value):
        sp = (self.reg16(SP) - 2) & 0xFFFF
        self.set16(SP, sp)
        self.memory[sp] = value & 0xFF
        self.memory[sp + 1] = (value >> 8) & 0xFF

    def pop(self):
        sp = self.reg16(SP)
        value = self.memory[sp] | self.memory[sp + 1] << 8
        self.set16(SP, sp + 2)
        return value

    def set_zero_flag(self, result):
        self.flags = (self.flags | ZF) if result & 0xFFFF == 0 else (self.flags & ~ZF)

    def register_pair(self):
        modrm = self.byte()
        if modrm >> 6 != 3:
            raise Unemulated(f"memory operand {modrm:02X}h")
        return (modrm >> 3) & 7, modrm & 7

    def jump_if(self, condition):
        displacement = self.byte()
        if condition:
            self.ip = (self.ip + displacement - (0x100 if displacement & 0x80 else 0)) & 0xFFFF

    def interrupt(self, number):
        ah = self.reg16(AX) >> 8
        if number != 0x21 or ah not in (0x09, 0x4C):
            raise Unemulated(f"INT {number:02X}h with AH={ah:02X}h")
        if ah == 0x4C:
            self.return_code = self.reg16(AX) & 0xFF
            return
        end = self.memory.index(b"$", self.reg16(DX))
        self.output += bytes(self.memory[self.reg16(DX):end])

    def step_386(self, at):
        if self.processor != "386":
            raise Unemulated(f"386 instruction at {at:04X}h on an {self.processor}")
        opcode = self.byte()
        if opcode == 0x0F and self.byte() == 0xB7:
            destination, source = self.register_pair()
            self.registers[destination] = self.reg16(source)
        elif opcode == 0xE8:
            self.called = (self.ip + 4 + self.dword()) & 0xFFFFFFFF
        else:
            raise Unemulated(f"66h {opcode:02X}h at {at:04X}h")

    def step(self):
        at = self.ip
        opcode = self.byte()
        ax = self.reg16(AX)
        if opcode == 0x9C:
            self.push(self.flags)
        elif opcode == 0x9D:
            self.flags = self.popf_rule(self.pop())
        elif 0x50 <= opcode <= 0x57:
            self.push(self.reg16(opcode - 0x50))
        elif 0x58 <= opcode <= 0x5F:
            self.set16(opcode - 0x58, self.pop())
        elif opcode == 0x89:
            source, destination = self.register_pair()
            self.set16(destination, self.reg16(source))
        elif opcode == 0x8B:
            destination, source = self.register_pair()
            self.set16(destination, self.reg16(source))
        elif opcode in (0x25, 0x0D, 0x3D, 0xA9):
            operand = self.word()
            result = {0x25: ax & operand, 0x0D: ax | operand,
                      0x3D: ax - operand, 0xA9: ax & operand}[opcode]
            self.set_zero_flag(result)
            if opcode in (0x25, 0x0D):
                self.set16(AX, result)
        elif opcode in (0x29, 0x31):
            source, destination = self.register_pair()
            a, b = self.reg16(destination), self.reg16(source)
            result = a - b if opcode == 0x29 else a ^ b
            self.set16(destination, result)
            self.set_zero_flag(result)
        elif opcode == 0x30:
            source, destination = self.register_pair()
            if source != destination:
                raise Unemulated(f"XOR of two byte registers at {at:04X}h")
            self.set8(destination, 0)
            self.set_zero_flag(0)
        elif opcode in (0x74, 0x75):
            zero = bool(self.flags & ZF)
            self.jump_if(zero if opcode == 0x74 else not zero)
        elif opcode == 0xEB:
            self.jump_if(True)
        elif 0xB0 <= opcode <= 0xB7:
            self.set8(opcode - 0xB0, self.byte())
        elif 0xB8 <= opcode <= 0xBF:
            self.set16(opcode - 0xB8, self.word())
        elif opcode == 0x90:
            pass
        elif opcode == 0xFC:
            self.flags &= ~DF
        elif opcode == 0xFD:
            self.flags |= DF
        elif opcode == 0xF3 and self.memory[self.ip] == 0xAA:
            self.ip += 1
            step = -1 if self.flags & DF else 1
            while self.reg16(CX) != 0:
                self.memory[self.reg16(DI)] = self.reg16(AX) & 0xFF
                self.set16(DI, self.reg16(DI) + step)
                self.set16(CX, self.reg16(CX) - 1)
        elif opcode == 0xCD:
            self.interrupt(self.byte())
        elif opcode in (0x66, 0x67, 0x0F):
            self.ip = at
            if opcode != 0x66:
                raise Unemulated(f"{opcode:02X}h at {at:04X}h")
            self.byte()
            self.step_386(at)
        else:
            raise Unemulated(f"opcode {opcode:02X}h at {at:04X}h")

    def run(self, limit=10000):
        """Runs until the program ends or calls into C++."""
        for _ in range(limit):
            if self.return_code is not None or self.called is not None:
                return
            self.step()
        raise Unemulated("start-up does not finish")


def symbols(elf):
    listing = subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout
    table = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3:
            table[fields[2]] = int(fields[0], 16)
    return table


def check(image_path, elf_path):
    with open(image_path, "rb") as file:
        image = file.read()
    table = symbols(elf_path)
    failures = []
    for processor in ("8086", "286"):
        machine = Machine(image, processor)
        try:
            machine.run()
        except Unemulated as error:
            failures.append(f"{processor}: {error}")
            continue
        text = machine.output
        if machine.called is not None:
            failures.append(f"{processor}: went on into the program")
        if not (text.endswith(b"\r\n") and text.count(b"\n") == 1 and b"386" in text):
            failures.append(f"{processor}: wrote {text!r}, not one line naming the 386")
        if not machine.return_code:
            failures.append(f"{processor}: ended with return code {machine.return_code}")

    machine = Machine(image, "386")
    try:
        machine.run()
    except Unemulated as error:
        return failures + [f"386: {error}"]
    bss_start, bss_end = table["__bss_start"], table["__bss_end"]
    expectations = [
        (machine.called == table["_Z13program_entryv"], "program_entry is called"),
        (machine.output == b"" and machine.return_code is None, "nothing is written first"),
        (machine.registers[SP] == 0x0000FFFE, f"ESP is 0000FFFEh, not {machine.registers[SP]:08X}h"),
        (not machine.flags & DF, "the direction flag is clear"),
        (all(b == 0 for b in machine.memory[bss_start:bss_end]), ".bss is all zero"),
        (machine.memory[bss_end] == DIRTY, "nothing past .bss is written"),
        (machine.memory[LOAD_OFFSET:machine.image_end] == image, "the image is left as loaded"),
    ]
    return failures + [f"386: expected that {what}" for ok, what in expectations if not ok]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--com-dir", required=True)
    parser.add_argument("--elf-dir", required=True)
    parser.add_argument("programs", nargs="+", help="DOS names, e.g. SYSREPRT")
    arguments = parser.parse_args()
    failed = False
    for name in arguments.programs:
        for failure in check(f"{arguments.com_dir}/{name}.COM", f"{arguments.elf_dir}/{name}.elf"):
            print(f"FAIL: {name}.COM: {failure}", file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)
    print(f"start-up of {', '.join(arguments.programs)}: 8086 and 286 refused, 386 ready")


if __name__ == "__main__":
    main()
