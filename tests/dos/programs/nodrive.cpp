// NODRIVE.COM: a resident helper that answers the free-space call, 21h/36h, as DOS does for an
// invalid drive: AX = FFFFh, and BX, CX and DX left as the caller had them, for DOS defines no
// more. Every other call goes on to DOS. ON and OFF as resident_8086.h says.
#include "resident_8086.h"

asm(RESIDENT_8086_START(0xF9) R"(
answer:
    cmp $0x36, %ah
    jne pass_on
    mov $0xFFFF, %ax
    iret
)" RESIDENT_8086_INSTALL("NODRIVE"));
