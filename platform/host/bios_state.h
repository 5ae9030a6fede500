// The state file of the host machine: the words of the BIOS data area that last between runs,
// kept in a small per-user text file until the host restarts. The machine copies them in and out
// of its memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// A run of lasting words in the BIOS data area, segment 0040h.
struct LastingArea {
    uint16_t offset;
    uint16_t word_count;
};

// What a PC keeps until it restarts: the serial-port table, COM1 to COM4, and the
// inter-application communication area.
inline constexpr LastingArea lasting_areas[] = {{0x0000, 4}, {0x00F0, 8}};

inline constexpr size_t lasting_word_count = [] {
    size_t count = 0;
    for (const LastingArea& area : lasting_areas) {
        count += area.word_count;
    }
    return count;
}();

// Fills in the lasting words, those of lasting_areas in order, as the state file records them for
// this boot, else as at power-on. The file stays locked until store_lasting_words, so that runs
// started at the same time take turns.
void load_lasting_words(uint16_t (&words)[lasting_word_count]);
// Replaces the state file with words, then lets the next run in.
void store_lasting_words(const uint16_t (&words)[lasting_word_count]);

// The state file's name in its folder, and the start of the name of the user's own folder under
// the temporary directory, which is used where there is no runtime directory. The name is a macro
// too, so that the names of the lock and the new file are made from it as literals.
#define HOST_STATE_FILE_NAME "dostools-bios-area"
inline constexpr char state_file_name[] = HOST_STATE_FILE_NAME;
inline constexpr char private_directory_prefix[] = "dostools-";

// The folder of the state file, as the environment names it: the runtime directory, or the
// user's own folder under the temporary directory. Nothing is made, opened or checked.
size_t state_directory(char* path, size_t size);

} // namespace host
