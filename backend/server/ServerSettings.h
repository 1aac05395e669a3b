#pragma once

#include <cstddef>
#include <string>

namespace backend {

// Everything a server is started with. Secrets have no built-in values.
struct ServerSettings {
    std::string listen = "127.0.0.1:8080";
    std::string store;
    std::string seed;    // content folder to seed from; empty: no seeding
    std::string rules;   // empty: <seed>/backend/rules.json, or operators only
    std::string assets;  // empty: <seed>/assets
    bool devProviders = false;
    int keepAliveSeconds = 15;
    int idTokenSeconds = 3600;
    int threads = 4;          // I/O threads
    int handlerThreads = 64;  // request handlers; a write waits for its commit on one, so they bound a commit's group

    // Limits that keep one client from hurting the others (0 where noted: no limit).
    std::size_t maxBodyBytes = 16 * 1024 * 1024;   // any request body
    std::size_t maxValueBytes = 1024 * 1024;       // one string value in the tree
    std::size_t maxWriteLeaves = 100000;           // scalar values set by one write
    std::size_t maxConnections = 0;                // 0: from the descriptor limit
    std::size_t maxConnectionsPerAddress = 512;    // 0: no limit
    std::size_t maxStreamsPerAccount = 16;         // 0: no limit; operators have none
    std::size_t maxStreams = 0;                    // 0: the connection limit less a tenth
    int idleTimeoutSeconds = 30;                   // a kept-alive connection waiting for its next request
    int headerTimeoutSeconds = 10;                 // from a request's first byte (or the connection) to its header's end

    std::string signingKey;      // base64 of 32 bytes
    std::string signingKeyFile;  // empty: <sqlite file>.key
    std::string botToken;
    std::string botChatId;

    // Reads a JSON settings file over the defaults; throws std::invalid_argument naming the problem.
    void LoadFile(const std::string& file);
    // LUMIVALE_STORE, LUMIVALE_SIGNING_KEY, LUMIVALE_BOT_TOKEN and LUMIVALE_BOT_CHAT_ID, when set, win.
    void LoadEnvironment();
    // Throws std::invalid_argument when something needed is missing or out of range.
    void Check() const;

    std::string RulesFile() const;
    std::string AssetsDir() const;
    // max_connections, or when 0 what the process's descriptor limit leaves room for.
    std::size_t ConnectionLimit() const;
    // max_streams, or when 0 the connection limit less a tenth, kept for sign-ins and writes.
    std::size_t StreamLimit() const;
};

} // namespace backend
