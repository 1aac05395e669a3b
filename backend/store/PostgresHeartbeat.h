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
// its registrations, so a starting process never runs another live one's. Beats have a thread and
// a connection of their own, so running many taken-over writes never makes this process look gone.
class PostgresHeartbeat {
public:
    static constexpr std::chrono::seconds kInterval{1};
    static constexpr std::chrono::seconds kTakeOver{5};

    // Registers the process and takes over what gone processes left, before any request is served.
    // `orphansTaken` runs on a thread of the heartbeat's whenever later looks take some over.
    PostgresHeartbeat(const std::string& address, std::string process, std::function<void()> orphansTaken);
    ~PostgresHeartbeat();  // stops and removes the entry
    PostgresHeartbeat(const PostgresHeartbeat&) = delete;
    PostgresHeartbeat& operator=(const PostgresHeartbeat&) = delete;

    void Start();
    void Stop();

private:
    // Runs `tick` every interval until Stop, saying a failure once until it passes.
    void Every(const char* what, PgConnection& connection, const std::function<void()>& tick);
    void Beat();
    // Removes the entries of gone processes and makes their registrations (and any of processes
    // without an entry) this one's. True when this process has registrations of others to run.
    bool TakeOverOrphans();

    PgConnection m_beats;
    PgConnection m_takeOvers;
    std::string m_process;
    std::function<void()> m_orphansTaken;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    int m_beatCount = 0;
    std::thread m_beating;
    std::thread m_takingOver;
};

} // namespace backend
