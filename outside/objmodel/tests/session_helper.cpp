// A second process for the library's tests: connects as a login, starts a session in the first
// repository and optionally locks or opens objects, then either exits as a killed process would
// (the session stays connected) or shuts down (detaching a session that holds locks). With "wait
// FILE" it stays, running its session, until the file exists (then prints "done"), so that a
// test can see what another program finds while it runs (it prints "waiting" once its steps
// are done).
//
//   objmodel_session_helper TYPE SERVER MASTER LOGIN PASSWORD_ENV
//                           [lock ID] [open ID] [details ID] [wait FILE] [hold] [shutdown]
// Prints the session id, and for "details" the object's last update as the diagram chooser's
// details show it ("Diagram Get Details"): "details ID: <Updated_By>|<Updated, local time
// YYYY-MM-DD HH:MM:SS>", or "details ID: never" when it was never updated. Exit status 0 when
// every step succeeded, else the failing result. With "hold" the helper prints "held" once its
// steps succeeded and keeps its session, its connection and what it locked or opened until its
// standard input ends; then it unlocks what it locked and shuts down, ending its session.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "rowtable/rowtable.h"

namespace {

// The "details" step: the object's "Updated" and "Updated_By" of "Diagram Get Details".
KDMRC PrintDetails(HQVOBJ repo, HQVOBJ object, uint32_t id) {
    const HRTM t = QVQueryExecute(repo, "Diagram Get Details", object, nullptr, 1);
    if (!t || rtm_get_nrows(t) != 1) return 36;
    const HRTMROW row = rtm_nth_row(t, 0);
    const int updatedBy = rtm_col_index(t, "Updated_By");
    const RTM_VAL cell = rtm_row_val(rtm_col_index(t, "Updated"), row);
    const auto* updated = cell == -1 ? nullptr : reinterpret_cast<const RTMDATETIME*>(cell);
    if (!updated || updated->year == 0) {
        std::printf("details %u: never\n", id);
    } else {
        const char* by = rtm_is_null(updatedBy, row)
                             ? ""
                             : reinterpret_cast<const char*>(rtm_row_val(updatedBy, row));
        std::printf("details %u: %s|%04d-%02d-%02d %02d:%02d:%02d\n", id, by ? by : "",
                    updated->year + 1900, updated->month + 1, updated->day, updated->hour,
                    updated->minute, updated->second);
    }
    std::fflush(stdout);
    rtm_delete(t);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    const char* password = std::getenv(argv[5]);
    char master[QV_MASTER_BUFFER] = {};
    std::snprintf(master, sizeof master, "%s", argv[3]);
    KDMRC rc = QVStartup(nullptr, nullptr, argv[2], argv[4], password ? password : "", master,
                         ExtFindServerTypeByName(argv[1]), nullptr);
    if (rc != 0) _exit(static_cast<int>(rc));
    HQVOBJ list = 0;
    QVListObjectAllocate("Quorvant", "Repositories", &list);
    QVObjectOpen(list, QV_OPEN_CONTENTS | QV_OPEN_READWRITE);
    const HQVOBJ repo = QVObjectSelect(list, 0);
    if (!repo) _exit(8);
    QVUseRepositoryDB(repo);
    if (!QVApplicationSessionStart(repo, 0, 0, nullptr)) _exit(10);
    std::printf("%u\n", QVSessionId(repo));
    std::fflush(stdout);
    bool shutdown = false, hold = false;
    std::vector<HQVOBJ> locked;
    for (int i = 6; i < argc; ++i) {
        if (std::strcmp(argv[i], "shutdown") == 0) {
            shutdown = true;
            continue;
        }
        if (std::strcmp(argv[i], "hold") == 0) {
            hold = true;
            continue;
        }
        if (i + 1 >= argc) return 2;
        if (std::strcmp(argv[i], "wait") == 0) {
            std::printf("waiting\n");
            std::fflush(stdout);
            // At most as long as a test may last.
            struct stat st;
            for (int waited = 0; stat(argv[i + 1], &st) != 0 && waited < 600 * 100; ++waited)
                usleep(10000);
            std::printf("done\n");
            std::fflush(stdout);
            ++i;
            continue;
        }
        const uint32_t id = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        HQVOBJ h = 0;
        rc = QVObjectAllocateClosed(id, repo, &h);
        if (rc == 0 && std::strcmp(argv[i], "lock") == 0) {
            rc = QVObjectLock(h, 0, "Edit");
            if (rc == 0) locked.push_back(h);
        }
        if (rc == 0 && std::strcmp(argv[i], "open") == 0) rc = QVObjectOpen(h, QV_OPEN_READWRITE);
        if (rc == 0 && std::strcmp(argv[i], "details") == 0) rc = PrintDetails(repo, h, id);
        if (rc != 0) _exit(static_cast<int>(rc));
        ++i;
    }
    if (hold) {
        std::printf("held\n");
        std::fflush(stdout);
        char buffer[256];
        while (read(0, buffer, sizeof buffer) > 0) {
        }
        for (HQVOBJ h : locked)
            QVObjectUnlock(h, 0, "Edit");
        shutdown = true;
    }
    if (shutdown) {
        QVShutdown();
        return 0;
    }
    _exit(0); // as a killed process: nothing is closed or ended
}
