// The COM tools' writer and both programs over the scripted DOS, every byte of memory they read
// taken from the fuzzer. The writer's output must be the rendering of exactly the bytes it was
// given, read from nowhere else; each run of a program must end with code 0, print its one line,
// leave the table and the record as the tools' rule says, and write no other memory. A run given
// a command tail other than blanks (spaces and tabs) writes its help or, on standard error, the
// refusal alone and changes nothing.
//
// Input layout, front to back (missing bytes read as 0):
//   flags: bit 0 fills the text's whole segment with the next byte (or 1 when it is 0) before the
//          text is written, so it need not hold a NUL
//   fill byte
//   text segment, text offset, count for write_chars (words)
//   the BIOS words COM1, COM2 and the record's two words (0040:0000, 0002, 00F0, 00F2)
//   number of runs (low 3 bits); for each run a byte: bit 0 comrestore (else comswap), bit 1
//          other software rewrites the table first, with the next two words; bit 2 gives a
//          command tail, its length (up to 126) and its bytes after those words
//   the rest: the text, from the text's address on
#include "command_tail.h"
#include "comports.h"
#include "fake_dos.h"
#include "fuzz_input.h"
#include "writer.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" [[noreturn]] void comswap_entry();
extern "C" [[noreturn]] void comrestore_entry();
extern "C" const char comswap_help[];
extern "C" const char comrestore_help[];

namespace {

bool restoring = false;

} // namespace

void program_entry() {
    if (restoring) {
        comrestore_entry();
    } else {
        comswap_entry();
    }
}

namespace {

constexpr uint8_t fill_text_segment = 1;
constexpr uint8_t run_is_comrestore = 1;
constexpr uint8_t table_rewritten = 2;
constexpr uint8_t with_command_tail = 4;

struct Run {
    bool restore = false;
    bool table_rewritten = false;
    uint16_t com1 = 0; // the table's new entries, when rewritten
    uint16_t com2 = 0;
    std::string command_tail;
};

Run read_run(fuzz::Input& in) {
    Run run;
    const uint8_t step = in.byte();
    run.restore = (step & run_is_comrestore) != 0;
    if (step & table_rewritten) {
        run.table_rewritten = true;
        run.com1 = in.word();
        run.com2 = in.word();
    }
    if (step & with_command_tail) {
        run.command_tail = in.text(in.byte() % (fake::longest_command_tail + 1));
    }
    return run;
}

struct Bios {
    uint16_t com1;
    uint16_t com2;
    uint16_t saved_com1;
    uint16_t saved_com2;
};

constexpr uint16_t bios_offsets[] = {0x0000, 0x0002, 0x00F0, 0x00F2};

std::string rendering(uint8_t byte) {
    if (byte == 0x0D) {
        return "";
    }
    if (byte == 0x0A) {
        return "\r\n";
    }
    if (byte >= 0x20 || byte == 0x07) {
        return std::string(1, static_cast<char>(byte));
    }
    return std::string("^") + static_cast<char>(byte + 0x40);
}

std::string rendering_of(uint16_t segment, uint16_t offset, uint32_t count) {
    std::string text;
    for (uint32_t index = 0; index < count; ++index) {
        text += rendering(fake::memory().read_byte(segment, static_cast<uint16_t>(offset + index)));
    }
    return text;
}

void check_no_peeks_outside(uint16_t segment, uint16_t offset, uint32_t count, const char* what) {
    for (const fake::Event& event : fake::events()) {
        if (event.call != fake::Call::peek_byte) {
            continue;
        }
        const auto index = static_cast<uint16_t>(event.second - offset);
        if (event.first != segment || index >= count) {
            fuzz::fail(std::string(what) + " read a byte outside its text", "");
        }
    }
}

void check_writer(fuzz::Input& in) {
    const uint8_t flags = in.byte();
    const uint8_t fill = in.byte();
    const uint16_t segment = in.word();
    const uint16_t offset = in.word();
    const uint16_t count = in.word();
    fuzz::Input later = in; // the BIOS words and the runs come first, then the text
    later.text(8);
    const uint8_t runs = later.byte() & 7u;
    for (uint8_t run = 0; run < runs; ++run) {
        read_run(later);
    }
    const std::string text = later.rest();

    fake::reset();
    if (flags & fill_text_segment) {
        for (uint32_t at = 0; at <= 0xFFFF; ++at) {
            fake::memory().write_byte(segment, static_cast<uint16_t>(at), fill ? fill : 1);
        }
    }
    fake::memory().write_bytes(segment, offset, text.data(),
                               static_cast<uint32_t>(text.size() > 0xFFFF ? 0xFFFF : text.size()));

    uint32_t length = 0;
    while (length < 0xFFFF &&
           fake::memory().read_byte(segment, static_cast<uint16_t>(offset + length)) != 0) {
        ++length;
    }
    comports::write_asciz({offset, segment});
    if (fake::output() != rendering_of(segment, offset, length)) {
        fuzz::fail("write_asciz wrote other than the rendering of its text", fake::output());
    }
    check_no_peeks_outside(segment, offset, length + (length < 0xFFFF ? 1 : 0), "write_asciz");

    fake::reset();
    fake::memory().write_bytes(segment, offset, text.data(),
                               static_cast<uint32_t>(text.size() > 0xFFFF ? 0xFFFF : text.size()));
    comports::write_chars({offset, segment}, count);
    if (fake::output() != rendering_of(segment, offset, count)) {
        fuzz::fail("write_chars wrote other than the rendering of its count of bytes",
                   fake::output());
    }
    check_no_peeks_outside(segment, offset, count, "write_chars");
}

Bios read_bios() {
    const address_space::Memory& memory = fake::memory();
    return {memory.read_word(dos::bios_data_segment, 0x0000),
            memory.read_word(dos::bios_data_segment, 0x0002),
            memory.read_word(dos::bios_data_segment, 0x00F0),
            memory.read_word(dos::bios_data_segment, 0x00F2)};
}

void write_bios(const Bios& bios) {
    const uint16_t words[] = {bios.com1, bios.com2, bios.saved_com1, bios.saved_com2};
    for (size_t index = 0; index < 4; ++index) {
        fake::memory().write_word(dos::bios_data_segment, bios_offsets[index], words[index]);
    }
}

// The tools' rule: record the table when the record is empty, then write the table from it. Each
// word copied either way is written as 0 where it is FFFFh, which stands for no port; a COM1
// recorded as 0 is then recorded as FFFFh, so that the record counts as made.
Bios after_run(Bios bios, bool restore) {
    const auto copied = [](uint16_t word) -> uint16_t { return word == 0xFFFF ? 0 : word; };
    if (bios.saved_com1 == 0) {
        bios.saved_com1 = copied(bios.com1) == 0 ? 0xFFFF : copied(bios.com1);
        bios.saved_com2 = copied(bios.com2);
    }
    bios.com1 = copied(restore ? bios.saved_com1 : bios.saved_com2);
    bios.com2 = copied(restore ? bios.saved_com2 : bios.saved_com1);
    return bios;
}

bool is_bios_word(uint32_t segment, uint32_t offset) {
    if (segment != dos::bios_data_segment) {
        return false;
    }
    for (const uint16_t word : bios_offsets) {
        if (offset == word) {
            return true;
        }
    }
    return false;
}

void check_runs(fuzz::Input& in) {
    Bios bios = {in.word(), in.word(), in.word(), in.word()};
    const uint8_t runs = in.byte() & 7u;
    for (uint8_t run_number = 0; run_number < runs; ++run_number) {
        const Run run = read_run(in);
        if (run.table_rewritten) {
            bios.com1 = run.com1;
            bios.com2 = run.com2;
        }
        restoring = run.restore;
        fake::Scenario scenario;
        scenario.command_tail = run.command_tail;
        fake::reset(scenario);
        write_bios(bios);

        const fake::Ending ending = fake::run_program();
        const std::string context = fake::transcript();
        const fuzz::TailAnswer answer = fuzz::answer_to(run.command_tail);
        if (answer != fuzz::TailAnswer::run) {
            fuzz::check_answer(answer, restoring ? comrestore_help : comswap_help,
                               scenario.psp_segment, run.command_tail.size());
            const Bios after = read_bios();
            if (after.com1 != bios.com1 || after.com2 != bios.com2 ||
                after.saved_com1 != bios.saved_com1 || after.saved_com2 != bios.saved_com2) {
                fuzz::fail("an answer to the command tail changed the table or the record",
                           context);
            }
            continue;
        }
        if (!ending.ended || ending.how != fake::Call::end_program || ending.return_code != 0) {
            fuzz::fail("a run did not end through INT 21h/4Ch with code 0", context);
        }
        const std::string message = restoring ? "COM1: and COM2: vectors restored.\r\n"
                                              : "COM1: and COM2: vectors switched.\r\n";
        if (fake::output() != message || !fake::error_output().empty()) {
            fuzz::fail("a run wrote other than its one line", context);
        }
        size_t other_writes = 0;
        for (const fake::Event& event : fake::events()) {
            if (event.call == fake::Call::poke_word && !is_bios_word(event.first, event.second)) {
                ++other_writes;
            }
        }
        if (other_writes > 1) { // exit_status, in the program's own storage
            fuzz::fail("a run wrote memory outside the COM table and its record", context);
        }
        const Bios expected = after_run(bios, restoring);
        bios = read_bios();
        if (bios.com1 != expected.com1 || bios.com2 != expected.com2 ||
            bios.saved_com1 != expected.saved_com1 || bios.saved_com2 != expected.saved_com2) {
            fuzz::fail("table or record not as the tools' rule leaves them", context);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input writer_input(data, size);
    check_writer(writer_input);
    fuzz::Input runs_input(data, size);
    runs_input.text(8); // flags, fill and the writer's three words
    check_runs(runs_input);
    return 0;
}
