#pragma once

#include "tests/backend/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <memory>

// A redis-server of the bench's own on a free loopback port, writing its append-only file with a
// sync before every answer, as the store does.
class RedisProcess {
public:
    RedisProcess();
    unsigned short Port() const { return m_port; }
    pid_t Pid() const { return m_process->Pid(); }

private:
    TempFolder m_dir;
    unsigned short m_port = 0;
    std::unique_ptr<backend::test::ChildProcess> m_process;
};
