/*
 * Starts a program with fork and execv, reads its standard output through a pipe and collects its
 * exit status. ReadLine moves pipe data into m_pending and cuts lines from it. Wait, TryWait and
 * the destructor share m_reaped, so a collected child is not waited for again and its status stays
 * available in m_status.
 */
#include "tests/backend/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace backend::test {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) : ChildProcess(arguments, Options{}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const Options& options) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    // The pointers borrow from the caller's strings, which outlive the execv call. execv does not
    // search PATH, so the first argument must be a path.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // A test that dies must not leave its servers running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (!options.errorFile.empty()) {
            int errors = open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (errors >= 0) dup2(errors, STDERR_FILENO);
        }
        if (options.descriptorLimit != 0) {
            rlimit limit{options.descriptorLimit, options.descriptorLimit};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; the parent sees status 127.
        _exit(127);
    }
    // While the parent held this write end, read would never report the end of the output.
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
    if (!m_reaped) {
        kill(m_pid, SIGKILL);
        Wait();
    }
    close(m_output);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // One read can bring several lines, so buffered ones are returned before polling again.
        std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd poller{m_output, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the deadline check.
        if (poll(&poller, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(m_output, buffer, sizeof buffer);
        // An unfinished last line stays in m_pending and is not returned.
        if (got <= 0) return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::Signal(int signal) { kill(m_pid, signal); }

int ChildProcess::Wait() {
    if (!m_reaped) {
        waitpid(m_pid, &m_status, 0);
        m_reaped = true;
    }
    return m_status;
}

std::optional<int> ChildProcess::TryWait() {
    if (m_reaped) return m_status;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return std::nullopt;
    m_reaped = true;
    m_status = status;
    return status;
}

} // namespace backend::test
