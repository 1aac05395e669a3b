// A client in a process of its own, for tests that kill it: opens a stream, registers an
// on-disconnect write of false at <mark path>, sets it to true, says "ready" and waits.
#include "tests/backend/support/SseReader.h"
#include "tests/backend/support/TestHttp.h"

#include <iostream>
#include <thread>

using namespace backend::test;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: backend_stream_peer <base url> <id token> <listen path> <mark path>\n";
        return 2;
    }
    std::string baseUrl = argv[1], token = argv[2], listenPath = argv[3], markPath = argv[4];
    SseReader stream(baseUrl, DbTarget(listenPath, token));
    std::string connection = stream.Connect();
    TestHttp http(baseUrl);
    if (http.Put(DbTarget(markPath, token, "ondisconnect=" + connection), false).status != 200) return 1;
    if (http.Put(DbTarget(markPath, token), true).status != 200) return 1;
    std::cout << "ready " << connection << std::endl;
    while (true) std::this_thread::sleep_for(std::chrono::seconds(60));
}
