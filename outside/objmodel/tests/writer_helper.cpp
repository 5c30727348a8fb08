// A second writer for the library's tests: connects as a login and, once a start file exists
// (so that two of them write at the same time), draws ids by writing.
//
//   objmodel_writer_helper TYPE SERVER MASTER LOGIN PASSWORD_ENV START_FILE MODE ARGS...
//     libraries N PREFIX   a session in the first repository, then N libraries PREFIX-1..N
//     repository NAME      creates the repository NAME (installing mode)
//     session REPOSITORY   a session in the named repository, left connected (killed process)
// Prints one id a line; exit status 0 when every step succeeded, else the failing result.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"

namespace {

// Waits until the start file exists; two minutes at most, a guard against a test that never
// makes it (the test starts every writer first, which a busy machine may take long over).
bool WaitForStart(const char* file) {
    for (int i = 0; i < 12000; ++i) {
        if (access(file, F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The repository of a name in the master's list (lent), 0 when missing.
HQVOBJ FindRepository(HQVOBJ list, const char* name) {
    for (uint32_t i = 0; i < QVObjectSize(list); ++i) {
        const HQVOBJ r = QVObjectSelect(list, i);
        if (!name || std::strcmp(QVObjectName(r), name) == 0) return r;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 9) return 2;
    const char* password = std::getenv(argv[5]);
    const std::string mode = argv[7];
    char master[QV_MASTER_BUFFER] = {};
    std::snprintf(master, sizeof master, "%s", std::strcmp(argv[3], "-") == 0 ? "" : argv[3]);
    if (mode == "repository") QVSetInstalling(1);
    KDMRC rc = QVStartup(nullptr, nullptr, argv[2], argv[4], password ? password : "", master,
                         ExtFindServerTypeByName(argv[1]), nullptr);
    if (rc != 0) {
        std::fprintf(stderr, "start-up failed (%ld)\n", rc);
        _exit(static_cast<int>(rc));
    }
    if (mode == "repository") {
        if (!WaitForStart(argv[6])) _exit(3);
        HQVOBJ repo = 0;
        rc = QVObjectCreate(argv[8], "Quorvant", 0, 0, &repo);
        if (rc != 0) {
            for (int i = 1; i <= QVGetMessageCount(); ++i)
                std::fprintf(stderr, "%s\n", QVGetMessageText(i));
            _exit(static_cast<int>(rc));
        }
        QVObjectDrop(repo);
        QVShutdown();
        return 0;
    }
    HQVOBJ list = 0;
    QVListObjectAllocate("Quorvant", "Repositories", &list);
    QVObjectOpen(list, QV_OPEN_CONTENTS | QV_OPEN_READWRITE);
    const HQVOBJ repo = FindRepository(list, mode == "session" ? argv[8] : nullptr);
    if (!repo) _exit(8);
    if (QVUseRepositoryDB(repo) != 0) _exit(9);
    if (!WaitForStart(argv[6])) _exit(3);
    if (!QVApplicationSessionStart(repo, 0, 0, nullptr)) _exit(10);
    if (mode == "session") {
        std::printf("%u\n", QVSessionId(repo));
        std::fflush(stdout);
        _exit(0); // as a killed process: the session stays connected
    }
    if (mode != "libraries" || argc < 10) _exit(2);
    const int n = std::atoi(argv[8]);
    for (int i = 1; i <= n; ++i) {
        HQVOBJ h = 0;
        const std::string name = std::string(argv[9]) + "-" + std::to_string(i);
        rc = QVObjectCreate(name.c_str(), "Library", 0, 0, &h);
        if (rc != 0) _exit(static_cast<int>(rc));
        std::printf("%u\n", QVObjectId(h));
        QVObjectClose(h);
        QVObjectDrop(h);
    }
    std::fflush(stdout);
    QVObjectClose(list);
    QVObjectDrop(list);
    QVShutdown();
    return 0;
}
