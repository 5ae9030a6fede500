// Figures of the host report against their goals: the whole process, start to exit, beside
// /usr/bin/env on the same environment; and the system calls of one report.
//
// host_bench SYSREPORT ENV STRACE [RUNS]; STRACE may be empty when strace is not installed.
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

constexpr double time_goal = 1.5; // sysreport may take this many times what env takes
constexpr long writes_goal = 4;   // one write a page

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

bool bench_end_to_end(const std::string& sysreport, const std::string& env, int runs) {
    std::vector<long long> report_times;
    std::vector<long long> env_times;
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
    }
    const double report_us = static_cast<double>(median(report_times)) / 1000.0;
    const double env_us = static_cast<double>(median(env_times)) / 1000.0;
    const double ratio = report_us / env_us;
    std::printf("end-to-end, median of %d runs: sysreport %.0f us, %s %.0f us: %.2fx "
                "(goal <= %.1fx): %s\n",
                runs, report_us, env.c_str(), env_us, ratio, time_goal,
                ratio <= time_goal ? "met" : "NOT met");
    return true;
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
    std::printf("system calls of one report: %ld in all, %ld write (goal <= %ld, one a page): %s\n",
                total, writes, writes_goal,
                writes >= 0 && writes <= writes_goal ? "met" : "NOT met");
    return writes >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SYSREPORT ENV STRACE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 201;
    const bool timed = bench_end_to_end(argv[1], argv[2], runs > 0 ? runs : 201);
    const bool counted = bench_system_calls(argv[1], argv[3]);
    return timed && counted ? 0 : 1;
}
