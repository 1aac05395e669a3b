#pragma once

#include "backend/store/PgConnection.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace backend {

// This server process's entry among the processes sharing a database. It beats every second;
// a process whose beat is older than kTakeOver is taken for gone, and the first process to see
// that takes its on-disconnect registrations over (exactly one does: removing the entry and
// taking them happen in one transaction) and runs them. A process that is still beating keeps
// its registrations, so a starting process never runs another live one's.
class PostgresHeartbeat {
public:
    static constexpr std::chrono::seconds kInterval{1};
    static constexpr std::chrono::seconds kTakeOver{5};

    // Registers the process and takes over what gone processes left, before any request is served.
    // `orphansTaken` runs on the heartbeat's thread whenever later beats take some over.
    PostgresHeartbeat(const std::string& address, std::string process, std::function<void()> orphansTaken);
    ~PostgresHeartbeat();  // stops beating and removes the entry
    PostgresHeartbeat(const PostgresHeartbeat&) = delete;
    PostgresHeartbeat& operator=(const PostgresHeartbeat&) = delete;

    void Start();
    void Stop();

private:
    void Loop();
    void Beat();
    // Removes the entries of gone processes and makes their registrations (and any of processes
    // without an entry) this one's. True when this process has registrations of others to run.
    bool TakeOverOrphans();

    PgConnection m_connection;
    std::string m_process;
    std::function<void()> m_orphansTaken;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_failing = false;
    int m_beats = 0;
    std::thread m_thread;
};

} // namespace backend
