// Figures of the host programs against their goals: the report's whole process, start to exit,
// beside /usr/bin/env on the same environment; the system calls of one report; and the code and
// data of each program as size(1) counts them.
//
// host_bench SYSREPORT ENV STRACE SIZE [PROGRAM...]; STRACE and SIZE may be empty when strace or
// binutils are not installed. The programs measured by size are those named, SYSREPORT among them
// when it is to be sized.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double time_goal = 1.15;          // sysreport may take this many times what env takes
constexpr long writes_goal = 4;             // at most one write per page
constexpr long long size_goal = 128 * 1024; // code and data of each host program
constexpr int runs = 201;

// One run of the program with standard input and output on /dev/null; nanoseconds from spawn to
// reaped exit, or -1 when it did not exit with code 0.
long long timed_run(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

long long median(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool bench_end_to_end(const std::string& sysreport, const std::string& env) {
    std::vector<long long> report_times;
    std::vector<long long> env_times;
    std::vector<double> ratios;
    for (int warm_up = 0; warm_up < 5; ++warm_up) {
        timed_run({sysreport});
        timed_run({env});
    }
    // Interleaved, so that a change in the machine's load falls on both alike.
    for (int run = 0; run < runs; ++run) {
        const long long report = timed_run({sysreport});
        const long long plain = timed_run({env});
        if (report < 0 || plain < 0) {
            std::printf("end-to-end: a run failed\n");
            return false;
        }
        report_times.push_back(report);
        env_times.push_back(plain);
        ratios.push_back(static_cast<double>(report) / static_cast<double>(plain));
    }
    const double report_us = static_cast<double>(median(report_times)) / 1000.0;
    const double env_us = static_cast<double>(median(env_times)) / 1000.0;
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("end-to-end, %d paired runs: sysreport %.0f us, %s %.0f us (medians); median "
                "ratio of a pair %.2fx (goal <= %.2fx): %s\n",
                runs, report_us, env.c_str(), env_us, ratio, time_goal,
                ratio <= time_goal ? "met" : "NOT met");
    return true;
}

// Code and data as size(1) counts them: its text and data columns; -1 when it cannot tell.
long long code_and_data(const std::string& size_tool, const std::string& program) {
    const std::string command = "'" + size_tool + "' '" + program + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char header[256];
    unsigned long long text = 0;
    unsigned long long data = 0;
    const bool read = std::fgets(header, sizeof header, pipe) != nullptr &&
                      std::fscanf(pipe, "%llu %llu", &text, &data) == 2;
    const int status = pclose(pipe);
    return read && status == 0 ? static_cast<long long>(text + data) : -1;
}

bool bench_sizes(const std::string& size_tool, const std::vector<std::string>& programs) {
    if (size_tool.empty()) {
        std::printf("sizes: size not found (Debian: apt-get install binutils)\n");
        return false;
    }
    bool measured = true;
    for (const std::string& program : programs) {
        const long long bytes = code_and_data(size_tool, program);
        const std::string name = program.substr(program.rfind('/') + 1);
        if (bytes < 0) {
            std::printf("size of %s: size failed\n", name.c_str());
            measured = false;
            continue;
        }
        std::printf("code and data of %s: %lld bytes (%.1f KiB; goal <= %lld KiB): %s\n",
                    name.c_str(), bytes, static_cast<double>(bytes) / 1024.0, size_goal / 1024,
                    bytes <= size_goal ? "met" : "NOT met");
    }
    return measured;
}

// The calls column of one row of strace's summary table, or -1.
long calls_of(const std::string& table, const std::string& name) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        // % time, seconds, usecs/call, calls, [errors,] name
        if (words.size() >= 5 && words.back() == name) {
            return std::strtol(words[3].c_str(), nullptr, 10);
        }
    }
    return -1;
}

bool bench_system_calls(const std::string& sysreport, const std::string& strace) {
    if (strace.empty()) {
        std::printf("system calls: strace not found (Debian: apt-get install strace)\n");
        return false;
    }
    char summary[] = "/tmp/host-bench-straceXXXXXX";
    const int fd = mkstemp(summary);
    if (fd < 0) {
        return false;
    }
    close(fd);
    if (timed_run({strace, "-c", "-f", "-o", summary, sysreport}) < 0) {
        std::printf("system calls: strace run failed\n");
        unlink(summary);
        return false;
    }
    std::ifstream in(summary);
    std::ostringstream table;
    table << in.rdbuf();
    unlink(summary);
    const long writes = calls_of(table.str(), "write");
    const long total = calls_of(table.str(), "total");
    std::printf(
        "system calls of one report: %ld in all, %ld write (goal <= %ld, one per page): %s\n",
        total, writes, writes_goal, writes >= 0 && writes <= writes_goal ? "met" : "NOT met");
    return writes >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SYSREPORT ENV STRACE SIZE [PROGRAM...]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> programs(argv + 5, argv + argc);
    const bool sized = bench_sizes(argv[4], programs);
    const bool timed = bench_end_to_end(argv[1], argv[2]);
    const bool counted = bench_system_calls(argv[1], argv[3]);
    return sized && timed && counted ? 0 : 1;
}
