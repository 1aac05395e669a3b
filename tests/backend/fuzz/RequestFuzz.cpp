// Request fuzz test: seeded, bounded in requests and time. Mutated requests go to a real
// lumivale-server on a loopback port; any crash, hang or 5xx answer fails the run.
//   backend_request_fuzz --requests 20000 --seed 7     a longer run
#include "tests/backend/fuzz/RequestMaker.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/RawConnection.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace backend::test;
using Clock = std::chrono::steady_clock;

namespace {

// Makes raw bytes readable in a report: a, CR, LF becomes a\x0D\x0A. A backslash is escaped too,
// so one in the output marks an escape. Only the first 600 bytes are shown, followed by the full
// size if there were more.
std::string Printable(const std::string& bytes) {
    std::string out;
    // Unsigned, because a negative char would be widened and print FFFFFFFF for the byte FF.
    for (unsigned char c : bytes.substr(0, 600)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return bytes.size() > 600 ? out + "... (" + std::to_string(bytes.size()) + " bytes)" : out;
}

// Gives asset requests something to hit: a small file, one of 200,000 bytes and one in a
// subfolder.
void WriteAssets(LiveBackend& backend) {
    auto assets = backend.Dir().Path() / "content" / "assets";
    WriteFile(assets / "small.json", R"({"catalog": 1})");
    WriteFile(assets / "medium.bin", std::string(200000, 'm'));
    WriteFile(assets / "nested" / "deep.txt", "deep");
}

// Signs in new accounts on each call, so workers do not share players. The values are positional
// and must keep the field order of FuzzAccounts.
FuzzAccounts SignIn(const LiveBackend& backend) {
    Account player = backend.SignInAnonymously(), other = backend.SignInAnonymously();
    return {backend.SignInOperator().idToken, player.uid, player.idToken, other.uid, other.idToken, player.refreshToken,
            LiveBackend::kBotToken, LiveBackend::kChatId};
}

// Shared by all workers. The counters are atomic, so the mutex is needed only to keep the lines of
// one report together.
struct Tally {
    std::atomic<std::size_t> sent{0}, crashes{0}, hangs{0}, serverErrors{0};
    std::atomic<std::size_t> byClass[6] = {};  // first answers by status class; [0]: none
    std::atomic<bool> stop{false};
    std::mutex printing;

    void Report(const char* what, std::size_t index, const std::string& request, const std::string& answer) {
        std::lock_guard lock(printing);
        std::cout << what << " at request " << index << "\n  request: " << Printable(request)
                  << "\n  answer:  " << Printable(answer) << std::endl;
    }
};

// True when the bytes hold a status line of a 5xx answer ("HTTP/1.1 5xx ").
bool HoldsServerError(const std::string& received) {
    // Looks at each occurrence and not just the first, since one connection can carry several
    // answers.
    for (std::size_t at = received.find("HTTP/1."); at != std::string::npos; at = received.find("HTTP/1.", at + 1)) {
        // Skips the eight characters of HTTP/1.1, so a 503 answer gives the five characters " 503
        // ", blanks included.
        std::string_view status = std::string_view(received).substr(at + 8, 5);
        if (status.size() == 5 && status[0] == ' ' && status[1] == '5' && std::isdigit(static_cast<unsigned char>(status[2])) &&
            std::isdigit(static_cast<unsigned char>(status[3])) && status[4] == ' ') {
            return true;
        }
    }
    return false;
}

// Sends one request, says nothing more will come, and reads until the server closes.
void Exchange(LiveBackend& backend, const RequestMaker::Request& request, std::size_t index,
              std::chrono::seconds hangAfter, Tally& tally) {
    try {
        RawConnection connection(backend.Http());
        connection.Send(request.bytes);
        connection.ShutdownSend();
        bool closed = connection.ReadUntilClosed(hangAfter);
        // A hang does not end the check: whatever arrived before the time ran out is still
        // classified below.
        if (!closed) {
            ++tally.hangs;
            tally.Report("hang", index, request.bytes, connection.Received());
        }
        const std::string& received = connection.Received();
        // In "HTTP/1.1 404" index 9 holds the 4, which counts in byClass[4]. The size test guards
        // that index, and anything else counts as no answer in byClass[0].
        bool answered = received.rfind("HTTP/1.", 0) == 0 && received.size() > 9 && received[9] >= '1' && received[9] <= '5';
        ++tally.byClass[answered ? received[9] - '0' : 0];
        if (HoldsServerError(received)) {
            ++tally.serverErrors;
            tally.Report("server error", index, request.bytes, connection.Received());
        }
    } catch (const std::exception& error) {
        // A failed exchange with a live server counts as a hang; if the process has ended, the
        // check below counts it as a crash.
        if (!backend.Process().ExitStatus()) {
            ++tally.hangs;
            tally.Report("no connection", index, request.bytes, error.what());
        }
    }
    // The exchange returns the old flag, so one dead server is counted once, however many workers
    // notice it. With several requests in flight, the one reported is not necessarily the cause.
    if (backend.Process().ExitStatus() && !tally.stop.exchange(true)) {
        ++tally.crashes;
        tally.Report("crash", index, request.bytes, "");
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"backend_request_fuzz: mutated requests against a real lumivale-server; fails on any crash, hang or 5xx"};
    std::size_t requests = 3000;
    std::uint64_t seed = 1;
    int seconds = 240, workers = 4, hangSeconds = 10;
    app.add_option("--requests", requests, "how many requests to send");
    app.add_option("--seed", seed, "the seed of the requests (the same seed, the same requests)");
    app.add_option("--seconds", seconds, "stop sending after this long");
    app.add_option("--workers", workers, "requests in flight at once")->check(CLI::Range(1, 64));
    app.add_option("--hang-seconds", hangSeconds, "an answer later than this is a hang");
    // The macro returns from main by itself for --help or a bad option.
    CLI11_PARSE(app, argc, argv);

    // Declared before the server so that it is destroyed after it: the log's folder must outlast
    // the process writing there.
    TempFolder logs;
    try {
        // Small limits, so the requests run into them.
        LiveBackend backend(nlohmann::json{{"max_body_bytes", 65536}, {"max_value_bytes", 2048}, {"max_write_leaves", 400},
                                           {"header_timeout_seconds", 2}, {"idle_timeout_seconds", 2}},
                            LaunchOptions{true, logs.File("server.log"), "warn", 0});
        WriteAssets(backend);
        Tally tally;
        std::atomic<std::size_t> next{0};
        auto start = Clock::now();
        auto deadline = start + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                // Each worker has its own generator: seed 7 gives worker 2 the value 7000023. The
                // requests therefore depend on the number of workers as well as on the seed.
                RequestMaker maker(seed * 1000003 + static_cast<std::uint64_t>(w), SignIn(backend));
                for (std::size_t done = 0; !tally.stop; ++done) {
                    // Each index is handed out once across the workers, so together they send at
                    // most `requests`.
                    std::size_t index = next++;
                    // The deadline is checked only between requests, so the run can pass it by the
                    // length of an exchange.
                    if (index >= requests || Clock::now() > deadline) return;
                    // Some requests sign out or revoke: sign in afresh now and then.
                    if (done > 0 && done % 250 == 0) maker.SetAccounts(SignIn(backend));
                    Exchange(backend, maker.Next(), index, std::chrono::seconds(hangSeconds), tally);
                    // Counts finished exchanges, including those that got no answer.
                    ++tally.sent;
                }
            });
        }
        for (auto& thread : threads) thread.join();
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Workers leave only by count, deadline or crash, so too few sent without a crash means
        // the time ran out.
        if (tally.sent < requests && !tally.stop) std::cout << "stopped at the time bound" << std::endl;
        std::cout << "request fuzz, seed " << seed << ": " << tally.sent << " requests in " << elapsed << " s: "
                  << tally.crashes << " crashes, " << tally.hangs << " hangs, " << tally.serverErrors
                  << " server errors (5xx)" << std::endl;
        std::cout << "first answers: " << tally.byClass[2] << " 2xx, " << tally.byClass[3] << " 3xx, " << tally.byClass[4]
                  << " 4xx, " << tally.byClass[1] << " 1xx, " << tally.byClass[0] << " none (connection closed)" << std::endl;
        // Refusals (4xx) and connections closed without an answer are acceptable results for
        // mutated requests and do not fail the run.
        bool clean = tally.crashes == 0 && tally.hangs == 0 && tally.serverErrors == 0;
        if (!clean) {
            std::ifstream log(logs.File("server.log"));
            std::cout << "server log:\n" << log.rdbuf() << std::endl;
        }
        return clean ? 0 : 1;
    } catch (const std::exception& error) {
        // Exceptions on the main thread, such as during setup, fail the run too.
        std::cerr << "backend_request_fuzz: " << error.what() << "\n";
        return 1;
    }
}
