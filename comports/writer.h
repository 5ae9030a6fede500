// Console output of the COM tools: text reached by its far address, written one byte at a time
// and rendered on the way, so that no control character acts on the console.
#pragma once

#include "dos_services.h"

#include <stdint.h>

namespace comports {

// The bytes ahead of the first NUL, looking at no more than 65535 bytes.
void write_asciz(dos::FarAddress text);
// The first count bytes, NULs included.
void write_chars(dos::FarAddress text, uint16_t count);
// CR dropped, LF as CR LF, BEL and 20h..FFh unchanged, any other byte below 20h as '^' and the
// byte plus 40h.
void write_rendered_char(uint8_t character);

} // namespace comports
