#include "fake_dos.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace fake {
namespace {

Scenario current;
address_space::Memory fake_memory;
std::vector<Event> log;
size_t next_key = 0;

std::jmp_buf* program_end = nullptr;
Ending ending;
void (*pending_output_flush)() = nullptr;

void settle() {
    if (pending_output_flush) {
        pending_output_flush();
    }
}

void record(Call call, uint32_t first = 0, uint32_t second = 0, uint32_t third = 0) {
    settle();
    log.push_back({call, first, second, third, {}});
}

void record_output(Call call, std::string text) { log.push_back({call, 0, 0, 0, std::move(text)}); }

constexpr const char* call_names[] = {
#define FAKE_DOS_CALL_NAME(name, form) #name,
    FAKE_DOS_CALLS(FAKE_DOS_CALL_NAME)
#undef FAKE_DOS_CALL_NAME
};

// How a record shows its arguments, by the forms of FAKE_DOS_CALLS.
enum class Form { bare, value, address, stored };

constexpr Form call_forms[] = {
#define FAKE_DOS_CALL_FORM(name, form) Form::form,
    FAKE_DOS_CALLS(FAKE_DOS_CALL_FORM)
#undef FAKE_DOS_CALL_FORM
};

} // namespace

const char* call_name(Call call) { return call_names[size_t(call)]; }

void set_command_tail(const std::string& tail) {
    const size_t length = std::min(tail.size(), longest_command_tail);
    const uint16_t psp = current.psp_segment;
    fake_memory.write_byte(psp, dos::psp_tail_length, static_cast<uint8_t>(length));
    fake_memory.write_bytes(psp, dos::psp_tail, tail.data(), static_cast<uint32_t>(length));
    fake_memory.write_byte(psp, static_cast<uint16_t>(dos::psp_tail + length), 0x0D);
}

namespace {

// The next key of the scenario. Once the keys run out, it is 0, as redirected input at its end.
std::optional<uint8_t> next_scenario_key() {
    // An empty optional, unlike a plain 0, lets read_key_echo tell the end of the keys from a key
    // whose value is 0.
    if (next_key >= current.keys.size()) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(current.keys[next_key++]);
}

// Stands in for a call that never returns: it stores the ending, then jumps back into run_program.
// The jump runs no destructors, so the program's frames must hold no objects that need one.
[[noreturn]] void finish(Call how, uint8_t code) {
    record(how, code);
    ending = {true, how, code};
    if (program_end) {
        std::longjmp(*program_end, 1);
    }
    std::fprintf(stderr, "fake DOS: program ended outside run_program\n");
    std::abort();
}

std::string describe(const Event& event) {
    const char* name = call_name(event.call);
    char buffer[64];
    switch (call_forms[size_t(event.call)]) {
    case Form::bare:
        return std::string("[") + name + "]";
    case Form::value:
        std::snprintf(buffer, sizeof buffer, "[%s %X]", name, event.first);
        break;
    case Form::address:
        std::snprintf(buffer, sizeof buffer, "[%s %04X:%04X]", name, event.first, event.second);
        break;
    case Form::stored:
        std::snprintf(buffer, sizeof buffer, "[%s %04X:%04X=%04X]", name, event.first, event.second,
                      event.third);
        break;
    }
    return buffer;
}

} // namespace

std::array<uint8_t, dos::directory_buffer_size> directory_answer(const std::string& path) {
    std::array<uint8_t, dos::directory_buffer_size> buffer{};
    // Copies at most 63 of the 64 bytes, so a NUL always follows the path.
    std::memcpy(buffer.data(), path.data(), std::min(path.size(), buffer.size() - 1));
    return buffer;
}

dos::CountryInfo country_answer(const std::array<uint8_t, sizeof(dos::CountryInfo)>& bytes) {
    dos::CountryInfo info;
    std::memcpy(&info, bytes.data(), sizeof info);
    return info;
}

void reset(const Scenario& scenario) {
    current = scenario;
    fake_memory.clear();
    fake_memory.set_program_segment(scenario.psp_segment);
    set_command_tail(scenario.command_tail);
    log.clear();
    next_key = 0;
    ending = {};
    pending_output_flush = nullptr;
}

void flush_before_requests(void (*flush)()) { pending_output_flush = flush; }

address_space::Memory& memory() { return fake_memory; }

Ending run_program() {
    std::jmp_buf here;
    program_end = &here;
    if (setjmp(here) == 0) {
        program_entry();
    }
    program_end = nullptr;
    return ending;
}

const std::vector<Event>& events() {
    settle();
    return log;
}

namespace {

std::string written_to(uint16_t handle) {
    std::string text;
    for (const Event& event : log) {
        const uint16_t to = event.call == Call::write_handle ? static_cast<uint16_t>(event.first)
                                                             : dos::standard_output;
        if (to == handle) {
            text += event.text;
        }
    }
    return text;
}

std::optional<uint16_t> device_info(uint16_t handle) {
    switch (handle) {
    case dos::standard_input:
        return current.standard_input;
    case dos::standard_output:
        return current.standard_output;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string output() {
    settle();
    return written_to(dos::standard_output);
}

std::string error_output() {
    settle();
    return written_to(dos::standard_error);
}

std::string transcript() {
    settle();
    std::string text;
    for (const Event& event : log) {
        const bool to_output =
            event.call == Call::display_char || event.call == Call::display_string ||
            (event.call == Call::write_handle && event.first == dos::standard_output);
        if (to_output) {
            text += event.text;
        } else if (event.call == Call::write_handle || event.call == Call::read_key_echo) {
            text += describe(event) + event.text;
        } else if (event.call != Call::peek_byte) {
            text += describe(event);
        }
    }
    return text;
}

size_t count(Call call) {
    settle();
    size_t n = 0;
    for (const Event& event : log) {
        n += event.call == call;
    }
    return n;
}

} // namespace fake

namespace dos {

using fake::Call;

// Not logged, so it shows up in neither transcript nor count.
uint16_t entry_psp_segment() { return fake::current.psp_segment; }

void display_char(uint8_t character) {
    fake::record_output(Call::display_char, std::string(1, static_cast<char>(character)));
}

// Like DOS, the fake writes up to the '$'; a text without one is a fault of the caller.
void display_string(const char* text) {
    const char* end = std::strchr(text, '$');
    if (!end) {
        std::fprintf(stderr, "fake DOS: display_string without '$'\n");
        std::abort();
    }
    fake::record_output(Call::display_string, std::string(text, end));
}

// DOS's echo is part of the output.
uint8_t read_key_echo() {
    fake::settle();
    const std::optional<uint8_t> key = fake::next_scenario_key();
    if (!key) {
        fake::record(Call::read_key_echo);
        return 0;
    }
    fake::record_output(Call::read_key_echo, std::string(1, static_cast<char>(*key)));
    return *key;
}

uint8_t read_key_no_echo() {
    fake::record(Call::read_key_no_echo);
    return fake::next_scenario_key().value_or(0);
}

uint8_t get_default_drive() {
    fake::record(Call::get_default_drive);
    return fake::current.default_drive;
}

// The requested drive is only logged; get_default_drive goes on answering the scenario's drive.
uint8_t set_default_drive(uint8_t drive) {
    fake::record(Call::set_default_drive, drive);
    return fake::current.logical_drives;
}

bool get_current_directory(uint8_t drive, uint8_t (&buffer)[directory_buffer_size]) {
    fake::record(Call::get_current_directory, drive);
    if (!fake::current.directory) {
        return false;
    }
    std::memcpy(buffer, fake::current.directory->data(), directory_buffer_size);
    return true;
}

void get_disk_free_space(DiskFreeSpace& space) {
    fake::record(Call::get_disk_free_space);
    space = fake::current.disk.value_or(DiskFreeSpace{0xFFFF, 0, 0, 0});
}

uint8_t get_verify_flag() {
    fake::record(Call::get_verify_flag);
    return fake::current.verify_flag;
}

void get_date(Date& date) {
    fake::record(Call::get_date);
    date = fake::current.date;
}

Time get_time() {
    fake::record(Call::get_time);
    return fake::current.time;
}

void get_version(DosVersion& version) {
    fake::record(Call::get_version);
    version = fake::current.version;
}

uint8_t get_break_flag() {
    fake::record(Call::get_break_flag);
    return fake::current.break_flag;
}

FarAddress get_interrupt_vector(uint8_t number) {
    fake::record(Call::get_interrupt_vector, number);
    // The vector table starts at segment 0 with four bytes an entry, so vector 21h is read from
    // 0000:0084. A test sets a vector by writing there.
    return fake::fake_memory.read_far_address(0, static_cast<uint16_t>(number * 4));
}

bool get_country_info(CountryInfo& info) {
    fake::record(Call::get_country_info);
    if (!fake::current.country_info) {
        return false;
    }
    std::memcpy(&info, &*fake::current.country_info,
                std::min(fake::current.country_bytes_written, sizeof info));
    return true;
}

bool get_device_info(uint16_t handle, uint16_t& info) {
    fake::record(Call::get_device_info, handle);
    const std::optional<uint16_t> answer = fake::device_info(handle);
    if (!answer) {
        return false;
    }
    info = *answer;
    return true;
}

// While keys remain, standard input has a character ready, or is a file short of its end. A
// refused call answers FFh, as DOS's refused call does through the backends.
uint8_t get_input_status(uint16_t handle) {
    fake::record(Call::get_input_status, handle);
    if (handle != standard_input || !fake::current.standard_input) {
        return 0xFF;
    }
    return fake::next_key < fake::current.keys.size() ? 0xFF : 0x00;
}

// Standard output takes what its room still holds; other handles take every byte.
uint16_t write_handle(uint16_t handle, const char* text, uint16_t count) {
    uint16_t written = count;
    if (handle == standard_output && fake::current.output_room) {
        const auto used = static_cast<uint32_t>(fake::written_to(standard_output).size());
        const uint32_t room =
            *fake::current.output_room - std::min(used, *fake::current.output_room);
        if (room < count) {
            written = fake::current.refused_when_full ? 0 : static_cast<uint16_t>(room);
        }
    }
    fake::log.push_back({Call::write_handle, handle, count, 0, std::string(text, written)});
    return written;
}

void end_program(uint8_t return_code) { fake::finish(Call::end_program, return_code); }
void terminate_program() { fake::finish(Call::terminate_program, 0); }

uint8_t peek_byte(uint16_t segment, uint16_t offset) {
    fake::record(Call::peek_byte, segment, offset);
    return fake::fake_memory.read_byte(segment, offset);
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
    fake::record(Call::peek_word, segment, offset);
    return fake::fake_memory.read_word(segment, offset);
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    fake::record(Call::poke_word, segment, offset, value);
    fake::fake_memory.write_word(segment, offset, value);
}

FarAddress far_address_of(const void* object, uint16_t size) {
    return fake::fake_memory.map_object(object, size);
}

} // namespace dos
