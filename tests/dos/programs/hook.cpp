// HOOK.COM: a resident INT 21h hook that behaves like a 386 handler saving only the 16-bit
// registers. While armed it hands every call back with new upper halves in EAX, EBX, ECX, EDX,
// ESI, EDI and EBP (and ESP, when armed with ESP) and new values in FS and GS, a different
// pattern each call; the 16-bit registers, the flags DOS returns and DS, ES are left as DOS gave
// them. EXEC (AH=4Bh) alone is passed on untouched.
//
//   HOOK ON    installs the hook (first run, stays resident) or arms it again
//   HOOK ESP   the same, and the hook changes the upper half of ESP as well
//   HOOK DRIVE the same, but it scrambles nothing: it answers the free-space call (AH=36h) with
//              AX=FFFFh, DOS's answer for an invalid drive, BX, CX and DX as DOS gave them
//   HOOK OFF   disarms it, so that a program can run unharmed
//   HOOK TEST  makes one call and says whether the upper half of EBX came back changed
//
// Return code 0, or 1 for OFF with no hook resident, 2 for any other command line. The hook
// answers its own private call (AH=FAh, AL=3 invalid drive, 2 arm with ESP, 1 arm or 0 disarm,
// BX="HK") with BX="OK".
// Plain 16-bit assembly: the hook must not rely on what it scrambles.
asm(R"(
    .pushsection .text.start, "ax", @progbits
    .code16
    .globl _start
    .set private_function, 0xFA
    .set question, 0x484B
    .set answer, 0x4F4B
    .set invalid_drive, 3
_start:
    jmp install

old_vector:
    .word 0, 0
armed:
    .byte 0
noise:
    .word 0x5A5A

handler:
    cmp $private_function, %ah
    jne .Lnot_ours
    cmp $question, %bx
    jne .Lnot_ours
    mov %al, %cs:armed
    mov $answer, %bx
    iret
.Lnot_ours:
    cmpb $0, %cs:armed
    je .Lpassed_on
    cmpb $invalid_drive, %cs:armed
    jne .Lnot_drive_only
    cmp $0x36, %ah
    jne .Lpassed_on
    sti
    pushf
    lcall *%cs:old_vector
    mov $0xFFFF, %ax
    lret $2
.Lnot_drive_only:
    # EXEC goes on as it came: DOS takes the caller's return address for the terminate address
    # of the program it starts, and that must stay the shell's, hook or not.
    cmp $0x4B, %ah
    jne .Lscrambled
.Lpassed_on:
    ljmp *%cs:old_vector
.Lscrambled:
    # As DOS does on entry: interrupts on, whatever the interrupt left.
    sti
    pushf
    lcall *%cs:old_vector
    pushf
    addw $0x6F35, %cs:noise
    rol $16, %eax
    mov %cs:noise, %ax
    rol $16, %eax
    rol $16, %ebx
    mov %cs:noise, %bx
    rol $16, %ebx
    rol $16, %ecx
    mov %cs:noise, %cx
    rol $16, %ecx
    rol $16, %edx
    mov %cs:noise, %dx
    rol $16, %edx
    rol $16, %esi
    mov %cs:noise, %si
    rol $16, %esi
    rol $16, %edi
    mov %cs:noise, %di
    rol $16, %edi
    rol $16, %ebp
    mov %cs:noise, %bp
    rol $16, %ebp
    mov %cs:noise, %fs
    mov %cs:noise, %gs
    # Armed with ESP, the upper half of ESP too; SP itself must stay.
    cmpb $2, %cs:armed
    jne .Lesp_kept
    addl $0x50000, %esp
.Lesp_kept:
    popf
    # The flags DOS returned, not those of the caller's INT.
    lret $2

    # Everything from here is freed when the hook stays resident.
    .set resident_paragraphs, (install - _start + 0x100 + 15) / 16
install:
    mov $0x81, %si
.Lblank:
    lodsb
    cmp $' ', %al
    je .Lblank
    and $0xDF, %al
    cmp $'T', %al
    je .Ltest
    mov $2, %cl
    cmp $'E', %al
    je .Lcall
    mov $invalid_drive, %cl
    cmp $'D', %al
    je .Lcall
    cmp $'O', %al
    jne .Lusage
    lodsb
    and $0xDF, %al
    mov $1, %cl
    cmp $'N', %al
    je .Lcall
    mov $0, %cl
    cmp $'F', %al
    jne .Lusage

.Lcall:
    mov $private_function, %ah
    mov %cl, %al
    mov $question, %bx
    int $0x21
    cmp $answer, %bx
    jne .Lnot_resident
    mov $armed_text, %dx
    test %cl, %cl
    jnz .Lsay
    mov $disarmed_text, %dx
.Lsay:
    mov $0x09, %ah
    int $0x21
    mov $0x4C00, %ax
    int $0x21

.Lnot_resident:
    test %cl, %cl
    jnz .Linstall
    mov $not_resident_text, %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4C01, %ax
    int $0x21

.Linstall:
    # INT 21h/AX=3521h: the vector to chain to
    mov $0x3521, %ax
    int $0x21
    mov %bx, old_vector
    mov %es, old_vector + 2
    push %ds
    pop %es
    mov %cl, armed
    # INT 21h/AX=2521h
    mov $0x2521, %ax
    mov $handler, %dx
    int $0x21
    # INT 21h/AH=49h: the environment is not needed any more
    mov 0x2C, %es
    mov $0x49, %ah
    int $0x21
    push %ds
    pop %es
    mov $installed_text, %dx
    mov $0x09, %ah
    int $0x21
    # INT 21h/AH=3Eh on the five standard handles: a resident program keeps its files open, and
    # a redirected output would never be complete.
    xor %bx, %bx
.Lclose:
    mov $0x3E, %ah
    int $0x21
    inc %bx
    cmp $5, %bx
    jne .Lclose
    # INT 21h/AH=31h: stay resident with the handler
    mov $resident_paragraphs, %dx
    mov $0x3100, %ax
    int $0x21

.Ltest:
    xor %ebx, %ebx
    mov $0x19, %ah
    int $0x21
    shr $16, %ebx
    mov $intact_text, %dx
    jz .Lsay
    mov $scrambled_text, %dx
    jmp .Lsay

.Lusage:
    mov $usage_text, %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4C02, %ax
    int $0x21

installed_text:
    .ascii "INT 21h hook installed and armed\r\n$"
armed_text:
    .ascii "INT 21h hook armed\r\n$"
disarmed_text:
    .ascii "INT 21h hook disarmed\r\n$"
not_resident_text:
    .ascii "INT 21h hook not resident\r\n$"
intact_text:
    .ascii "INT 21h hook leaves the upper halves\r\n$"
scrambled_text:
    .ascii "INT 21h hook scrambles the upper halves\r\n$"
usage_text:
    .ascii "usage: HOOK ON|ESP|DRIVE|OFF|TEST\r\n$"

    .code16gcc
    .popsection
)");
