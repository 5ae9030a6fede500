/*
 * Runs a program for a test and collects its output, error text and exit status. The parent forks,
 * the child redirects its descriptors and calls execve, and the parent drains the pipes until both
 * end before it reaps the child. A separate helper turns DOS line ends into Linux ones for
 * expected text.
 */
#include "run_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {
namespace {

// The result points into the given strings, so the vector must outlive it unchanged. execve needs
// the closing null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// Polls both pipes together, since reading one to its end first could leave the child blocked on
// the other when it is full. Takes over the descriptors and closes each at its end; an out_fd of
// -1 is skipped by poll.
void read_both(int out_fd, int err_fd, std::string& out, std::string& err) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = (out_fd >= 0) + (err_fd >= 0);
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can come without POLLIN, and only a read returning 0 then closes the
            // descriptor and lowers the count.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

} // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    if ((options.output_path.empty() && pipe(out_pipe) != 0) || pipe(err_pipe) != 0) {
        std::perror("pipe");
        std::abort();
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = options.environment;
    std::vector<char*> arg_pointers = pointers(args);
    std::vector<char*> environment_pointers = pointers(environment);

    const pid_t child = fork();
    if (child == 0) {
        if (options.input_path.empty()) {
            close(STDIN_FILENO);
        } else {
            const int in = open(options.input_path.c_str(), O_RDONLY);
            dup2(in, STDIN_FILENO);
        }
        if (options.output_path.empty()) {
            dup2(out_pipe[1], STDOUT_FILENO);
        } else {
            const int out = open(options.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
        }
        dup2(err_pipe[1], STDERR_FILENO);
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
            _exit(126);
        }
        if (options.in_child) {
            // Runs after the redirections, so it can replace them, as with a dup2 onto standard
            // input.
            options.in_child();
        }
        execve(arg_pointers[0], arg_pointers.data(), environment_pointers.data());
        _exit(127);
    }
    // While the parent holds a write end, read_both would never see the end of that pipe.
    if (out_pipe[1] >= 0) {
        close(out_pipe[1]);
    }
    close(err_pipe[1]);
    ProcessResult result;
    read_both(out_pipe[0], err_pipe[0], result.out, result.err);
    int status = 0;
    // Waiting comes after draining: a child blocked on a full pipe would never exit.
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// Drops a CR only when an LF follows directly, so "\r\r\n" becomes "\r\n" and a final CR stays.
std::string linux_text(const std::string& dos_text) {
    std::string text;
    for (size_t i = 0; i < dos_text.size(); ++i) {
        if (dos_text[i] == '\r' && i + 1 < dos_text.size() && dos_text[i + 1] == '\n') {
            continue;
        }
        text += dos_text[i];
    }
    return text;
}

} // namespace test_support
