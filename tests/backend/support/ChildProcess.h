#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace backend::test {

// A child program whose standard output the test reads line by line.
class ChildProcess {
public:
    struct Options {
        std::string errorFile;              // where its standard error goes; empty: the test's own
        unsigned long descriptorLimit = 0;  // its RLIMIT_NOFILE (soft and hard); 0: inherited
    };

    explicit ChildProcess(const std::vector<std::string>& arguments);
    ChildProcess(const std::vector<std::string>& arguments, const Options& options);
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output, or nullopt when none comes in time or the output ends.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Signal(int signal);
    // Waits for the child to end; its exit status as waitpid reports it.
    int Wait();
    // The exit status if the child has ended, without waiting.
    std::optional<int> TryWait();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_pending;
    bool m_reaped = false;
    int m_status = 0;
};

} // namespace backend::test
