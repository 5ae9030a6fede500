"""A small emulator of the start-up code of a .COM on three processor generations, and the cases
startup_test runs on it. Only the instructions the start-up needs are emulated: anything else it
executes, and any 386 instruction on an 8086 or 286, raises Unemulated, which fails the case.

check(folders, build, name) runs every case of cases() on one program and returns the failures,
as messages."""

from harness.com_layout import LOAD_OFFSET
from harness.common import NOT_ENOUGH_MEMORY

DIRTY = 0xA5
PSP_SEGMENT = 0x1234
FULL_SEGMENT_TOP = PSP_SEGMENT + 0x1000

# How POPF treats FLAGS bits 12-15 (IOPL, NT, bit 15) in real mode.
PROCESSORS = {
    "8086": lambda value: value | 0xF002,
    "286": lambda value: (value & 0x0FFF) | 0x0002,
    "386": lambda value: (value & 0x7FFF) | 0x0002,
}
CF = 0x0001
ZF = 0x0040
SF = 0x0080
DF = 0x0400
OF = 0x0800
AX, CX, DX, BX, SP, BP, SI, DI = range(8)


class Unemulated(Exception):
    pass


# The conditional jumps the start-up takes, by opcode.
JUMPS = {
    0x72: lambda f: bool(f & CF),                                     # JB
    0x73: lambda f: not f & CF,                                       # JAE
    0x74: lambda f: bool(f & ZF),                                     # JE
    0x75: lambda f: not f & ZF,                                       # JNE
    0x7E: lambda f: bool(f & ZF) or bool(f & SF) != bool(f & OF),     # JLE
}


class Machine:
    def __init__(self, image, processor, top=FULL_SEGMENT_TOP, sp=0xFFFE):
        self.memory = bytearray([DIRTY]) * 0x10000
        self.memory[LOAD_OFFSET:LOAD_OFFSET + len(image)] = image
        self.memory[2:4] = top.to_bytes(2, "little")
        self.image_end = LOAD_OFFSET + len(image)
        # Offsets of the segment past the block DOS gave the program, and those written there.
        self.block_end = min(0x10000, (top - PSP_SEGMENT) * 16)
        self.outside_writes = set()
        self.processor = processor
        self.popf_rule = PROCESSORS[processor]
        # 32-bit registers, all dirty; DOS sets only the low half of ESP.
        self.registers = [0x5A5A5A5A] * 8
        self.registers[SP] = 0xDEAD0000 | sp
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

    def store(self, offset, value):
        offset &= 0xFFFF
        if offset >= self.block_end:
            self.outside_writes.add(offset)
        self.memory[offset] = value & 0xFF

    def push(self, value):
        sp = (self.reg16(SP) - 2) & 0xFFFF
        self.set16(SP, sp)
        self.store(sp, value)
        self.store(sp + 1, value >> 8)

    def pop(self):
        sp = self.reg16(SP)
        value = self.memory[sp] | self.memory[sp + 1] << 8
        self.set16(SP, sp + 2)
        return value

    def set_flag(self, flag, condition):
        self.flags = (self.flags | flag) if condition else (self.flags & ~flag)

    def set_logic_flags(self, result):
        self.set_flag(ZF, result & 0xFFFF == 0)
        self.set_flag(SF, result & 0x8000)
        self.set_flag(CF, False)
        self.set_flag(OF, False)

    def arithmetic(self, a, b, subtract):
        """a - b or a + b on 16 bits, with the flags they leave."""
        result = (a - b if subtract else a + b) & 0xFFFF
        self.set_flag(ZF, result == 0)
        self.set_flag(SF, result & 0x8000)
        self.set_flag(CF, a < b if subtract else a + b > 0xFFFF)
        sign_b = (b ^ 0x8000) if subtract else b
        self.set_flag(OF, (a ^ result) & (sign_b ^ result) & 0x8000)
        return result

    def modrm(self):
        """(reg field, register index or None, memory offset or None)."""
        modrm = self.byte()
        mode, reg, rm = modrm >> 6, (modrm >> 3) & 7, modrm & 7
        if mode == 3:
            return reg, rm, None
        if mode == 0 and rm == 6:
            return reg, None, self.word()
        raise Unemulated(f"memory operand {modrm:02X}h")

    def register_pair(self):
        reg, rm, _ = self.modrm()
        if rm is None:
            raise Unemulated("memory operand")
        return reg, rm

    def read16(self, offset):
        return self.memory[offset] | self.memory[(offset + 1) & 0xFFFF] << 8

    def jump_if(self, condition):
        displacement = self.byte()
        if condition:
            self.ip = (self.ip + displacement - (0x100 if displacement & 0x80 else 0)) & 0xFFFF

    def interrupt(self, number):
        ah = self.reg16(AX) >> 8
        if number != 0x21 or ah not in (0x09, 0x4C):
            raise Unemulated(f"INT {number:02X}h with AH={ah:02X}h")
        # The interrupt's own frame lands on the program's stack.
        for value in (self.flags, PSP_SEGMENT, self.ip):
            self.push(value)
        self.set16(SP, self.reg16(SP) + 6)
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
        elif opcode == 0x8C:
            source, destination = self.register_pair()
            if source != 1:
                raise Unemulated(f"MOV from segment register {source} at {at:04X}h")
            self.set16(destination, PSP_SEGMENT)
        elif 0x48 <= opcode <= 0x4F:
            # DEC leaves CF as it was.
            carry = self.flags & CF
            self.set16(opcode - 0x48, self.arithmetic(self.reg16(opcode - 0x48), 1, True))
            self.set_flag(CF, carry)
        elif opcode in (0x25, 0x0D, 0xA9):
            operand = self.word()
            result = {0x25: ax & operand, 0x0D: ax | operand, 0xA9: ax & operand}[opcode]
            self.set_logic_flags(result)
            if opcode in (0x25, 0x0D):
                self.set16(AX, result)
        elif opcode == 0x3D:
            self.arithmetic(ax, self.word(), True)
        elif opcode == 0x81:
            operation, destination = self.register_pair()
            if operation != 7:
                raise Unemulated(f"81h /{operation} at {at:04X}h")
            self.arithmetic(self.reg16(destination), self.word(), True)
        elif opcode == 0x3B:
            destination, source, offset = self.modrm()
            operand = self.reg16(source) if offset is None else self.read16(offset)
            self.arithmetic(self.reg16(destination), operand, True)
        elif opcode in (0x01, 0x29):
            source, destination = self.register_pair()
            a, b = self.reg16(destination), self.reg16(source)
            self.set16(destination, self.arithmetic(a, b, opcode == 0x29))
        elif opcode in (0x03, 0x2B):
            destination, source = self.register_pair()
            a, b = self.reg16(destination), self.reg16(source)
            self.set16(destination, self.arithmetic(a, b, opcode == 0x2B))
        elif opcode == 0x31:
            source, destination = self.register_pair()
            result = self.reg16(destination) ^ self.reg16(source)
            self.set16(destination, result)
            self.set_logic_flags(result)
        elif opcode in (0x30, 0x32):
            source, destination = self.register_pair()
            if source != destination:
                raise Unemulated(f"XOR of two byte registers at {at:04X}h")
            self.set8(destination, 0)
            self.set_logic_flags(0)
        elif opcode == 0xD3:
            operation, destination = self.register_pair()
            if operation != 5:
                raise Unemulated(f"D3h /{operation} at {at:04X}h")
            count = self.reg16(CX) & 0xFF
            self.set16(destination, self.reg16(destination) >> count)
        elif opcode in JUMPS:
            self.jump_if(JUMPS[opcode](self.flags))
        elif opcode == 0xEB:
            self.jump_if(True)
        elif opcode == 0xE8:
            self.called = (self.ip + 2 + self.word()) & 0xFFFF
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
                self.store(self.reg16(DI), self.reg16(AX))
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


def cases(layout, build):
    """(what, processor, top of memory at PSP:0002, SP, expected outcome)."""
    need = layout.bss_end + layout.stack_reserve
    fitting_top = PSP_SEGMENT + ((need - 1) >> 4) + 1
    half_top = PSP_SEGMENT + (need >> 5)
    old_processors = "ready" if build == "dos8086" else "needs 386"
    return [
        ("8086", "8086", FULL_SEGMENT_TOP, 0xFFFE, old_processors),
        ("286", "286", FULL_SEGMENT_TOP, 0xFFFE, old_processors),
        ("386", "386", FULL_SEGMENT_TOP, 0xFFFE, "ready"),
        ("386 with SP 0", "386", FULL_SEGMENT_TOP, 0x0000, "ready"),
        ("386 in a block that just fits", "386", fitting_top, need, "ready"),
        ("386 with SP 2 bytes too low", "386", fitting_top, need - 2, "not enough memory"),
        ("386 in a block a paragraph too small", "386", fitting_top - 1, need, "not enough memory"),
        ("386 in half the block it needs, SP at FFFEh", "386", half_top, 0xFFFE,
         "not enough memory"),
        ("8086 in half the block it needs", "8086", half_top, (half_top - PSP_SEGMENT) * 16 - 2,
         "not enough memory"),
    ]


def check_case(image, layout, build, processor, top, sp, outcome):
    machine = Machine(image, processor, top, sp)
    try:
        machine.run()
    except Unemulated as error:
        return [str(error)]
    bss_start, bss_end = layout.bss_start, layout.bss_end
    text = machine.output
    expectations = [
        (not machine.outside_writes,
         f"nothing is written past the block, not at {sorted(machine.outside_writes)[:4]}"),
        (machine.memory[LOAD_OFFSET:machine.image_end] == image, "the image is left as loaded"),
    ]
    if outcome == "ready":
        # The 8086 build keeps to 16-bit registers and leaves ESP's upper half as it found it.
        stack = machine.registers[SP] if build == "dos386" else machine.reg16(SP)
        expectations += [
            (machine.called == layout.program_entry, "program_entry is called"),
            (text == b"" and machine.return_code is None, "nothing is written first"),
            (stack == sp, f"the stack pointer is {sp:08X}h, not {stack:08X}h"),
            (not machine.flags & DF, "the direction flag is clear"),
            (all(b == 0 for b in machine.memory[bss_start:bss_end]), ".bss is all zero"),
            (machine.memory[bss_end] == DIRTY, "nothing past .bss is written"),
        ]
    else:
        expectations.append((machine.called is None, "it does not go on into the program"))
        if outcome == "needs 386":
            expectations += [
                (text.endswith(b"\r\n") and text.count(b"\n") == 1 and b"386" in text,
                 f"one line naming the 386 is written, not {text!r}"),
                (bool(machine.return_code), f"the return code is not 0: {machine.return_code}"),
            ]
        else:
            expectations += [
                (text == NOT_ENOUGH_MEMORY, f"{NOT_ENOUGH_MEMORY!r} is written, not {text!r}"),
                (machine.return_code == 1, f"the return code is 1, not {machine.return_code}"),
                (all(b == DIRTY for b in machine.memory[bss_start:bss_end]), ".bss is untouched"),
            ]
    return [f"expected that {what}" for ok, what in expectations if not ok]


def check(folders, build, name):
    with open(folders.path(f"{name}.COM"), "rb") as file:
        image = file.read()
    layout = folders.layout(name)
    failures = []
    for what, processor, top, sp, outcome in cases(layout, build):
        failures += [f"{what}: {failure}"
                     for failure in check_case(image, layout, build, processor, top, sp, outcome)]
    return failures
