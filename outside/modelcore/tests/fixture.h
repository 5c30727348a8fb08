// Shared set-up of the core library's tests: a fresh server of each kind per test (a SQLite
// directory, a SQLite file, a database of the program's PostgreSQL cluster) with a login, and a
// record of what the error and message handlers received.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/modelcore/appserver.h"
#include "pg_cluster.h"
#include "platform/desk/desk.h"

namespace mctest {

struct Report {
    std::string text;
    unsigned long number;
    unsigned long severity;
};

inline std::vector<Report>& Errors() {
    static std::vector<Report> errors;
    return errors;
}
inline std::vector<Report>& Messages() {
    static std::vector<Report> messages;
    return messages;
}
inline void OnError(void*, char* text, unsigned long number, unsigned long severity) {
    Errors().push_back({text, number, severity});
}
inline void OnMessage(void*, char* text, unsigned long number, unsigned long severity) {
    Messages().push_back({text, number, severity});
}
inline bool ErrorSeen(unsigned long number) {
    for (const Report& r : Errors())
        if (r.number == number) return true;
    return false;
}

enum class Kind { kSqliteDirectory, kSqliteFile, kPostgres };

inline const char* KindName(Kind k) {
    switch (k) {
    case Kind::kSqliteDirectory:
        return "SqliteDirectory";
    case Kind::kSqliteFile:
        return "SqliteFile";
    default:
        return "Postgres";
    }
}

inline const char* kLogin = "tester";
inline const char* kPassword = "s3cret-Pa55";

// The superuser connection to the cluster, made once: it adds the test login.
inline HAPPCONN PgAdmin() {
    static HAPPCONN admin = 0;
    if (admin) return admin;
    pgtest::PgCluster& cluster = pgtest::SharedCluster();
    if (!cluster.Running()) return 0;
    InitAppServer(&admin, FindServerTypeByName("PostgreSQL"), OnError, OnMessage);
    if (ConnectAppServer(admin, cluster.Superuser().c_str(), cluster.Password().c_str(),
                         (cluster.Server() + "/postgres").c_str()) != 0 ||
        AppServerCreateLogin(admin, kLogin, kPassword) != 0) {
        CloseAppServer(admin);
        admin = 0;
    }
    return admin;
}

// Runs a command and fetches its first row's first column as text ("" when none).
inline std::string Scalar(HAPPCONN c, const std::string& sql) {
    if (ExecuteAppServerCommand(c, sql.c_str(), 0) != 0) return "<failed>";
    char buffer[256] = {};
    long last = 0;
    if (AppServerBind(c, 1, buffer, sizeof buffer, 2, &last) != 0) return "<no column>";
    if (AppServerFetchRow(c) != 0) return "<no row>";
    AppServerFlushResults(c);
    return buffer;
}

// Runs sql through a call with one integer parameter and gives the first column of its first row
// (or "<none>", "<failed>"), reading the rest of the rows only when readAll.
inline std::string CallFirst(HAPPCONN c, const std::string& sql, int32_t value,
                             bool readAll = true) {
    long last = 0;
    if (AppServerInitCall(c, sql.c_str()) != 0 ||
        AppServerSetParam(c, 1, APPSERVER_INT, &value, 4, &last) != 0 ||
        AppServerCallExecute(c) != 0)
        return "<failed>";
    char buffer[64] = {};
    std::string first = "<none>";
    if (AppServerGetRetColsNum(c) > 0 &&
        AppServerBind(c, 1, buffer, sizeof buffer, 2, &last) == 0 && AppServerFetchRow(c) == 0) {
        first = buffer;
        while (readAll && AppServerFetchRow(c) == 0) {
        }
    }
    AppServerCallEnd(c);
    return first;
}

// A fresh server of one kind with the test login, and a connection to its work database.
class ServerTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        Errors().clear();
        Messages().clear();
        kind = GetParam();
        type = FindServerTypeByName(kind == Kind::kPostgres          ? "PostgreSQL"
                                    : kind == Kind::kSqliteDirectory ? "SQLite"
                                                                     : "SQLite single file");
        ASSERT_NE(type, nullptr);
        if (kind == Kind::kPostgres) {
            ASSERT_TRUE(pgtest::SharedCluster().Running()) << pgtest::SharedCluster().Error();
            const HAPPCONN admin = PgAdmin();
            ASSERT_NE(admin, 0u);
            static int counter = 0;
            database = "work_" + std::to_string(++counter);
            ASSERT_EQ(ExecuteAppServerCommand(
                          admin, ("CREATE DATABASE " + database + " OWNER tester").c_str(), 0),
                      0);
            server = pgtest::SharedCluster().Server() + "/" + database;
        } else {
            char dir[] = "/tmp/modelcore.XXXXXX";
            ASSERT_NE(mkdtemp(dir), nullptr);
            directory = dir;
            database = "work";
            server = kind == Kind::kSqliteFile ? directory + "/work.db" : directory + "/server";
            ASSERT_EQ(CreateAppServer(type, server.c_str(), kLogin, kPassword), 0);
        }
        conn = Connect(kLogin, kPassword);
        ASSERT_NE(conn, 0u);
        if (kind == Kind::kSqliteDirectory) {
            ASSERT_EQ(ExecuteAppServerCommand(conn, "CREATE DATABASE work", 0), 0);
            ASSERT_EQ(OpenAppServerDatabase(conn, "work"), 0);
        }
        if (kind == Kind::kPostgres) {
            ASSERT_EQ(AppServerInstallProcedures(conn), 0);
        }
        Errors().clear();
    }

    void TearDown() override {
        for (HAPPCONN c : opened)
            CloseAppServer(c);
        if (kind == Kind::kPostgres && PgAdmin())
            ExecuteAppServerCommand(
                PgAdmin(), ("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str(), 0);
        if (!directory.empty()) std::filesystem::remove_all(directory);
    }

    // A new connection with the login; 0 when it fails.
    HAPPCONN Connect(const char* login, const char* password) {
        HAPPCONN c = 0;
        if (InitAppServer(&c, type, OnError, OnMessage) != 0) return 0;
        if (ConnectAppServer(c, login, password, server.c_str()) != 0) {
            CloseAppServer(c);
            return 0;
        }
        opened.push_back(c);
        return c;
    }

    int Run(const std::string& sql) { return ExecuteAppServerCommand(conn, sql.c_str(), 0); }

    // The spelling of a column type on this server.
    std::string Blob() const { return kind == Kind::kPostgres ? "BYTEA" : "BLOB"; }

    Kind kind{};
    void* type = nullptr;
    std::string directory, server, database;
    HAPPCONN conn = 0;
    std::vector<HAPPCONN> opened;
};

inline std::string ParamName(const ::testing::TestParamInfo<Kind>& info) {
    return KindName(info.param);
}

} // namespace mctest
