#include "built_programs.h"
#include "run_process.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;
using test_support::read_text;
using test_support::run_process;
using test_support::ScratchDirectory;
using test_support::write_text;

// The lines as the tools write them on DOS, in the form the host console passes on.
const std::string switched_line = test_support::linux_text("COM1: and COM2: vectors switched.\r\n");
const std::string restored_line = test_support::linux_text("COM1: and COM2: vectors restored.\r\n");
constexpr char state_name[] = "dostools-bios-area";
constexpr char lock_name[] = "dostools-bios-area.lock";
constexpr char temporary_name[] = "dostools-bios-area.new";

enum class Program { comswap, comrestore };

// The members are wider than the 16-bit words they hold, which leaves room for the FFFFFFFFh that
// hex_words returns for a word it could not read; no real word equals it.
struct Words {
    unsigned com1;
    unsigned com2;
    bool operator==(const Words&) const = default;
    auto operator<=>(const Words&) const = default;
};

void PrintTo(const Words& words, std::ostream* out) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X,%04X", words.com1, words.com2);
    *out << text;
}

// The words the host keeps, as the COM tools see them: COM1 and COM2 of the serial-port table and
// their record in the first two words of the communication area; then what the tools do not use,
// COM3 and COM4 and the area's other six words.
struct Bios {
    // The tests fill this struct by position, table first and record second, so a change in the
    // order of members would silently change what their braces mean. The two arrays default to
    // zeros, which is also what the tests expect for these words at power-on.
    Words table;
    Words saved;
    std::array<unsigned, 2> other_ports = {};
    std::array<unsigned, 6> rest_of_area = {};
    bool operator==(const Bios&) const = default;
    // The ordering has no meaning of its own; std::set needs it to hold Bios values in
    // serial_outcomes.
    auto operator<=>(const Bios&) const = default;
};

void PrintTo(const Bios& bios, std::ostream* out) {
    *out << "table ";
    PrintTo(bios.table, out);
    *out << " saved ";
    PrintTo(bios.saved, out);
    char text[8];
    for (unsigned word : bios.other_ports) {
        std::snprintf(text, sizeof text, " %04X", word);
        *out << text;
    }
    for (unsigned word : bios.rest_of_area) {
        std::snprintf(text, sizeof text, " %04X", word);
        *out << text;
    }
}

// The kernel ends the id with a newline, which must go because the id is compared with the rest of
// a line in the state file and written into one.
std::string current_boot_id() {
    std::string id = read_text("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && id.back() == '\n') {
        id.pop_back();
    }
    return id;
}

unsigned host_port(const char* path, unsigned fallback) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text)) {
        return fallback;
    }
    // Base 0 lets the prefix choose the radix, so 0x3F8 is read as hexadecimal. Text that is no
    // number gives 0 and, like a port of 0 or one above FFFFh, leads to the fallback.
    const unsigned long base = std::strtoul(text.c_str(), nullptr, 0);
    return base > 0 && base <= 0xFFFF ? static_cast<unsigned>(base) : fallback;
}

// COM1 and COM2 as the host's serial ports give them, else the usual two.
Words power_on_table() {
    return {host_port("/sys/class/tty/ttyS0/port", 0x03F8),
            host_port("/sys/class/tty/ttyS1/port", 0x02F8)};
}

// The file in its documented form.
std::string state_text(const std::string& boot_id, Bios bios) {
    // With a boot id of 36 characters the three lines take 45, 33 and 59 characters, 137 in all,
    // well within the buffer. The record comes first in communication_area, ahead of the six
    // unused words.
    char text[256];
    std::snprintf(text, sizeof text,
                  "boot_id=%s\nserial_ports=%04X %04X %04X %04X\n"
                  "communication_area=%04X %04X %04X %04X %04X %04X %04X %04X\n",
                  boot_id.c_str(), bios.table.com1, bios.table.com2, bios.other_ports[0],
                  bios.other_ports[1], bios.saved.com1, bios.saved.com2, bios.rest_of_area[0],
                  bios.rest_of_area[1], bios.rest_of_area[2], bios.rest_of_area[3],
                  bios.rest_of_area[4], bios.rest_of_area[5]);
    return text;
}

std::map<std::string, std::string> state_values(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        // Failed expectations here do not stop the parse; they mark the test as failed and the
        // remaining lines are still read. A repeated name fails too, since the map would otherwise
        // hide it by keeping the later value.
        EXPECT_NE(equals, std::string::npos) << line;
        EXPECT_EQ(values.count(line.substr(0, equals)), 0u) << line;
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The words of a field, each of four hexadecimal digits, one space apart; FFFFFFFFh for each word
// of a field that is missing or malformed.
template <size_t count>
std::array<unsigned, count> hex_words(const std::map<std::string, std::string>& values,
                                      const char* name) {
    std::array<unsigned, count> words;
    words.fill(0xFFFFFFFF);
    const auto found = values.find(name);
    EXPECT_NE(found, values.end()) << name;
    if (found == values.end()) {
        return words;
    }
    // Four words take 4 * 4 digits and 3 spaces, 19 characters, which is 5 * 4 - 1. The loop reads
    // a word only if all four of its characters are there, so a short field leaves the marker in
    // the words it lacks.
    EXPECT_EQ(found->second.size(), 5 * count - 1) << name;
    for (size_t index = 0; index < count && 5 * index + 4 <= found->second.size(); ++index) {
        const std::string word = found->second.substr(5 * index, 4);
        // Only capital digits pass, so this also checks that the programs write their words in
        // capitals.
        EXPECT_EQ(word.find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
        words[index] = static_cast<unsigned>(std::stoul(word, nullptr, 16));
    }
    return words;
}

Bios bios_of(const std::string& text) {
    const auto values = state_values(text);
    // Exactly three names may be present: boot_id, serial_ports and communication_area. This is
    // how a file still in the earlier form, or one with names of both, is caught after a run.
    EXPECT_EQ(values.size(), 3u) << text;
    const auto ports = hex_words<4>(values, "serial_ports");
    const auto area = hex_words<8>(values, "communication_area");
    return {{ports[0], ports[1]},
            {area[0], area[1]},
            {ports[2], ports[3]},
            {area[2], area[3], area[4], area[5], area[6], area[7]}};
}

std::string boot_id_of(const std::string& text) { return state_values(text)["boot_id"]; }

std::vector<std::string> runtime_environment(const fs::path& directory) {
    return {"XDG_RUNTIME_DIR=" + directory.string()};
}

ProcessResult run(Program program, const std::vector<std::string>& environment) {
    test_support::ProcessOptions options;
    options.environment = environment;
    return run_process({program == Program::comswap ? COMSWAP_PATH : COMRESTORE_PATH}, options);
}

void expect_success(const ProcessResult& result, Program program) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, program == Program::comswap ? switched_line : restored_line);
}

// One line on standard error, naming the program, no output, exit code 1.
void expect_failure(const ProcessResult& result, const std::string& first_words) {
    // The program name below is fixed, so this fits only runs of comswap. rfind with position 0
    // can match only at the start, which makes it a test for a prefix and leaves the rest of the
    // message free.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("comswap: " + first_words, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
}

// GoogleTest builds a new fixture for each test, so each begins with its own runtime directory and
// no state file, which is the power-on state.
class HostComPorts : public testing::Test {
  protected:
    fs::path state() const { return runtime.path() / state_name; }
    ProcessResult run_here(Program program) const {
        return run(program, runtime_environment(runtime.path()));
    }
    // A run counts as good only if it also leaves no temporary file behind; the state is read
    // after that.
    Bios run_and_read(Program program) const {
        expect_success(run_here(program), program);
        EXPECT_FALSE(fs::exists(runtime.path() / temporary_name));
        return bios_of(read_text(state()));
    }

    ScratchDirectory runtime;
    const Words power_on = power_on_table();
    // Members are initialized in the order of declaration, so this one must stay below power_on,
    // from which it is made.
    const Words swapped = {power_on.com2, power_on.com1};
};

TEST_F(HostComPorts, RecordLastsFromRunToRun) {
    // With the usual ports, the first run records {03F8h, 02F8h} and leaves the table {02F8h,
    // 03F8h}. The second finds the record and writes the same table again, which shows that the
    // record outlived the first process.
    EXPECT_EQ(run_and_read(Program::comswap), (Bios{swapped, power_on}));
    EXPECT_EQ(boot_id_of(read_text(state())), current_boot_id());
    EXPECT_EQ(fs::status(state()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(run_and_read(Program::comswap), (Bios{swapped, power_on}));
    EXPECT_EQ(run_and_read(Program::comrestore), (Bios{power_on, power_on}));
    EXPECT_EQ(run_and_read(Program::comswap), (Bios{swapped, power_on}));
}

// A run that died while writing leaves a new file behind, but the old file is still the state.
TEST_F(HostComPorts, HalfWrittenFileOfACrashedRunIsIgnored) {
    // The table's 1 and 2 must vanish and the record must come out crossed, as {03E8h, 02E8h}.
    // Falling back to the power-on state would record the host's own ports instead, so the result
    // tells which file was read.
    write_text(state(), state_text(current_boot_id(), {{0x0001, 0x0002}, {0x02E8, 0x03E8}}));
    write_text(runtime.path() / temporary_name, "boot_id=");
    EXPECT_EQ(run_and_read(Program::comswap), (Bios{{0x03E8, 0x02E8}, {0x02E8, 0x03E8}}));
}

TEST_F(HostComPorts, FirstComrestoreRecordsThePowerOnTable) {
    EXPECT_EQ(run_and_read(Program::comrestore), (Bios{power_on, power_on}));
}

TEST_F(HostComPorts, StateWrittenByTheUserIsTheMachinesState) {
    // The comment and the blank line must be skipped. The record's first word is 0, so no record
    // has been made, and the 5555h in its second word is overwritten by the table's 1234h and
    // ABCDh.
    write_text(state(),
               "# by hand\n\n" + state_text(current_boot_id(), {{0x1234, 0xabcd}, {0, 0x5555}}));
    EXPECT_EQ(run_and_read(Program::comswap), (Bios{{0xABCD, 0x1234}, {0x1234, 0xABCD}}));

    write_text(state(), state_text(current_boot_id(), {{0x0001, 0x0002}, {0x02E8, 0x03E8}}));
    EXPECT_EQ(run_and_read(Program::comrestore), (Bios{{0x02E8, 0x03E8}, {0x02E8, 0x03E8}}));
}

// The host keeps the words of both areas that the tools do not use as they are, whatever they hold.
TEST_F(HostComPorts, WordsTheToolsDoNotUseAreKeptAsTheyAre) {
    const std::array<unsigned, 2> ports = {0x03E8, 0x02E8};
    // One of the unused words is FFFFh on purpose: it has to stay FFFFh, as that value stands for
    // 0 only in the first word of the record.
    const std::array<unsigned, 6> rest = {0x1111, 0x2222, 0x3333, 0x4444, 0xFFFF, 0x0001};
    write_text(state(), state_text(current_boot_id(), {{0x02F8, 0x03F8}, {0, 0}, ports, rest}));
    EXPECT_EQ(run_and_read(Program::comswap),
              (Bios{{0x03F8, 0x02F8}, {0x02F8, 0x03F8}, ports, rest}));
    EXPECT_EQ(run_and_read(Program::comrestore),
              (Bios{{0x02F8, 0x03F8}, {0x02F8, 0x03F8}, ports, rest}));
}

// A COM1 entry of 0 is recorded as FFFFh, so the record counts as made and later runs keep it.
TEST_F(HostComPorts, ComOneZeroIsRecordedAsFFFFAndKept) {
    write_text(state(), state_text(current_boot_id(), {{0, 0x02F8}, {0, 0}}));
    const Bios recorded = {{0x02F8, 0}, {0xFFFF, 0x02F8}};
    EXPECT_EQ(run_and_read(Program::comswap), recorded);
    EXPECT_EQ(run_and_read(Program::comrestore), (Bios{{0, 0x02F8}, {0xFFFF, 0x02F8}}));
    EXPECT_EQ(run_and_read(Program::comswap), recorded);

    // With both entries 0 the table looks the same after either program, so only the FFFFh in the
    // record shows that a run took place.
    write_text(state(), state_text(current_boot_id(), {{0, 0}, {0, 0}}));
    EXPECT_EQ(run_and_read(Program::comswap), (Bios{{0, 0}, {0xFFFF, 0}}));
    EXPECT_EQ(run_and_read(Program::comrestore), (Bios{{0, 0}, {0xFFFF, 0}}));
}

TEST_F(HostComPorts, StateOfAnEarlierBootIsReplacedByThePowerOnState) {
    // The foreign boot id must discard the record as well as the table. Had the record been kept,
    // the run would leave {2222h, 1111h} in the table instead of the power-on ports exchanged.
    write_text(state(), state_text("00000000-0000-0000-0000-000000000000",
                                   {{0x3333, 0x4444}, {0x1111, 0x2222}}));
    EXPECT_EQ(run_and_read(Program::comswap), (Bios{swapped, power_on}));
    EXPECT_EQ(boot_id_of(read_text(state())), current_boot_id());
}

struct BadStateCase {
    const char* name;
    std::string text;
};

TEST_F(HostComPorts, BadStateFileIsReportedAndLeftAsItIs) {
    const std::string good = state_text(current_boot_id(), {{0x02F8, 0x03F8}, {0x03F8, 0x02F8}});
    const std::string head = good.substr(0, good.find("serial_ports="));
    const std::string area = good.substr(good.find("communication_area="));
    const BadStateCase cases[] = {
        {"empty", ""},
        {"cut in its last line", good.substr(0, good.size() - 3)},
        {"cut after a line", good.substr(0, good.find("communication_area"))},
        {"binary", std::string("\x7f"
                               "ELF\x02\x01\x01\0\0\n",
                               10)},
        {"not a hex digit", head + "serial_ports=03G8 02F8 0000 0000\n" + area},
        {"three digits", head + "serial_ports=3F8 02F8 0000 0000\n" + area},
        {"three words", head + "serial_ports=03F8 02F8 0000\n" + area},
        {"five words", head + "serial_ports=03F8 02F8 0000 0000 0000\n" + area},
        {"a tab between words", head + "serial_ports=03F8\t02F8 0000 0000\n" + area},
        {"a name twice", good + "serial_ports=0000 0000 0000 0000\n"},
        {"an unknown name", good + "com3=03E8\n"},
        {"no equals sign", good + "com3\n"},
        {"no boot id", good.substr(good.find("serial_ports="))},
        {"four words by name", head + "com1=02F8\ncom2=03F8\nsaved_com1=03F8\nsaved_com2=02F8\n"},
        {"an earlier boot, but malformed",
         state_text("earlier", {{1, 2}, {3, 4}}) + "communication_area=x\n"},
    };
    for (const BadStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(state(), c.text);
        expect_failure(run_here(Program::comswap), "bad state file " + state().string() + ": ");
        EXPECT_EQ(read_text(state()), c.text);
        EXPECT_FALSE(fs::exists(runtime.path() / temporary_name));
    }
}

TEST_F(HostComPorts, UnreadableStateFileIsReported) {
    fs::create_directory(state());
    expect_failure(run_here(Program::comswap), "bad state file " + state().string() + ": ");
    EXPECT_TRUE(fs::is_directory(state()));
    // The directory has to go before a symbolic link can take its name.
    fs::remove(state());

    const fs::path elsewhere = runtime.path() / "elsewhere";
    // The link leads to a file that would be accepted in its own right, so it is the link that is
    // refused. The last check of this test shows that the target was not written through it.
    write_text(elsewhere, state_text(current_boot_id(), {{1, 2}, {3, 4}}));
    fs::create_symlink(elsewhere, state());
    expect_failure(run_here(Program::comswap), "bad state file " + state().string() + ": ");
    EXPECT_TRUE(fs::is_symlink(state()));
    EXPECT_EQ(bios_of(read_text(elsewhere)), (Bios{{1, 2}, {3, 4}}));
}

// Without a runtime directory the state goes to a directory made for this user alone.
class HostPrivateDirectory : public testing::Test {
  protected:
    // The name carries the effective user id, so users who share one temporary directory get
    // different state directories.
    fs::path private_directory() const {
        return temporary.path() / ("dostools-" + std::to_string(geteuid()));
    }
    // An empty runtime_setting passes no XDG_RUNTIME_DIR at all, which is a different case from
    // passing a relative one.
    ProcessResult run_here(Program program, const std::string& runtime_setting = "") const {
        std::vector<std::string> environment = {"TMPDIR=" + temporary.path().string()};
        if (!runtime_setting.empty()) {
            environment.push_back("XDG_RUNTIME_DIR=" + runtime_setting);
        }
        return run(program, environment);
    }

    ScratchDirectory temporary;
};

TEST_F(HostPrivateDirectory, IsCreatedForTheUserAloneAndKeepsTheState) {
    expect_success(run_here(Program::comswap), Program::comswap);
    ASSERT_TRUE(fs::is_directory(private_directory()));
    struct stat status;
    ASSERT_EQ(stat(private_directory().c_str(), &status), 0);
    // The mask takes in the set-user-ID, set-group-ID and sticky bits too, so the mode must be
    // 0700 with none of them set.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());

    // A relative runtime directory is no runtime directory.
    expect_success(run_here(Program::comrestore, "relative/run"), Program::comrestore);
    const Words power_on = power_on_table();
    // After the first run this file held the exchanged table. Finding it restored proves that the
    // second run used the same private directory and ignored the relative setting.
    EXPECT_EQ(bios_of(read_text(private_directory() / state_name)), (Bios{power_on, power_on}));
    EXPECT_FALSE(fs::exists(temporary.path() / "relative"));
}

TEST_F(HostPrivateDirectory, SymbolicLinkIsRefused) {
    const fs::path target = temporary.path() / "target";
    fs::create_directory(target);
    // The target has the mode and owner that a private directory needs, which leaves the symbolic
    // link as the only ground for refusal.
    fs::permissions(target, fs::perms::owner_all);
    fs::create_directory_symlink(target, private_directory());
    expect_failure(run_here(Program::comswap),
                   "refusing the state directory " + private_directory().string() + ": ");
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(HostPrivateDirectory, PlainFileIsRefused) {
    write_text(private_directory(), "not a directory\n");
    expect_failure(run_here(Program::comswap),
                   "refusing the state directory " + private_directory().string() + ": ");
    EXPECT_EQ(read_text(private_directory()), "not a directory\n");
}

TEST_F(HostPrivateDirectory, DirectoryOthersMayUseIsRefused) {
    fs::create_directory(private_directory());
    // The mode becomes 0755: others can read and enter the directory but not write to it, and even
    // that is too much. It is set explicitly because the mode given by create_directory depends on
    // the umask.
    fs::permissions(private_directory(), fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
    expect_failure(run_here(Program::comswap),
                   "refusing the state directory " + private_directory().string() + ": ");
    EXPECT_TRUE(fs::is_empty(private_directory()));
}

TEST_F(HostPrivateDirectory, DirectoryOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    fs::create_directory(private_directory());
    // Mode 0700 is what the programs ask for, so only the foreign owner, set on the next line, can
    // cause the refusal.
    fs::permissions(private_directory(), fs::perms::owner_all);
    ASSERT_EQ(chown(private_directory().c_str(), 65534, 65534), 0);
    expect_failure(run_here(Program::comswap),
                   "refusing the state directory " + private_directory().string() + ": ");
    EXPECT_TRUE(fs::is_empty(private_directory()));
}

// While another process holds the lock, a run must not read the state. It reads what the holder
// wrote before it let go.
TEST_F(HostComPorts, RunReadsTheStateOnlyOnceItHoldsTheLock) {
    // The lock is a file of its own next to the state. flock locks belong to the open file
    // description, so this one blocks the run, which opens the file for itself.
    const int lock = open((runtime.path() / lock_name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    ProcessResult result;
    std::thread runner([&] { result = run_here(Program::comswap); });
    // The pause gives the run time to start and reach the lock. On a slow machine it may arrive
    // later; the test then still passes, but proves less.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // There is no state file before this point, so a run that read too early would start from the
    // power-on ports. Only one that waited finds the record {1111h, 2222h} and leaves the table
    // {2222h, 1111h}.
    write_text(state(), state_text(current_boot_id(), {{0, 0}, {0x1111, 0x2222}}));
    ASSERT_EQ(flock(lock, LOCK_UN), 0);
    // The join must come before result is read, since the other thread writes it.
    runner.join();
    close(lock);

    expect_success(result, Program::comswap);
    EXPECT_EQ(bios_of(read_text(state())), (Bios{{0x2222, 0x1111}, {0x1111, 0x2222}}));
}

// The tools' rule, used to list what runs in any order can leave: a COM1 entry of 0 is recorded
// as FFFFh, and a recorded FFFFh is written to the table as 0.
Bios after_run(Bios bios, Program program) {
    // From a table of {0, 02F8h} and no record, the record becomes {FFFFh, 02F8h} and kept becomes
    // {0, 02F8h}. comswap then leaves the table {02F8h, 0} and comrestore leaves {0, 02F8h}; the
    // record does not change again.
    if (bios.saved.com1 == 0) {
        bios.saved = {bios.table.com1 == 0 ? 0xFFFF : bios.table.com1, bios.table.com2};
    }
    const auto entry = [](unsigned recorded) { return recorded == 0xFFFF ? 0u : recorded; };
    const Words kept = {entry(bios.saved.com1), entry(bios.saved.com2)};
    bios.table = program == Program::comswap ? Words{kept.com2, kept.com1} : kept;
    return bios;
}

// Walks through the possible orders of the given numbers of runs and collects the states they can
// end in. A position is the runs still to come and the state so far, and each position is followed
// only once. That keeps the search small: 25 and 25 runs have over 10^14 orders, but after the
// first run the record is fixed and the table can take only two values.
std::set<Bios> serial_outcomes(Bios start, int swaps, int restores) {
    std::set<std::tuple<int, int, Bios>> reached = {{swaps, restores, start}};
    std::vector<std::tuple<int, int, Bios>> pending(reached.begin(), reached.end());
    std::set<Bios> outcomes;
    while (!pending.empty()) {
        // The tuple is copied, not bound by reference, because pop_back destroys the element.
        const auto [swaps_left, restores_left, bios] = pending.back();
        pending.pop_back();
        if (swaps_left == 0 && restores_left == 0) {
            outcomes.insert(bios);
        }
        const std::tuple<int, int, Bios> next[] = {
            {swaps_left - 1, restores_left, after_run(bios, Program::comswap)},
            {swaps_left, restores_left - 1, after_run(bios, Program::comrestore)},
        };
        for (const auto& step : next) {
            // A negative count means that no run of that kind was left to take. insert reports
            // false for a position already reached, which is then not queued again.
            if (std::get<0>(step) >= 0 && std::get<1>(step) >= 0 && reached.insert(step).second) {
                pending.push_back(step);
            }
        }
    }
    return outcomes;
}

TEST_F(HostComPorts, ConcurrentRunsLeaveAStateSomeSerialOrderGives) {
    constexpr size_t runs = 50;
    // A COM1 entry of 0 shows up a race on the record: a run that saw the exchanged table without
    // its record would record {02F8h, 0}, which no serial order gives. The possible ends share the
    // record {FFFFh, 02F8h} and differ only in the table.
    const Bios start = {{0, 0x02F8}, {0, 0}};
    write_text(state(), state_text(current_boot_id(), start));

    std::vector<ProcessResult> results(runs);
    std::vector<std::thread> runners;
    for (size_t i = 0; i < runs; ++i) {
        const Program program = i % 2 == 0 ? Program::comswap : Program::comrestore;
        // The index is captured by value because the loop goes on changing its own. Each thread
        // writes only its own element of a vector that already has its full size, so the results
        // need no lock.
        runners.emplace_back([&, i, program] { results[i] = run_here(program); });
    }
    for (std::thread& runner : runners) {
        runner.join();
    }
    for (size_t i = 0; i < runs; ++i) {
        SCOPED_TRACE(i);
        expect_success(results[i], i % 2 == 0 ? Program::comswap : Program::comrestore);
    }
    // Even indexes run comswap and odd ones comrestore, so fifty runs are 25 of each, and the
    // model is given the same numbers.
    const std::set<Bios> possible = serial_outcomes(start, runs / 2, runs / 2);
    EXPECT_TRUE(possible.count(bios_of(read_text(state())))) << testing::PrintToString(possible);
    EXPECT_FALSE(fs::exists(runtime.path() / temporary_name));
}

} // namespace
