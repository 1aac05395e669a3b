#pragma once

#include "tests/backend/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>

namespace backend::test {

// A PostgreSQL server of the test's own: a new cluster in a temporary folder, on a free loopback
// port, stopped (and its folder removed) at the end. Databases are cheap to make on it, so tests
// share one server per test program and take a database each.
class PostgresProcess {
public:
    PostgresProcess();
    ~PostgresProcess();
    PostgresProcess(const PostgresProcess&) = delete;
    PostgresProcess& operator=(const PostgresProcess&) = delete;

    // The test program's server, started at the first call.
    static PostgresProcess& Shared();

    // A new empty database; its libpq address.
    std::string CreateDatabase();
    // Runs SQL as the superuser on the "postgres" database; throws when it fails.
    void Execute(const std::string& sql);
    int Port() const { return m_port; }

private:
    // Runs a PostgreSQL program as the user that owns the cluster (PostgreSQL refuses root).
    std::vector<std::string> AsOwner(const std::string& program, std::vector<std::string> arguments) const;
    void WaitUntilReady();

    TempFolder m_dir;
    int m_port = 0;
    int m_databases = 0;
    std::unique_ptr<ChildProcess> m_server;
};

} // namespace backend::test
