#include "terminal_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hardening {
namespace {

// Bounds the whole run with one deadline; it does not start afresh at each prompt.
constexpr int patience_ms = 20000;

// The result points into the strings' own buffers, so the vector must outlive it unchanged. The
// closing null marks the end of the list for execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

// Other control characters are not compared, so a changed interrupt key still counts as the same.
bool same_line_discipline(const struct termios& a, const struct termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TerminalRun run_on_terminal(const std::string& path, const std::vector<std::string>& environment,
                            const std::string& prompt, const std::vector<std::string>& keys,
                            const std::optional<std::string>& input_path, unsigned short rows,
                            unsigned short columns) {
    TerminalRun run;
    int master = -1;
    int slave = -1;
    int err_pipe[2];
    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = rows == 0 ? 0 : columns;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0 || pipe(err_pipe) != 0) {
        run.timed_out = true;
        return run;
    }
    tcgetattr(master, &run.before);
    std::vector<std::string> args = {path};
    std::vector<std::string> env = environment;
    std::vector<char*> arg_pointers = pointers(args);
    std::vector<char*> env_pointers = pointers(env);

    const pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        if (input_path && input_path->empty()) {
            close(STDIN_FILENO);
        } else if (input_path) {
            dup2(open(input_path->c_str(), O_RDONLY), STDIN_FILENO);
        }
        dup2(err_pipe[1], STDERR_FILENO);
        close(master);
        close(slave);
        close(err_pipe[0]);
        close(err_pipe[1]);
        execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
        _exit(127);
    }
    close(slave);
    close(err_pipe[1]);

    size_t typed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
    struct pollfd fds[2] = {{master, POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.timed_out = true;
            kill(child, SIGKILL);
            break;
        }
        if (poll(fds, 2, 20) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? run.screen : run.err).append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                if (i == 0) {
                    tcgetattr(master, &run.after); // still the line's settings, with no one on it
                }
                fds[i].fd = -1; // EIO on the master: the program has let go of the terminal
            }
        }
        // A key for each prompt shown, typed only once the program has taken the terminal out
        // of line mode to read it, so that the terminal does not echo it on its own.
        struct termios now {};
        if (typed < keys.size() && occurrences(run.screen, prompt) > typed &&
            tcgetattr(master, &now) == 0 && (now.c_lflag & ICANON) == 0) {
            const std::string& key = keys[typed++];
            [[maybe_unused]] const ssize_t written = write(master, key.data(), key.size());
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    close(master);
    close(err_pipe[0]);
    return run;
}

} // namespace hardening
