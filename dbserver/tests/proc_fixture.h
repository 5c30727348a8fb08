// A CQVServerProc logged in to a fresh server of each kind (a SQLite directory, a SQLite file, a
// database of the program's PostgreSQL cluster), beside the core library's own connection `conn`
// to the same database for checking what the server holds.
#pragma once

#include <memory>
#include <string>

#include "dbserver/serverproc.h"
#include "fixture.h"

namespace dbtest {

using mctest::Kind;

// The error handler a user of CQVServerProc gives to Init: it records the number.
inline void OnError(void* context, char* text, unsigned long number, unsigned long severity) {
    mctest::OnError(context, text, number, severity);
    CQVServerProc::m_nLastServerError = static_cast<long>(number);
}

class ProcTest : public mctest::ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        proc = MakeProc();
        ASSERT_TRUE(proc);
        mctest::Errors().clear();
        CQVServerProc::ResetError();
    }
    void TearDown() override {
        if (proc) proc->Close();
        proc.reset();
        ServerTest::TearDown();
    }

    // A new object, initialised, logged in and on the work database; null when that fails.
    std::unique_ptr<CQVServerProc> MakeProc() {
        auto p = std::make_unique<CQVServerProc>(type);
        if (p->Init(OnError, mctest::OnMessage) != 0) return nullptr;
        if (p->Connect(mctest::kLogin, mctest::kPassword, server.c_str()) != 0) return nullptr;
        if (kind == Kind::kSqliteDirectory && p->OpenDatabase("work") != 0) return nullptr;
        return p;
    }

    // What the core's own connection reads (first column of the first row).
    std::string Check(const std::string& sql) { return mctest::Scalar(conn, sql); }

    std::unique_ptr<CQVServerProc> proc;
};

inline const auto kAllKinds =
    ::testing::Values(Kind::kSqliteDirectory, Kind::kSqliteFile, Kind::kPostgres);

} // namespace dbtest
