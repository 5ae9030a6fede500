// The host programs started in environments that a user or a script can give them by accident:
// each run either works, or ends with one line on standard error and a non-zero code, and none
// loses the COM record.
#include "built_programs.h"
#include "run_process.h"
#include "scratch_files.h"
#include "terminal_session.h"

#include <gtest/gtest.h>
#include <linux/securebits.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::linux_text;
using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::read_text;
using test_support::run_process;
using test_support::ScratchDirectory;
using test_support::write_text;

const std::string prompt = "Press any key to continue.....";
// Expected texts are written as the programs write them on DOS, and compared in the form the host
// console passes on.
const std::string switched_line = linux_text("COM1: and COM2: vectors switched.\r\n");
const std::string restored_line = linux_text("COM1: and COM2: vectors restored.\r\n");
constexpr char state_name[] = "dostools-bios-area";
constexpr char lock_name[] = "dostools-bios-area.lock";

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Four pages, and page 4 closed by the country lines or the failure text. On a terminal there are
// three pauses with their prompts. Through a pipe there is no pause and no clearing line end.
void expect_whole_report(const ProcessResult& result, bool on_terminal = false) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(count_of(result.out, prompt), on_terminal ? 3u : 0u);
    EXPECT_EQ(count_of(result.out, linux_text("\r\n" + prompt)), on_terminal ? 3u : 0u);
    if (!on_terminal) {
        EXPECT_EQ(result.out.find(linux_text("\r\n\r\n\r\n")), std::string::npos);
    }
    const size_t last_page = result.out.rfind(linux_text("Country Dependent Information:\r\n"));
    ASSERT_NE(last_page, std::string::npos);
    const std::string tail = result.out.substr(last_page);
    const bool country_lines =
        tail.ends_with(linux_text("       Currency symbol immediately precedes amount\r\n")) ||
        tail.ends_with(linux_text("       Is a space between currency symbol and amount\r\n"));
    EXPECT_TRUE(country_lines || tail.ends_with("Sorry, there is something wrong.")) << tail;
}

// One line on standard error that starts with the program's name, and exit code 1.
void expect_one_line_failure(const ProcessResult& result, const std::string& start) {
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.err.ends_with("\n"));
}

ProcessOptions plain_options() {
    ProcessOptions options;
    options.environment = {"PATH=/usr/bin:/bin", "LANG=C"};
    return options;
}

// --- Standard input ---

// What the screen shows right after each prompt, up to the line end.
std::vector<std::string> echoes_after(const std::string& screen, const std::string& shown) {
    std::vector<std::string> echoes;
    for (size_t at = screen.find(shown); at != std::string::npos; at = screen.find(shown, at)) {
        at += shown.size();
        echoes.push_back(screen.substr(at, screen.find_first_of("\r\n", at) - at));
    }
    return echoes;
}

// The screen as the program wrote it, without the CR the terminal puts before each LF.
ProcessResult as_result(const hardening::TerminalRun& run) {
    ProcessResult result;
    result.exit_code = run.exit_code;
    result.signal = run.signal;
    result.out = linux_text(run.screen);
    result.err = run.err;
    return result;
}

// Redirected input read at the pauses of a report on the terminal. At its end each read, even
// that of an extended key's second character, gives 0 at once, so the pauses go on without a key.
TEST(BadStandardInput, ClosedAtItsEndOrShortOfKeysTheReportStillRunsThrough) {
    char keys[] = "/tmp/hardening-keysXXXXXX";
    const int fd = mkstemp(keys);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "a", 1), 1);
    close(fd);
    for (const std::string& input : {std::string(), std::string("/dev/null"), std::string(keys)}) {
        SCOPED_TRACE("input '" + input + "'");
        const hardening::TerminalRun run =
            hardening::run_on_terminal(SYSREPORT_PATH, {"LANG=C"}, prompt, {}, input);
        ASSERT_FALSE(run.timed_out) << run.screen;
        const ProcessResult result = as_result(run);
        expect_whole_report(result, true);
        // Only a key that was there is echoed.
        EXPECT_EQ(echoes_after(result.out, prompt),
                  (std::vector<std::string>{input == keys ? "a" : "", "", ""}));

        auto options = plain_options();
        options.input_path = input;
        expect_whole_report(run_process({SYSREPORT_PATH}, options));
    }
    unlink(keys);
}

// On the screen the report opens with 25 line ends, and each pause prompts, echoes its key and
// clears the screen with 25 more.
TEST(BadStandardInput, TerminalTakesOneKeyAtEachPauseAndIsPutBack) {
    const hardening::TerminalRun run =
        hardening::run_on_terminal(SYSREPORT_PATH, {"LANG=C"}, prompt, {"x", "y", "z"});
    ASSERT_FALSE(run.timed_out) << run.screen;
    const ProcessResult result = as_result(run);
    expect_whole_report(result, true);
    const std::string line_ends(25, '\n');
    EXPECT_TRUE(result.out.starts_with(line_ends + "Program Started : ")) << result.out;
    const std::pair<const char*, const char*> pauses[] = {
        {"x", "Current logged drive is"},
        {"y", "Interrupt Vector Addresses:"},
        {"z", "Country Dependent Information:"},
    };
    for (const auto& [echoed, next_page] : pauses) {
        EXPECT_EQ(count_of(result.out, "\n\n" + prompt + echoed + line_ends + next_page), 1u)
            << echoed;
    }
    EXPECT_TRUE(hardening::same_line_discipline(run.before, run.after));
}

// The screen's clear is as many line ends as the terminal has rows. The machine's BIOS data area
// tells the report the rows, as a VGA BIOS does. A size that the report does not take for a text
// screen, or no size, gives 25.
TEST(BadStandardInput, ClearTakesTheTerminalsRows) {
    const std::pair<unsigned short, size_t> sizes[] = {
        {50, 50}, {43, 43}, {24, 25}, {0, 25}, {100, 25}};
    for (const auto& [rows, lines] : sizes) {
        SCOPED_TRACE(rows);
        const hardening::TerminalRun run = hardening::run_on_terminal(
            SYSREPORT_PATH, {"LANG=C"}, prompt, {"x", "y", "z"}, std::nullopt, rows);
        ASSERT_FALSE(run.timed_out) << run.screen;
        const ProcessResult result = as_result(run);
        expect_whole_report(result, true);
        const std::string clear(lines, '\n');
        EXPECT_TRUE(result.out.starts_with(clear + "Program Started : ")) << result.out;
        EXPECT_EQ(count_of(result.out, prompt + "x" + clear + "Current logged drive is"), 1u);
    }
}

// The rows that text takes on a teletype screen of columns columns: a TAB moves to the next
// multiple of 8, and a line that fills its last row wraps before its line end.
size_t teletype_rows(const std::string& text, size_t columns) {
    size_t rows = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t column = 0;
        for (char c : line) {
            column = c == '\t' ? (column / 8 + 1) * 8 : c == '\r' ? column : column + 1;
        }
        rows += column / columns + 1;
    }
    return rows;
}

// On a terminal of 40 columns a line of the report may take two rows. The machine's BIOS data area
// tells the report the columns, so the first screenful still starts on the top row and ends with
// the prompt on the last.
TEST(BadStandardInput, NarrowTerminalPausesWhenItsRowsAreFull) {
    constexpr unsigned short rows = 25;
    constexpr unsigned short columns = 40;
    std::vector<std::string> environment = {"LANG=C"};
    for (int i = 0; i < 30; ++i) {
        environment.push_back("LONG_LIST_" + std::to_string(i) + "=" + std::string(30, 'x'));
    }
    // Every full screen pauses too, so there are more pauses than pages.
    const std::vector<std::string> keys(16, "k");
    const hardening::TerminalRun run = hardening::run_on_terminal(
        SYSREPORT_PATH, environment, prompt, keys, std::nullopt, rows, columns);
    ASSERT_FALSE(run.timed_out) << run.screen;
    const ProcessResult result = as_result(run);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const size_t first_prompt = result.out.find(prompt);
    ASSERT_NE(first_prompt, std::string::npos);
    const size_t start = result.out.rfind("Program Started : ", first_prompt);
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(
        teletype_rows(result.out.substr(start, first_prompt + prompt.size() - start), columns),
        rows)
        << result.out.substr(start, first_prompt - start);
}

// A page longer than the terminal pauses once the screen is full, with its first line on the top
// row and the prompt on the last. After the key the page goes on under the prompt, with no clear,
// and ends with its own pause.
TEST(BadStandardInput, PageLongerThanTheTerminalPausesWithItsFirstLineOnTheScreen) {
    constexpr unsigned short rows = 25;
    std::vector<std::string> environment = {"LANG=C"};
    for (int i = 0; i < 30; ++i) {
        environment.push_back("LONG_LIST_" + std::to_string(i) + "=" + std::string(20, 'x'));
    }
    const hardening::TerminalRun run = hardening::run_on_terminal(
        SYSREPORT_PATH, environment, prompt, {"a", "b", "c", "d"}, std::nullopt, rows);
    ASSERT_FALSE(run.timed_out) << run.screen;
    const ProcessResult result = as_result(run);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(count_of(result.out, prompt), 4u);
    const size_t first_prompt = result.out.find(prompt);
    ASSERT_NE(first_prompt, std::string::npos);
    const size_t start = result.out.rfind("Program Started : ", first_prompt);
    ASSERT_NE(start, std::string::npos);
    const auto rows_shown =
        std::count(result.out.begin() + static_cast<ptrdiff_t>(start),
                   result.out.begin() + static_cast<ptrdiff_t>(first_prompt), '\n') +
        1;
    EXPECT_EQ(rows_shown, rows);
    EXPECT_EQ(result.out.compare(first_prompt, prompt.size() + 3, prompt + "a\n\t"), 0)
        << result.out.substr(first_prompt, 80);
    EXPECT_EQ(
        count_of(result.out, prompt + "b" + std::string(rows, '\n') + "Current logged drive is"),
        1u);
}

// Arrow and function keys send escape sequences of several bytes, and a character outside ASCII
// sends several UTF-8 bytes. Each is one key press and answers one pause. An escape sequence shows
// nothing, as DOS shows nothing for an extended key, and a character is echoed whole. A key is
// typed only at its own prompt. So a plain key after an extended one is echoed at the next pause
// only if that pause waited for it, rather than taking the extended key's second character.
TEST(BadStandardInput, KeyOfSeveralBytesAnswersOnePause) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> echoes;
    };
    const Case cases[] = {
        {{"\x1b[A", "\x1bOP", "\xc3\xa9"}, {"", "", "\xc3\xa9"}}, // up arrow, F1, e acute
        {{"\x1b[15~", "\x1b", "\x1b[[A"}, {"", "", ""}}, // F5, Esc alone, F1 of the Linux console
        {{"\x1b[B", "p", "\x1b[24~"}, {"", "p", ""}},    // down arrow, p, F12
        {{std::string(1, '\0'), "q", "\x1bOD"}, {"", "q", ""}}, // Ctrl-Space, q, left arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        const hardening::TerminalRun run =
            hardening::run_on_terminal(SYSREPORT_PATH, {"LANG=C"}, prompt, c.keys);
        ASSERT_FALSE(run.timed_out) << run.screen;
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(echoes_after(run.screen, prompt), c.echoes);
        EXPECT_EQ(run.screen.find('\x1b'), std::string::npos);
        EXPECT_NE(run.screen.find("Country Dependent Information:"), std::string::npos);
        EXPECT_TRUE(hardening::same_line_discipline(run.before, run.after));
    }
}

TEST(BadStandardInput, ControlCAtAPauseEndsTheReportAsDosDoesAndPutsTheTerminalBack) {
    const hardening::TerminalRun run =
        hardening::run_on_terminal(SYSREPORT_PATH, {"LANG=C"}, prompt, {"x", "\x03"});
    ASSERT_FALSE(run.timed_out) << run.screen;
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_NE(run.screen.find(prompt + "^C"), std::string::npos);
    EXPECT_EQ(run.screen.find("Interrupt Vector Addresses:"), std::string::npos);
    EXPECT_TRUE(hardening::same_line_discipline(run.before, run.after));
}

// --- Standard output ---

enum class Output { closed, broken_pipe, full_device };

struct OutputCase {
    const char* name;
    Output output;
    bool reader_gone; // ends quietly by SIGPIPE, as the core utilities do
};

constexpr OutputCase output_cases[] = {
    {"closed", Output::closed, false},
    {"a pipe nobody reads", Output::broken_pipe, true},
    {"/dev/full", Output::full_device, false},
};

// A reader that has gone is no failure; any other refused write is one line and code 1.
void expect_end_of(const OutputCase& c, const ProcessResult& result, const std::string& start) {
    if (c.reader_gone) {
        EXPECT_EQ(result.signal, SIGPIPE);
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_EQ(result.signal, 0);
        expect_one_line_failure(result, start);
    }
}

ProcessResult run_with_output(const std::string& program, ProcessOptions options, Output output) {
    int unread[2] = {-1, -1};
    if (output == Output::broken_pipe) {
        if (pipe(unread) != 0) {
            std::abort();
        }
        close(unread[0]); // no reader left: every write is EPIPE (or SIGPIPE)
    }
    if (output == Output::full_device) {
        options.output_path = "/dev/full";
    } else {
        const int pipe_end = unread[1];
        options.in_child = [output, pipe_end] {
            if (output == Output::closed) {
                close(STDOUT_FILENO);
            } else {
                dup2(pipe_end, STDOUT_FILENO);
            }
        };
    }
    ProcessResult result = run_process({program}, options);
    if (unread[1] >= 0) {
        close(unread[1]);
    }
    return result;
}

TEST(BadStandardOutput, EveryProgramWhoseOutputCannotBeWrittenFailsInOneLineOrEndsQuietly) {
    for (const test_support::BuiltProgram& program : test_support::built_programs) {
        for (const OutputCase& c : output_cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + c.name);
            ScratchDirectory runtime;
            auto options = plain_options();
            options.environment.push_back("XDG_RUNTIME_DIR=" + runtime.path().string());
            const ProcessResult result = run_with_output(program.path, options, c.output);
            expect_end_of(c, result,
                          std::string(program.name) + ": cannot write to standard output: ");
        }
    }
}

std::map<std::string, std::string> state_values(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#' && line.find('=') != std::string::npos) {
            values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
    }
    return values;
}

std::string boot_id() {
    std::string id = read_text("/proc/sys/kernel/random/boot_id");
    id.erase(id.find_last_not_of("\n ") + 1);
    return id;
}

// The table's COM1 and COM2 as given, the COM tools' record 03F8h, 02F8h in the first two words
// of the communication area.
std::string recorded_state(const char* com1, const char* com2) {
    return "boot_id=" + boot_id() + "\nserial_ports=" + com1 + " " + com2 +
           " 0000 0000\ncommunication_area=03F8 02F8 0000 0000 0000 0000 0000 0000\n";
}

// The first two words of a field of words, as "XXXX,XXXX"; empty when it is missing.
std::string first_two_words(const std::map<std::string, std::string>& values, const char* name) {
    const auto found = values.find(name);
    return found == values.end() ? ""
                                 : found->second.substr(0, 4) + "," + found->second.substr(5, 4);
}

void expect_record_kept(const fs::path& state) {
    EXPECT_EQ(first_two_words(state_values(read_text(state)), "communication_area"), "03F8,02F8");
}

// The state is written before the line, so the swap is kept whatever becomes of the line.
TEST(BadStandardOutput, ComToolWhoseLineCannotBeWrittenKeepsTheRecordAndTheSwap) {
    for (const OutputCase& c : output_cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory runtime;
        write_text(runtime.path() / state_name, recorded_state("03F8", "02F8"));
        ProcessOptions options;
        options.environment = {"XDG_RUNTIME_DIR=" + runtime.path().string()};
        const ProcessResult result = run_with_output(COMSWAP_PATH, options, c.output);
        expect_end_of(c, result, "comswap: cannot write to standard output: ");
        expect_record_kept(runtime.path() / state_name);
        EXPECT_EQ(
            first_two_words(state_values(read_text(runtime.path() / state_name)), "serial_ports"),
            "02F8,03F8");
    }
}

// With standard input closed too, the files that the tool opens take the lowest descriptors. None
// of them may receive the line meant for standard output.
TEST(BadStandardOutput, ComToolWithNoStandardStreamsWritesNothingIntoItsFiles) {
    ScratchDirectory runtime;
    const std::string state = recorded_state("03F8", "02F8");
    write_text(runtime.path() / state_name, state);
    ProcessOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime.path().string()};
    options.input_path = "";
    const ProcessResult result = run_with_output(COMSWAP_PATH, options, Output::closed);
    expect_one_line_failure(result, "comswap: cannot write to standard output: ");
    expect_record_kept(runtime.path() / state_name);
    EXPECT_EQ(read_text(runtime.path() / state_name).find("vectors"), std::string::npos);
    EXPECT_EQ(read_text(runtime.path() / lock_name), "");
}

// --- Environment ---

struct EnvironmentListing {
    std::vector<std::string> strings;
    bool found = false;
};

EnvironmentListing listing_of(const std::string& out) {
    const std::string head = linux_text("Environment Space contains:\r\n\r\n");
    const size_t start = out.find(head);
    const size_t end = out.find(linux_text("\r\n\r\nBytes left in current segment"), start);
    EnvironmentListing listing;
    if (start == std::string::npos || end == std::string::npos) {
        return listing;
    }
    listing.found = true;
    const std::string line_end = linux_text("\r\n");
    const std::string body =
        out.substr(start + head.size(), end + line_end.size() - start - head.size());
    for (size_t at = 0; at < body.size();) {
        const size_t next = body.find(line_end, at);
        EXPECT_EQ(body[at], '\t');
        listing.strings.push_back(body.substr(at + 1, next - at - 1));
        at = next + line_end.size();
    }
    return listing;
}

TEST(BadEnvironment, At32KiBEveryStringIsListedAndPastItOnlyWholeStringsThatFit) {
    // 31 strings of 1023 characters and one of 1022, each with its NUL, and the closing NUL
    // fill the block to exactly 32 KiB.
    std::vector<std::string> exactly_full;
    for (int i = 0; i < 31; ++i) {
        exactly_full.push_back("V" + std::to_string(100 + i) + "=" +
                               std::string(1018, static_cast<char>('a' + i % 26)));
    }
    exactly_full.push_back("LAST=" + std::string(1017, 'z'));
    size_t block = 1;
    for (const std::string& s : exactly_full) {
        block += s.size() + 1;
    }
    ASSERT_EQ(block, 32768u);

    auto options = plain_options();
    options.environment = exactly_full;
    ProcessResult result = run_process({SYSREPORT_PATH}, options);
    expect_whole_report(result);
    EXPECT_EQ(listing_of(result.out).strings, exactly_full);

    // One byte more does not fit: that string is left out whole, the shorter one after it is kept.
    options.environment.back() += "!";
    options.environment.push_back("S=1");
    result = run_process({SYSREPORT_PATH}, options);
    expect_whole_report(result);
    std::vector<std::string> expected(exactly_full.begin(), exactly_full.end() - 1);
    expected.push_back("S=1");
    EXPECT_EQ(listing_of(result.out).strings, expected);
}

TEST(BadEnvironment, StringsLongerThanTheBlockAreLeftOutWhole) {
    auto options = plain_options();
    options.environment = {"A=1", "HUGE=" + std::string(100000, 'h'),
                           "B=" + std::string(32765, 'b'), "C=3"};
    const ProcessResult result = run_process({SYSREPORT_PATH}, options);
    expect_whole_report(result);
    const EnvironmentListing listing = listing_of(result.out);
    ASSERT_TRUE(listing.found);
    EXPECT_EQ(listing.strings, (std::vector<std::string>{"A=1", "C=3"}));
}

TEST(BadEnvironment, WorkingDirectoryDeletedUnderTheProgramIsARefusedDirectory) {
    ScratchDirectory scratch;
    const std::string doomed = (scratch.path() / "gone").string();
    auto options = plain_options();
    options.in_child = [doomed] {
        if (mkdir(doomed.c_str(), 0700) != 0 || chdir(doomed.c_str()) != 0 ||
            rmdir(doomed.c_str()) != 0) {
            _exit(125);
        }
    };
    const ProcessResult result = run_process({SYSREPORT_PATH}, options);
    expect_whole_report(result);
    EXPECT_NE(result.out.find(linux_text("Current Directory is                   : "
                                         "Sorry, there is something wrong.\r\n")),
              std::string::npos);
}

// --- The COM tools' runtime directory ---

ProcessResult run_tool(const char* program, const std::string& runtime,
                       std::function<void()> in_child = {}) {
    ProcessOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime};
    options.in_child = std::move(in_child);
    return run_process({program}, options);
}

TEST(BadRuntimeDirectory, MissingOneIsReportedAndNotMade) {
    ScratchDirectory scratch;
    const fs::path missing = scratch.path() / "no" / "such";
    const ProcessResult result = run_tool(COMSWAP_PATH, missing.string());
    expect_one_line_failure(result, "comswap: cannot open the runtime directory " +
                                        missing.string() + ": ");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(scratch.path() / "no"));
}

// Root may write anywhere, so a run as root first gives up the powers that allow it. With the "no
// root" security bits it starts with no capabilities, and file permissions bind it as they bind
// anyone. It stays user 0, the owner of what the test made, so it reaches the program wherever the
// build tree lies.
std::function<void()> without_root_powers() {
    return [] {
        if (geteuid() == 0 &&
            (prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0 ||
             prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0)) {
            constexpr char message[] = "test: cannot give up root's powers\n";
            [[maybe_unused]] const ssize_t ignored =
                write(STDERR_FILENO, message, sizeof message - 1);
            _exit(125);
        }
    };
}

TEST(BadRuntimeDirectory, UnwritableOneFailsInOneLineAndLeavesTheRecordAsItWas) {
    for (const bool lock_exists : {false, true}) {
        SCOPED_TRACE(lock_exists ? "lock file there" : "no lock file yet");
        ScratchDirectory scratch;
        const fs::path runtime = scratch.path() / "run";
        fs::create_directory(runtime);
        const std::string state = recorded_state("02F8", "03F8");
        write_text(runtime / state_name, state);
        fs::permissions(runtime / state_name, fs::perms::owner_read | fs::perms::owner_write);
        if (lock_exists) {
            write_text(runtime / lock_name, "");
            fs::permissions(runtime / lock_name, fs::perms::owner_read | fs::perms::owner_write);
        }
        fs::permissions(runtime, fs::perms::owner_read | fs::perms::owner_exec);

        const ProcessResult result =
            run_tool(COMRESTORE_PATH, runtime.string(), without_root_powers());
        expect_one_line_failure(result, "comrestore: cannot ");
        EXPECT_EQ(result.out, ""); // no line claims a change that was not kept
        EXPECT_EQ(read_text(runtime / state_name), state);
    }
}

TEST(BadRuntimeDirectory, SymbolicLinkToTheSessionsDirectoryIsFollowed) {
    ScratchDirectory scratch;
    const fs::path target = scratch.path() / "real";
    fs::create_directory(target);
    fs::create_directory_symlink(target, scratch.path() / "link");
    write_text(target / state_name, recorded_state("03F8", "02F8"));

    const ProcessResult result = run_tool(COMSWAP_PATH, (scratch.path() / "link").string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, switched_line);
    EXPECT_EQ(first_two_words(state_values(read_text(target / state_name)), "serial_ports"),
              "02F8,03F8");
    expect_record_kept(target / state_name);
}

// $XDG_RUNTIME_DIR is the session's to set; the tools take it as given, whoever owns it.
TEST(BadRuntimeDirectory, DirectoryOfAnotherUserIsUsedWhenItCanBeWritten) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    ScratchDirectory scratch;
    ASSERT_EQ(chown(scratch.path().c_str(), 65534, 65534), 0);
    const ProcessResult result = run_tool(COMRESTORE_PATH, scratch.path().string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, restored_line);
    EXPECT_TRUE(fs::exists(scratch.path() / state_name));
}

// --- Many runs at once ---

TEST(ConcurrentComTools, HundredRunsAtOnceAllSucceedAndNeverLoseTheRecord) {
    ScratchDirectory runtime;
    write_text(runtime.path() / state_name, recorded_state("1111", "2222"));
    constexpr size_t runs = 100;
    std::vector<ProcessResult> results(runs);
    std::vector<std::thread> runners;
    for (size_t i = 0; i < runs; ++i) {
        runners.emplace_back([&, i] {
            results[i] = run_tool(i % 2 ? COMRESTORE_PATH : COMSWAP_PATH, runtime.path().string());
        });
    }
    for (std::thread& runner : runners) {
        runner.join();
    }
    for (size_t i = 0; i < runs; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].exit_code, 0) << results[i].err;
        EXPECT_EQ(results[i].out, i % 2 ? restored_line : switched_line);
    }
    // Whatever the order, the record stays and the table is one of the two it allows.
    const auto values = state_values(read_text(runtime.path() / state_name));
    expect_record_kept(runtime.path() / state_name);
    const std::string table = first_two_words(values, "serial_ports");
    EXPECT_TRUE(table == "03F8,02F8" || table == "02F8,03F8") << table;
    EXPECT_FALSE(fs::exists(runtime.path() / "dostools-bios-area.new"));
}

} // namespace
