// Plants arbitrary recovery entries in the master's meta table of the object-model library and
// starts a client, whose start settles what interrupted builds and drops left (a SQLite
// directory server in the target's scratch folder, holding the master, the repositories "Main"
// and "Spare" and a database "Busy" that is no repository's).
//
// Input: lines of "<kind><name>[TAB<value>]", each an entry "drop:<name>" (kind byte even) or
// "swap:<name>" (odd) with its value (NULs left out); the input's length picks an installing
// start or a client's. Whatever the entries say, the start:
// - succeeds, and registers the same repositories at the same places, each database still
//   holding what it held (checked with SQLite directly, as an independent reader);
// - leaves the server's own and the master's databases, and "Busy" with its table;
// - logs nothing but its reports of the entries it leaves alone, and reports every entry it
//   leaves (an entry it acts on is the master's own, and goes).
// The planted entries are removed after each input, so every input starts from the same state.
#include <sodium.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbserver/servertypes.h"
#include "fuzz/fuzz_support.h"
#include "objmodel/qvapi.h"
#include "outside/modelcore/appserver.h"
#include "platform/desk/desk.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_master_recovery", what);
}

constexpr const char* kPassword = "fuzz-Pa55word";
constexpr size_t kEntries = 16;

void Ignore(void*, char*, unsigned long, unsigned long) {}

// Rows of a query on a database file of the server, one a line, columns joined by "|".
std::string Rows(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const unsigned char* v = sqlite3_column_text(s, c);
                    out += (c ? "|" : "") + std::string(v ? reinterpret_cast<const char*>(v) : "");
                }
                out += "\n";
            }
        } else {
            out = std::string("<") + sqlite3_errmsg(db) + ">";
        }
        sqlite3_finalize(s);
    } else {
        out = "<no file>";
    }
    sqlite3_close(db);
    return out;
}

// Runs statements with text parameters on a database file of the server.
void Change(const std::string& file, const std::string& sql,
            const std::vector<std::string>& values = {}) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
          "a database file does not open");
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(s, int(i + 1), values[i].data(), int(values[i].size()), SQLITE_TRANSIENT);
    Check(sqlite3_step(s) == SQLITE_DONE, sqlite3_errmsg(db));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

struct Server {
    std::string directory, type = "SQLite";
    void* serverType = nullptr;
    std::string Master() const { return directory + "/qvmaster.db"; }
    // What must hold after any start.
    std::string State() const {
        return Rows(Master(), "SELECT repo_id, name, location FROM qvm_repository ORDER BY 1") +
               Rows(directory + "/master.db",
                    "SELECT name FROM modelcore_databases ORDER BY name") +
               Rows(directory + "/Main.db", "SELECT COUNT(*) FROM qv_object") +
               Rows(directory + "/Spare.db", "SELECT COUNT(*) FROM qv_object") +
               Rows(directory + "/Busy.db", "SELECT name FROM sqlite_master");
    }
    std::string state;
};

void Start(Server& s, int installing) {
    QVSetInstalling(installing);
    char master[QV_MASTER_BUFFER] = "qvmaster";
    Check(QVStartup(nullptr, nullptr, s.directory.c_str(), "fuzz", kPassword, master, s.serverType,
                    nullptr) == 0,
          "a start failed");
}

Server& TheServer() {
    static Server* server = [] {
        auto* s = new Server;
        desk::Reset();
        desk::SetQuiet(true);
        s->directory = fuzz::ScratchFolder("fuzz_master_recovery.") + "server";
        s->serverType = ExtFindServerTypeByName("SQLite");
        Check(s->serverType != nullptr, "no SQLite server type");
        Check(CreateAppServer(s->serverType, s->directory.c_str(), "fuzz", kPassword) == 0,
              "no server");
        // The login's hash with the cheapest parameters: every input costs a start.
        char hash[crypto_pwhash_STRBYTES];
        Check(sodium_init() >= 0 &&
                  crypto_pwhash_str(hash, kPassword, std::strlen(kPassword),
                                    crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) == 0,
              "no login hash");
        Change(s->directory + "/master.db",
               "UPDATE modelcore_logins SET password_hash = ? WHERE name = 'fuzz'", {hash});
        Start(*s, 1);
        for (const char* name : {"Main", "Spare"}) {
            HQVOBJ repo = 0;
            Check(QVObjectCreate(name, "Quorvant", 0, 0, &repo) == 0, "no repository");
            QVObjectDrop(repo);
        }
        QVShutdown();
        HAPPCONN c = 0;
        InitAppServer(&c, s->serverType, Ignore, Ignore);
        Check(ConnectAppServer(c, "fuzz", kPassword, s->directory.c_str()) == 0 &&
                  ExecuteAppServerCommand(c, "CREATE DATABASE Busy", 0) == 0 &&
                  OpenAppServerDatabase(c, "Busy") == 0 &&
                  ExecuteAppServerCommand(c, "CREATE TABLE kept (x INTEGER)", 0) == 0,
              "no database Busy");
        CloseAppServer(c);
        s->state = s->State();
        return s;
    }();
    return *server;
}

struct Planted {
    std::string key, value;
};

std::vector<Planted> Entries(const uint8_t* data, size_t size) {
    std::vector<Planted> out;
    size_t at = 0;
    while (at < size && out.size() < kEntries) {
        size_t end = at;
        while (end < size && data[end] != '\n')
            ++end;
        if (end > at) {
            // The library reads texts as C strings: a NUL is no part of an entry.
            std::string line;
            for (size_t i = at + 1; i < end; ++i)
                if (data[i]) line += char(data[i]);
            const size_t tab = line.find('\t');
            Planted p{(data[at] % 2 ? "swap:" : "drop:") + line.substr(0, tab),
                      tab == std::string::npos ? "" : line.substr(tab + 1)};
            bool again = false;
            for (const Planted& q : out)
                again = again || q.key == p.key;
            if (!again) out.push_back(std::move(p));
        }
        at = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    Server& s = TheServer();
    const std::vector<Planted> entries = Entries(data, size);
    for (const Planted& p : entries)
        Change(s.Master(), "INSERT OR REPLACE INTO qvm_meta (key, value) VALUES (?, ?)",
               {p.key, p.value});

    Start(s, size % 2);
    std::vector<std::string> messages;
    for (int n = 1; n <= QVGetMessageCount(); ++n)
        messages.push_back(QVGetMessageText(n));
    QVShutdown();

    for (const std::string& m : messages)
        Check(m.find("is left alone: ") != std::string::npos, "the start logged a failure");
    for (const Planted& p : entries) {
        sqlite3* db = nullptr;
        Check(sqlite3_open_v2(s.Master().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
              "the master does not open");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM qvm_meta WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, p.key.data(), int(p.key.size()), SQLITE_TRANSIENT);
        const bool left = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (!left) continue;
        bool reported = false;
        const std::string said = "the master's entry '" + p.key + "' is left alone";
        for (const std::string& m : messages)
            reported = reported || m.find(said) != std::string::npos;
        Check(reported, "an entry was left without a word");
    }
    Check(s.State() == s.state, "the start changed the repositories or the server's databases");
    Change(s.Master(), "DELETE FROM qvm_meta WHERE substr(key, 1, 5) IN ('swap:', 'drop:')");
    return 0;
}
