// The command line of the host programs: --help and --version are answered and nothing else
// happens; any other argument is refused in one line. The program code itself never sees it.
#include "built_programs.h"
#include "program_help.h"
#include "run_process.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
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

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The help is the usage line, the program's own description, then a note on the simulated machine
// and its state file, the options and the manual page, alike for every program but for its name.
TEST(CommandLine, HelpShowsTheProgramsDescriptionAndTheSameNoteForEveryProgram) {
    ScratchDirectory runtime;
    std::vector<std::string> notes;
    for (const Program& program : built_programs) {
        SCOPED_TRACE(program.name);
        // The DOS help's lines ahead of its synopsis, as the program's source writes them.
        const std::string description =
            test_support::help_description(test_support::program_help_text(program.help_source));
        ASSERT_FALSE(description.empty());
        const ProcessResult result = run(program, {"--help"}, runtime.path());
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
        const std::string& out = result.out;
        const std::string head = std::string("Usage: ") + program.name + " [--help | --version]\n" +
                                 description;
        ASSERT_EQ(out.substr(0, head.size()), head) << out;
        EXPECT_FALSE(has(out, "[/?]")) << "the DOS synopsis was shown";
        EXPECT_FALSE(has(out, "\r")) << out;
        EXPECT_FALSE(has(out, "Press any key")) << "the report ran";
        EXPECT_FALSE(has(out, "vectors switched") || has(out, "vectors restored"))
            << "the tool ran";
        const std::string manual = std::string("Manual: man 1 ") + program.name + "\n";
        ASSERT_TRUE(out.ends_with(manual)) << out;
        std::string note = out.substr(head.size(), out.size() - head.size() - manual.size());
        EXPECT_TRUE(note.starts_with("\n")) << note;
        EXPECT_TRUE(has(note, "simulated")) << note;
        EXPECT_TRUE(has(note, "Lines end in LF")) << note;
        EXPECT_TRUE(has(note, "  --help ") && has(note, "  --version ")) << note;
        // The state file as this environment places it.
        EXPECT_TRUE(has(note, "\n  " + (runtime.path() / state_name).string() + "\n")) << note;
        notes.push_back(note);
    }
    for (const std::string& note : notes) {
        EXPECT_EQ(note, notes[0]);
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

// Asking is no run: the state file keeps its bytes and its time, and nothing is made beside it.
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
