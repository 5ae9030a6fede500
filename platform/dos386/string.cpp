// The memory functions that GCC may call on its own for copies and fills; there is no C library.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t size) {
    void* d = destination;
    asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(size) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t size) {
    if (destination <= source) {
        return memcpy(destination, source, size);
    }
    // Overlapping upwards: copy from the last byte down.
    void* d = static_cast<uint8_t*>(destination) + size - 1;
    const void* s = static_cast<const uint8_t*>(source) + size - 1;
    asm volatile("std\n\t"
                 "rep movsb\n\t"
                 "cld"
                 : "+D"(d), "+S"(s), "+c"(size)
                 :
                 : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t size) {
    void* d = destination;
    asm volatile("rep stosb" : "+D"(d), "+c"(size) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* left, const void* right, size_t size) {
    const auto* l = static_cast<const uint8_t*>(left);
    const auto* r = static_cast<const uint8_t*>(right);
    for (size_t i = 0; i < size; ++i) {
        if (l[i] != r[i]) {
            return l[i] < r[i] ? -1 : 1;
        }
    }
    return 0;
}

} // extern "C"
