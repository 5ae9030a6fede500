// The command line of the host programs: --help and --version are answered and nothing else
// happens; any other argument is refused in one line. The program code itself never sees it.
#include "built_programs.h"
#include "program_help.h"
#include "program_version.h"
#include "run_process.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Program = test_support::BuiltProgram;
using test_support::built_programs;
using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::read_text;
using test_support::run_process;
using test_support::ScratchDirectory;
using test_support::write_text;

const std::string state_name = "dostools-bios-area";

ProcessResult run(const Program& program, const std::vector<std::string>& arguments,
                  const fs::path& runtime) {
    std::vector<std::string> argv = {program.path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime.string(), "LANG=C"};
    return run_process(argv, options);
}

// Each program's DOS name, which with the version heads its DOS help.
const std::map<std::string, std::string> dos_names = {
    {"sysreport", "SYSREPRT"}, {"comswap", "COMSWAP"}, {"comrestore", "COMRESTR"}};

// The lines of a DOS help between its title and its synopsis, the line that holds "[/?]", with
// LF line ends: what --help shows of it. tests/docs holds their first sentence to the program's
// summary.
std::string description_of(const std::string& help) {
    const size_t start = help.find("\r\n") + 2;
    const size_t end = help.rfind("\r\n", help.find("[/?]")) + 2;
    std::string lines = help.substr(start, end - start);
    std::erase(lines, '\r');
    return lines;
}

// What --help writes. It is the same for every program but for the name, the description and
// where this environment puts the state file.
constexpr char expected_help[] = R"(Usage: <name> [--help | --version]
<description>

On Linux the DOS machine is simulated inside the process: it answers with the
host's facts where the host has them (clock, environment, working directory,
free space, locale) and elsewhere as a typical DOS 5 machine. Lines end in LF
here. What a PC keeps in its BIOS data area until it restarts (the serial-port
table and the area programs share) lasts until the host restarts, in the state
file
  <state file>
($XDG_RUNTIME_DIR/dostools-bios-area; without an absolute XDG_RUNTIME_DIR,
dostools-<uid>/dostools-bios-area under $TMPDIR or /tmp).

  --help     show this text and exit
  --version  show the name and version and exit

Manual: man 1 <name>
)";

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

TEST(CommandLine, HelpIsTheUsageTheProgramsDescriptionAndTheNote) {
    ScratchDirectory runtime;
    for (const Program& program : built_programs) {
        SCOPED_TRACE(program.name);
        ASSERT_TRUE(dos_names.contains(program.name)) << "no DOS name expected";
        const std::string help = test_support::program_help_text(program.help_file);
        const std::string title = dos_names.at(program.name) + " " DOSTOOLS_VERSION "\r\n";
        EXPECT_TRUE(help.starts_with(title));
        const std::string description = description_of(help);
        EXPECT_NE(description, "");
        std::string expected = replaced(expected_help, "<name>", program.name);
        expected = replaced(expected, "<description>\n", description);
        expected = replaced(expected, "<state file>", (runtime.path() / state_name).string());
        const ProcessResult result = run(program, {"--help"}, runtime.path());
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, expected);
    }
}

TEST(CommandLine, VersionIsTheNameAndTheProjectsVersion) {
    ScratchDirectory runtime;
    for (const Program& program : built_programs) {
        const ProcessResult result = run(program, {"--version"}, runtime.path());
        EXPECT_EQ(result.exit_code, 0) << program.name;
        EXPECT_EQ(result.err, "") << program.name;
        EXPECT_EQ(result.out, std::string(program.name) + " (dostools) " DOSTOOLS_VERSION "\n");
    }
}

// The first argument decides, as with getopt: a refused one is named whatever follows it.
TEST(CommandLine, AnyOtherArgumentIsRefusedInOneLineWithStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string shown;
    };
    const Case cases[] = {
        {{"-x"}, "-x"},           {{"-h"}, "-h"}, {{"--helpful"}, "--helpful"},
        {{"-x", "--help"}, "-x"}, {{""}, ""},     {{"two\nlines\x7f"}, "two\\x0Alines\\x7F"},
    };
    ScratchDirectory runtime;
    for (const Program& program : built_programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + testing::PrintToString(c.arguments));
            const ProcessResult result = run(program, c.arguments, runtime.path());
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, std::string(program.name) + ": takes no arguments, not '" +
                                      c.shown + "'; see '" + program.name + " --help'\n");
        }
    }
    // Whatever follows --help or --version is not looked at.
    const ProcessResult help = run({"comswap", COMSWAP_PATH, ""}, {"--help", "-x"}, runtime.path());
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: comswap")) << help.out;
    const ProcessResult version =
        run({"comrestore", COMRESTORE_PATH, ""}, {"--version", "--help"}, runtime.path());
    EXPECT_EQ(version.out, "comrestore (dostools) " DOSTOOLS_VERSION "\n");
}

// An answered option is no run: the state file keeps its bytes and its time, and nothing is made
// beside it.
TEST(CommandLine, AnsweringLeavesTheStateFileUntouched) {
    const std::string state = "boot_id=earlier\nserial_ports=02F8 03F8 0000 0000\n"
                              "communication_area=03F8 02F8 0000 0000 0000 0000 0000 0000\n";
    for (const Program& program : built_programs) {
        for (const char* argument : {"--help", "--version", "-x"}) {
            SCOPED_TRACE(std::string(program.name) + " " + argument);
            ScratchDirectory runtime;
            const fs::path file = runtime.path() / state_name;
            write_text(file, state);
            const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

            run(program, {argument}, runtime.path());
            EXPECT_EQ(read_text(file), state);
            struct stat status;
            ASSERT_EQ(stat(file.c_str(), &status), 0);
            EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
            EXPECT_EQ(status.st_mtim.tv_nsec, 0);
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(runtime.path())) {
                names.push_back(entry.path().filename().string());
            }
            EXPECT_EQ(names, std::vector<std::string>{state_name});
        }
    }
}

// Without a runtime directory a run makes its own folder; asking makes none.
TEST(CommandLine, AnsweringMakesNoStateDirectory) {
    ScratchDirectory temporary;
    for (const Program& program : built_programs) {
        for (const char* argument : {"--help", "--version", "-x"}) {
            ProcessOptions options;
            options.environment = {"TMPDIR=" + temporary.path().string()};
            run_process({program.path, argument}, options);
        }
    }
    EXPECT_TRUE(fs::is_empty(temporary.path()));
}

TEST(CommandLine, HelpThatCannotBeWrittenIsAFailure) {
    ScratchDirectory runtime;
    for (const Program& program : built_programs) {
        for (const char* argument : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(program.name) + " " + argument);
            ProcessOptions options;
            options.environment = {"XDG_RUNTIME_DIR=" + runtime.path().string()};
            options.output_path = "/dev/full";
            const ProcessResult result = run_process({program.path, argument}, options);
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_EQ(result.err, std::string(program.name) +
                                      ": cannot write to standard output: No space left on "
                                      "device\n");
        }
    }
    EXPECT_TRUE(fs::is_empty(runtime.path()));
}

} // namespace
