// Memory by segment and offset, reached through ES, which Open Watcom's small-model code holds
// nothing in across these bursts.
#include "dos_services.h"

// The segment arrives in AX and the offset in BX. Listing ES as modified tells the compiler that
// its old contents are gone after the burst.
uint8_t es_peek_byte(uint16_t segment, uint16_t offset);
#pragma aux es_peek_byte = "mov es,ax"                                                             \
                           "mov al,es:[bx]" __parm[__ax][__bx] __value[__al] __modify[__es]

uint16_t es_peek_word(uint16_t segment, uint16_t offset);
#pragma aux es_peek_word = "mov es,ax"                                                             \
                           "mov ax,es:[bx]" __parm[__ax][__bx] __value[__ax] __modify[__es]

// The value travels in DX, since AX and BX already carry the segment and the offset.
void es_poke_word(uint16_t segment, uint16_t offset, uint16_t value);
#pragma aux es_poke_word = "mov es,ax"                                                             \
                           "mov es:[bx],dx" __parm[__ax][__bx][__dx] __modify[__es]

// The near pointer arrives in AX and stays there as the offset, so only DX has to be loaded, with
// DS as the segment.
dos::FarAddress address_in_data_segment(const void* object);
#pragma aux address_in_data_segment = "mov dx,ds" __parm[__ax] __value[__dx __ax] __modify[__dx]

namespace dos {

uint8_t peek_byte(uint16_t segment, uint16_t offset) { return es_peek_byte(segment, offset); }

uint16_t peek_word(uint16_t segment, uint16_t offset) { return es_peek_word(segment, offset); }

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    es_poke_word(segment, offset, value);
}

// The size goes unused, because DS already reaches the whole object.
FarAddress far_address_of(const void* object, uint16_t) { return address_in_data_segment(object); }

} // namespace dos
