/*
 * Runs a private PostgreSQL cluster in a temporary folder and hands out empty databases on it. The
 * constructor creates the cluster with initdb, starts the server on a free loopback port and
 * returns once it accepts connections. CreateDatabase then uses Execute, which opens a connection
 * of its own for each statement. Shared keeps one cluster for the whole test program, so tests are
 * separated by database and not by server.
 */
#include "tests/backend/support/PostgresProcess.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace backend::test {
namespace {

constexpr const char* kOwner = "postgres";

int FreePort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, which makes the kernel pick a free one; getsockname then
    // reads back which.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(probe);
        throw std::runtime_error("no free port for PostgreSQL");
    }
    close(probe);
    return ntohs(address.sin_port);
}

std::string Program(const std::string& name) { return std::string(LUMIVALE_POSTGRES_BIN_DIR) + "/" + name; }

} // namespace

// PostgreSQL refuses to run as root, so under root the command is wrapped to switch user. Changing
// the user clears the parent-death signal set by ChildProcess, which is why setpriv sets one
// again.
std::vector<std::string> PostgresProcess::AsOwner(const std::string& program, std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), Program(program));
    if (geteuid() != 0) return arguments;
    // setpriv keeps the process itself (no child in between), so the server still dies with the test.
    std::vector<std::string> command = {"/usr/bin/setpriv", std::string("--reuid=") + kOwner, std::string("--regid=") + kOwner,
                                        "--clear-groups", "--pdeathsig=SIGQUIT", "--"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

PostgresProcess::PostgresProcess() {
    if (geteuid() == 0) {
        passwd* owner = getpwnam(kOwner);
        // The folder was created by root, and the postgres user must be able to write the cluster
        // and socket in it.
        if (!owner || chown(m_dir.Path().c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            throw std::runtime_error("PostgreSQL needs the postgres user to run as");
        }
    }
    std::string data = m_dir.File("data");
    {
        ChildProcess initdb(AsOwner("initdb", {"-D", data, "-U", "postgres", "--auth=trust", "--no-sync", "-E", "UTF8",
                                               "--locale=C"}),
                            ChildProcess::Options{m_dir.File("initdb.log")});
        int status = initdb.Wait();
        // WEXITSTATUS means something only after a normal exit, so death by a signal is ruled out
        // first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("initdb failed; see " + m_dir.File("initdb.log"));
    }
    // The cluster dies with the test folder, so syncing it to disk buys nothing.
    m_port = FreePort();
    m_server = std::make_unique<ChildProcess>(
        AsOwner("postgres", {"-D", data, "-p", std::to_string(m_port), "-k", m_dir.Path().string(), "-c",
                             "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "full_page_writes=off", "-c",
                             "max_connections=400", "-c", "shared_buffers=32MB"}),
        ChildProcess::Options{m_dir.File("server.log")});
    WaitUntilReady();
}

PostgresProcess::~PostgresProcess() {
    m_server->Signal(SIGINT);  // fast shutdown: clients are gone
    m_server->Wait();
}

PostgresProcess& PostgresProcess::Shared() {
    // The first call starts the cluster and later ones reuse it; it is shut down at program exit.
    // If the constructor throws, the next call tries again.
    static PostgresProcess shared;
    return shared;
}

void PostgresProcess::WaitUntilReady() {
    std::string conninfo = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=postgres dbname=postgres";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (PQping(conninfo.c_str()) != PQPING_OK) {
        // Notices a server that has already exited, instead of waiting out the 30 seconds.
        if (m_server->TryWait()) throw std::runtime_error("PostgreSQL did not start; see " + m_dir.File("server.log"));
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("PostgreSQL did not start in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PostgresProcess::Execute(const std::string& sql) {
    std::string conninfo = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=postgres dbname=postgres";
    PGconn* connection = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    // After a failed connection PQexec returns null, which PQresultStatus reports as a fatal
    // error, so that case also ends in the throw below.
    auto status = PQresultStatus(result);
    // Copied because PQfinish frees the message; both handles are released before anything is
    // thrown.
    std::string error = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(sql + " failed: " + error);
}

std::string PostgresProcess::CreateDatabase() {
    // Process id and counter keep names distinct, as in "lumivale_4321_2". Lower-case letters,
    // digits and underscores need no quoting in the SQL.
    std::string name = "lumivale_" + std::to_string(getpid()) + "_" + std::to_string(++m_databases);
    Execute("CREATE DATABASE " + name);
    return "postgresql://postgres@127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

} // namespace backend::test
