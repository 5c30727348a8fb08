// The fixture of the picker tests against the seeded repository "Main" on SQLite and on
// PostgreSQL: the application connected as the owner (alice), the seeded ids by key, the stored
// rows as sqlite3 or psql shows them, objects held open for a test, and a second login's
// session that locks or uses an object and is left behind by a killed process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "objmodel/qvapi.h"
#include "platform/desk/desk.h"
#include "repoui/qv_base_app.h"

namespace pickertest {

// A modeless dialog of the test's templates, created and shown as the user sees it.
class TestDialog : public CDialog {
  public:
    TestDialog() = default;
    BOOL Open(UINT id);
};

class PickersTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the application as the program does (ConnectToQV).
    KDMRC ConnectAs(const std::string& login, const std::string& password);
    uint32_t IdOf(const char* key);
    std::string Rows(const std::string& sql);
    static std::string Id(uint32_t id) { return std::to_string(id); }
    // Opens the object with the mode in the application's session; released at the end.
    HQVOBJ OpenObject(uint32_t id, unsigned int mode);
    // The second login's program opens the object with the mode and is killed: its session
    // keeps the access (and the lock). This program reconnects meanwhile: call it before
    // opening anything. The other session is ended at the end of the test.
    void UseInOtherSession(uint32_t id, unsigned int mode);
    // Ends the second login's sessions (the owner is an administrator).
    void EndOtherSessions();
    // The access rows of the application's session for the object: "" or the mode.
    std::string MyAccess(uint32_t id);
    // The session holding the object's lock: "" when none.
    std::string LockHolder(uint32_t id);

    repouitest::SeededServer* seeded_ = nullptr;
    HQVOBJ repository_ = 0;
    std::vector<HQVOBJ> open_;
    bool otherSession_ = false;
};

std::string PngName(const std::string& what, const std::string& kind);

// What the change-control review window lists (each item's description, in order), read as
// the user sees it; then the review's Continue is pressed.
std::vector<std::string> ReadReviewAndContinue(HWND review);

} // namespace pickertest
