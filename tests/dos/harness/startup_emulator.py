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


# What the start-up writes on DOS 1, through 21h/09h, before it ends through INT 20h.
NEEDS_DOS2 = b"This program needs DOS 2.0 or later.\r\n"
# DOS 1 knows the functions up to 2Eh only.
LAST_DOS1_FUNCTION = 0x2E


class Machine:
    def __init__(self, image, processor, top=FULL_SEGMENT_TOP, sp=0xFFFE, dos_major=3,
                 program_entry=None):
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
        self.dos_major = dos_major
        self.output = b""
        self.error_output = b""
        self.return_code = None
        self.ended_by_int20 = False
        self.version_asked = False
        # Calls that DOS 1 lacks, made after it answered the version as DOS 1.
        self.calls_dos1_lacks = 0
        self.called = None
        # A jump there reaches the program as a call does.
        self.program_entry = program_entry

    def reg16(self, index):
        return self.registers[index] & 0xFFFF

    def set16(self, index, value):
        self.registers[index] = (self.registers[index] & 0xFFFF0000) | (value & 0xFFFF)

    def reg8(self, index):
        # AL, CL, DL, BL, AH, CH, DH, BH
        return self.registers[index & 3] >> (8 if index >= 4 else 0) & 0xFF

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

    def set_logic_flags(self, result, sign=0x8000):
        self.set_flag(ZF, result & (sign * 2 - 1) == 0)
        self.set_flag(SF, result & sign)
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
        dos1_lacks = self.dos_major == 1 and ah > LAST_DOS1_FUNCTION
        if number != 0x20 and (number != 0x21 or ah not in (0x09, 0x30, 0x40, 0x4C)):
            raise Unemulated(f"INT {number:02X}h with AH={ah:02X}h")
        # The interrupt's own frame lands on the program's stack.
        for value in (self.flags, PSP_SEGMENT, self.ip):
            self.push(value)
        self.set16(SP, self.reg16(SP) + 6)
        if number == 0x20:
            self.return_code = 0
            self.ended_by_int20 = True
            return
        if self.version_asked and dos1_lacks:
            self.calls_dos1_lacks += 1
        if ah == 0x30:
            self.version_asked = True
            # DOS 1 answers a function it lacks with AL 0; DOS 2 and later give the version.
            self.set8(0, 0 if self.dos_major == 1 else self.dos_major)
            if self.dos_major > 1:
                self.set16(BX, 0xFF00)
                self.set16(CX, 0x5A5A)
        elif dos1_lacks:
            self.set8(0, 0)
        elif ah == 0x4C:
            self.return_code = self.reg16(AX) & 0xFF
        elif ah == 0x40:
            text = bytes(self.memory[self.reg16(DX):self.reg16(DX) + self.reg16(CX)])
            if self.reg16(BX) != 2:
                raise Unemulated(f"INT 21h/40h to handle {self.reg16(BX)}")
            self.error_output += text
            self.set16(AX, len(text))
        else:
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
        elif opcode == 0x39:
            source, destination = self.register_pair()
            self.arithmetic(self.reg16(destination), self.reg16(source), True)
        elif opcode == 0x3B:
            destination, source, offset = self.modrm()
            operand = self.reg16(source) if offset is None else self.read16(offset)
            self.arithmetic(self.reg16(destination), operand, True)
        elif opcode in (0x01, 0x29):
            source, destination = self.register_pair()
            a, b = self.reg16(destination), self.reg16(source)
            self.set16(destination, self.arithmetic(a, b, opcode == 0x29))
        elif opcode == 0x19:
            source, destination = self.register_pair()
            if source != destination:
                raise Unemulated(f"SBB of two registers at {at:04X}h")
            # SBB r, r: 0 or FFFFh by the carry, which it keeps.
            carry = self.flags & CF
            self.set16(destination, 0xFFFF if carry else 0)
            self.set_logic_flags(0xFFFF if carry else 0)
            self.set_flag(CF, carry)
        elif 0x40 <= opcode <= 0x47:
            # INC leaves CF as it was.
            carry = self.flags & CF
            self.set16(opcode - 0x40, self.arithmetic(self.reg16(opcode - 0x40), 1, False))
            self.set_flag(CF, carry)
        elif opcode == 0x84:
            source, destination = self.register_pair()
            self.set_logic_flags(self.reg8(source) & self.reg8(destination), 0x80)
        elif 0x91 <= opcode <= 0x97:
            other = self.reg16(opcode - 0x90)
            self.set16(opcode - 0x90, ax)
            self.set16(AX, other)
        elif opcode == 0xA1:
            self.set16(AX, self.read16(self.word()))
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
            if operation not in (4, 5):
                raise Unemulated(f"D3h /{operation} at {at:04X}h")
            count = self.reg16(CX) & 0xFF
            value = self.reg16(destination)
            self.set16(destination, value << count if operation == 4 else value >> count)
        elif opcode in JUMPS:
            self.jump_if(JUMPS[opcode](self.flags))
        elif opcode == 0xEB:
            self.jump_if(True)
        elif opcode == 0xE9:
            self.ip = (self.ip + 2 + self.word()) & 0xFFFF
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
            if self.ip == self.program_entry:
                self.called = self.ip
                return
            self.step()
        raise Unemulated("start-up does not finish")


def cases(layout, build):
    """(what, processor, top of memory at PSP:0002, SP, DOS major version, expected outcome,
    the stack pointer program_entry gets when ready)."""
    need = layout.bss_end + layout.stack_reserve
    fitting_top = PSP_SEGMENT + ((need - 1) >> 4) + 1
    fitting_end = (fitting_top - PSP_SEGMENT) * 16
    half_top = PSP_SEGMENT + (need >> 5)
    # DOSBox's block of 61 KB with the stack at the top of the segment.
    dosbox_top = PSP_SEGMENT + 0xF40
    old_processors = "ready" if build == "dos8086" else "needs 386"
    return [
        ("8086", "8086", FULL_SEGMENT_TOP, 0xFFFE, 3, old_processors, 0xFFFE),
        ("286", "286", FULL_SEGMENT_TOP, 0xFFFE, 3, old_processors, 0xFFFE),
        ("386", "386", FULL_SEGMENT_TOP, 0xFFFE, 3, "ready", 0xFFFE),
        ("386 with SP 0", "386", FULL_SEGMENT_TOP, 0x0000, 3, "ready", 0x0000),
        ("386 with SP 0 in a block of 61 KB", "386", dosbox_top, 0x0000, 3, "ready", 0xF400),
        ("386 with SP FFFEh in a block of 61 KB", "386", dosbox_top, 0xFFFE, 3, "ready", 0xF400),
        ("8086 with SP FFFEh in a block of 61 KB", "8086", dosbox_top, 0xFFFE, 3, old_processors,
         0xF400),
        ("386 in a block that just fits", "386", fitting_top, need, 3, "ready", need),
        ("386 with SP FFFEh in a block that just fits", "386", fitting_top, 0xFFFE, 3, "ready",
         fitting_end),
        ("386 with SP 2 bytes too low", "386", fitting_top, need - 2, 3, "not enough memory", None),
        ("386 in a block a paragraph too small", "386", fitting_top - 1, need, 3,
         "not enough memory", None),
        ("386 with SP FFFEh in a block a paragraph too small", "386", fitting_top - 1, 0xFFFE, 3,
         "not enough memory", None),
        ("386 in half the block it needs, SP at FFFEh", "386", half_top, 0xFFFE, 3,
         "not enough memory", None),
        # The processor refusal comes before the memory refusal.
        ("8086 in half the block it needs", "8086", half_top, (half_top - PSP_SEGMENT) * 16 - 2, 3,
         "not enough memory" if build == "dos8086" else "needs 386", None),
        ("386 on DOS 1", "386", FULL_SEGMENT_TOP, 0xFFFE, 1, "needs DOS 2", None),
        ("8086 on DOS 1", "8086", FULL_SEGMENT_TOP, 0xFFFE, 1, "needs DOS 2", None),
        ("8086 on DOS 1 in half the block it needs", "8086", half_top, 0xFFFE, 1, "needs DOS 2",
         None),
    ]


def check_case(image, layout, build, processor, top, sp, dos_major, outcome, ready_sp):
    machine = Machine(image, processor, top, sp, dos_major, layout.program_entry)
    try:
        machine.run()
    except Unemulated as error:
        return [str(error)]
    bss_start, bss_end = layout.bss_start, layout.bss_end
    text, errors = machine.output, machine.error_output
    expectations = [
        (not machine.outside_writes,
         f"nothing is written past the block, not at {sorted(machine.outside_writes)[:4]}"),
        (machine.memory[LOAD_OFFSET:machine.image_end] == image, "the image is left as loaded"),
        (machine.version_asked, "the start-up asks DOS for its version"),
    ]
    if outcome == "ready":
        # The 8086 build keeps to 16-bit registers and leaves ESP's upper half as it found it.
        stack = machine.registers[SP] if build == "dos386" else machine.reg16(SP)
        expectations += [
            (machine.called == layout.program_entry, "program_entry is reached"),
            (text == errors == b"" and machine.return_code is None, "nothing is written first"),
            (stack == ready_sp, f"the stack pointer is {ready_sp:08X}h, not {stack:08X}h"),
            (not machine.flags & DF, "the direction flag is clear"),
            (all(b == 0 for b in machine.memory[bss_start:bss_end]), ".bss is all zero"),
            (machine.memory[bss_end] == DIRTY, "nothing past .bss is written"),
        ]
        return [f"expected that {what}" for ok, what in expectations if not ok]
    expectations += [
        (machine.called is None, "it does not go on into the program"),
        (all(b == DIRTY for b in machine.memory[bss_start:bss_end]), ".bss is untouched"),
    ]
    if outcome == "needs DOS 2":
        expectations += [
            (text == NEEDS_DOS2 and errors == b"",
             f"{NEEDS_DOS2!r} is written through 21h/09h alone, not {text!r} and {errors!r}"),
            (machine.ended_by_int20, "it ends through INT 20h"),
            (machine.calls_dos1_lacks == 0,
             f"it makes no call DOS 1 lacks, not {machine.calls_dos1_lacks}"),
        ]
    elif outcome == "needs 386":
        expectations += [
            (errors.endswith(b"\r\n") and errors.count(b"\n") == 1 and b"386" in errors
             and text == b"", f"one line naming the 386 goes to standard error, not {errors!r}"),
            (machine.return_code == 1, f"the return code is 1, not {machine.return_code}"),
        ]
    else:
        expectations += [
            (errors == NOT_ENOUGH_MEMORY and text == b"",
             f"{NOT_ENOUGH_MEMORY!r} goes to standard error, not {errors!r} and {text!r}"),
            (machine.return_code == 1, f"the return code is 1, not {machine.return_code}"),
        ]
    return [f"expected that {what}" for ok, what in expectations if not ok]


def check(folders, build, name):
    with open(folders.path(f"{name}.COM"), "rb") as file:
        image = file.read()
    layout = folders.layout(name)
    failures = []
    for what, *case in cases(layout, build):
        failures += [f"{what}: {failure}" for failure in check_case(image, layout, build, *case)]
    return failures
