// The program end to end, on SQLite and on PostgreSQL, in fresh repositories seeded from
// samples/sync.json: the diagram "Billing" (Customer, Invoice with an attribute migrated through
// a relationship, Product with a repeated attribute name, the hidden Invoice Line) and the
// process model "Billing Process" (mirrors of Customer, Invoice and the hidden Invoice Line, an
// unlinked mirror Payment, two activities with CRUD links; no mirror of Product). Rows are read
// with sqlite3 or psql.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

#include "outside/objmodel/tests/write_stretch.h"
#include "run.h"

namespace {

using sbtest::Backend;
using sbtest::ExitedWith;
using sbtest::Repository;
using sbtest::Script;

const char kSynchronized[] = "message: Models successfully synchronized";
const char kCancelled[] = "message: Synchronization attempt cancelled.";
const char kReviewed[] = "desk: review";
const char kKilled[] = "exit: 99";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Objects of a class named in a model: "name" lines in id order.
std::string Objects(const Repository& r, const std::string& model, const std::string& className) {
    return r.Rows("SELECT o.name FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
                  "JOIN qv_object u ON u.id = o.unit_id WHERE u.name = '" +
                  model + "' AND c.name = '" + className + "' ORDER BY o.id;");
}

// A physical property of the object of that name and class in a model ("" when absent); with
// an owner, of the object of that name in the owner of that name.
std::string Prop(const Repository& r, const std::string& model, const std::string& className,
                 const std::string& object, const std::string& property,
                 const std::string& owner = "") {
    return r.Rows("SELECT COALESCE(CAST(p.num_value AS TEXT), CAST(p.ref_id AS TEXT), "
                  "p.text_value) FROM qv_physprop p "
                  "JOIN qv_property d ON d.prop_id = p.prop_id "
                  "JOIN qv_object o ON o.id = p.object_id "
                  "JOIN qv_class c ON c.class_id = o.class_id "
                  "JOIN qv_object u ON u.id = o.unit_id "
                  "JOIN qv_object k ON k.id = o.container_id WHERE u.name = '" +
                  model + "' AND c.name = '" + className + "' AND o.name = '" + object +
                  "' AND d.name = '" + property + "'" +
                  (owner.empty() ? "" : " AND k.name = '" + owner + "'") + ";");
}

std::string IdOf(const Repository& r, const std::string& model, const std::string& className,
                 const std::string& object) {
    return r.Rows("SELECT o.id FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
                  "JOIN qv_object u ON u.id = o.unit_id WHERE u.name = '" +
                  model + "' AND c.name = '" + className + "' AND o.name = '" + object + "';");
}

class SyncBridgeEndToEnd : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Repository repo_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeEndToEnd,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         sbtest::ParamName);

TEST_P(SyncBridgeEndToEnd, ProcessModelIntoDiagramCreatesAndLinks) {
    const std::string out = repo_.Sync(Script("zelmo-kadmo", true));
    ASSERT_TRUE(Has(out, kSynchronized)) << out;
    // The unlinked mirror became an entity with its attributes, and the mirror links to it;
    // Product, which the process model lacks, is gone; the hidden entity stays.
    EXPECT_EQ(Objects(repo_, "Billing", "Entity"), "Customer\nInvoice\nInvoice Line\nPayment");
    const std::string payment = IdOf(repo_, "Billing", "Entity", "Payment");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Payment", "ZLKDEntityId"), payment);
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Amount", "ZLKDAttributeId"),
              IdOf(repo_, "Billing", "Attribute", "Amount"));
    // The activity that gathered an entity became a subject area with its first display.
    EXPECT_TRUE(Has(Objects(repo_, "Billing", "Subject Area"), "Collect Payment"));
    // The mirror of the hidden entity keeps its link and is neither created nor orphaned.
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice Line", "ZLKDEntityId"),
              IdOf(repo_, "Billing", "Entity", "Invoice Line"));
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice Line", "ZLZelmoOnlyFlag"),
              "");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLModel", "Billing Process", "ZLQuorvantIdFlag"),
              "1");
}

// A mirror entity marked Zelmo-only, its attributes not: neither it nor its attributes reach the
// diagram, and the rest synchronizes (the attributes' creates, whose entity was never created,
// used to fail the whole write).
TEST_P(SyncBridgeEndToEnd, AZelmoOnlyMirrorTakesItsAttributesOutAndTheRestSynchronizes) {
    const std::string payment = IdOf(repo_, "Billing Process", "ZLKadmoEntity", "Payment");
    ASSERT_FALSE(payment.empty());
    repo_.Rows("DELETE FROM qv_physprop WHERE object_id = " + payment +
               " AND prop_id IN (SELECT prop_id FROM qv_property WHERE name = "
               "'ZLZelmoOnlyFlag');"
               "INSERT INTO qv_physprop (object_id, prop_id, num_value) SELECT " +
               payment + ", prop_id, 1 FROM qv_property WHERE name = 'ZLZelmoOnlyFlag';");
    ASSERT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Payment", "ZLZelmoOnlyFlag"), "1");
    const std::string out = repo_.Sync(Script("zelmo-kadmo", true));
    ASSERT_TRUE(Has(out, kSynchronized)) << out;
    EXPECT_EQ(Objects(repo_, "Billing", "Entity"), "Customer\nInvoice\nInvoice Line");
    EXPECT_FALSE(Has(Objects(repo_, "Billing", "Attribute"), "Amount"));
}

// The local time now as the details show it: "YYYY-MM-DD HH:MM:SS".
std::string LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A synchronization into the diagram creates, changes and deletes its objects and writes links on
// the process model: the diagram chooser's details of each ("Diagram Get Details", read by a
// session of its own) then tell that the login updated it during the run, where both read "Never
// Updated" after the seed.
TEST_P(SyncBridgeEndToEnd, BothModelsShowWhoUpdatedThemAndWhen) {
    const std::vector<std::string> units = {
        repo_.Rows("SELECT id FROM qv_object WHERE name = 'Billing' AND id = unit_id;"),
        repo_.Rows("SELECT id FROM qv_object WHERE name = 'Billing Process' AND id = unit_id;")};
    std::string steps;
    for (const std::string& unit : units) {
        ASSERT_FALSE(unit.empty());
        steps += "details " + unit + " ";
    }
    steps += "shutdown";
    // What the details say of a unit ("" when the helper said nothing of it).
    auto details = [&](const std::string& out, const std::string& unit) {
        const std::string head = "details " + unit + ": ";
        const size_t at = out.find(head);
        if (at == std::string::npos) return std::string();
        const size_t from = at + head.size();
        return out.substr(from, out.find('\n', from) - from);
    };
    std::string out = repo_.SessionHelper(steps);
    for (const std::string& unit : units)
        EXPECT_EQ(details(out, unit), "never") << out;

    const std::string from = LocalNow();
    const std::string sync = repo_.Sync(Script("zelmo-kadmo", true));
    ASSERT_TRUE(Has(sync, kSynchronized)) << sync;
    const std::string to = LocalNow();
    out = repo_.SessionHelper(steps);
    ASSERT_TRUE(Has(out, "exit: 0")) << out;
    for (const std::string& unit : units) {
        const std::string shown = details(out, unit);
        SCOPED_TRACE(unit + ": " + shown);
        ASSERT_EQ(shown.rfind("alice|", 0), 0u);
        EXPECT_GE(shown.substr(6), from);
        EXPECT_LE(shown.substr(6), to);
    }
}

TEST_P(SyncBridgeEndToEnd, DiagramIntoProcessModelCreatesMirrorsWithDefinitions) {
    const std::string out = repo_.Sync(Script("kadmo-zelmo", true));
    ASSERT_TRUE(Has(out, kSynchronized)) << out;
    // A new mirror for Product, with one mirror of its repeated attribute name; definitions
    // reach the existing mirrors.
    EXPECT_EQ(Objects(repo_, "Billing Process", "ZLKadmoEntity"),
              "Customer\nInvoice\nInvoice Line\nPayment\nProduct");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Product", "ZLKDEntityId"),
              IdOf(repo_, "Billing", "Entity", "Product"));
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice", "ZLDefinitionString"),
              "A bill sent to a customer");
    EXPECT_FALSE(Has(Objects(repo_, "Billing Process", "ZLKadmoAttribute"), "Code\nCode"));
    EXPECT_TRUE(Has(Objects(repo_, "Billing Process", "ZLKadmoAttribute"), "Code"));
    // The hidden entity's mirror and its attributes keep their links and are not orphaned.
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice Line", "ZLZelmoOnlyFlag"),
              "");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Quantity", "ZLZelmoOnlyFlag"),
              "");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Quantity", "ZLKDAttributeId"),
              IdOf(repo_, "Billing", "Attribute", "Quantity"));
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Payment", "ZLZelmoOnlyFlag"), "");
    // The new mirror of an attribute that migrated through a relationship names it.
    const std::string relationship =
        IdOf(repo_, "Billing", "Relationship", "Customer receives Invoice");
    ASSERT_FALSE(relationship.empty());
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Customer Id", "ZLKDRelationId",
                   "Invoice"),
              relationship);
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoAttribute", "Code", "ZLKDRelationId"), "0");
}

TEST_P(SyncBridgeEndToEnd, RenameAndDefinitionReachTheMirror) {
    ASSERT_TRUE(Has(repo_.Sync(Script("kadmo-zelmo", true)), kSynchronized));
    const std::string customer = IdOf(repo_, "Billing", "Entity", "Customer");
    repo_.Rows("UPDATE qv_object SET name = 'Client' WHERE id = " + customer +
               ";"
               "UPDATE qv_textprop SET value = 'Someone who buys' WHERE object_id = " +
               customer + ";");
    const std::string out = repo_.Sync(Script("kadmo-zelmo", true));
    ASSERT_TRUE(Has(out, kSynchronized)) << out;
    // The mirror's "Name" is its name: the mirror is renamed and keeps its link.
    EXPECT_EQ(Objects(repo_, "Billing Process", "ZLKadmoEntity"),
              "Client\nInvoice\nInvoice Line\nPayment\nProduct");
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Client", "ZLKDEntityId"), customer);
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Client", "ZLDefinitionString"),
              "Someone who buys");
}

// Invoice is removed from the diagram (its rows deleted, as another client would): its mirror
// and the mirrors of its attributes stay, lose their links and become Zelmo-only.
TEST_P(SyncBridgeEndToEnd, RemovedPartnerMarksTheMirrorZelmoOnly) {
    const std::string invoice = IdOf(repo_, "Billing", "Entity", "Invoice");
    ASSERT_FALSE(invoice.empty());
    const std::string tree =
        "(SELECT id FROM qv_object WHERE id = " + invoice + " OR container_id = " + invoice + ")";
    repo_.Rows("DELETE FROM qv_member WHERE member_id IN " + tree +
               "; DELETE FROM qv_feature WHERE object_id IN " + tree +
               "; DELETE FROM qv_physprop WHERE object_id IN " + tree +
               "; DELETE FROM qv_textprop WHERE object_id IN " + tree +
               "; DELETE FROM qv_object WHERE id IN " + tree + ";");
    ASSERT_EQ(IdOf(repo_, "Billing", "Entity", "Invoice"), "");

    const std::string out = repo_.Sync(Script("kadmo-zelmo", true));
    ASSERT_TRUE(Has(out, kSynchronized)) << out;
    EXPECT_TRUE(Has(Objects(repo_, "Billing Process", "ZLKadmoEntity"), "Invoice\n"));
    for (const auto& [className, name, link] :
         {std::tuple<const char*, const char*, const char*>{"ZLKadmoEntity", "Invoice",
                                                            "ZLKDEntityId"},
          {"ZLKadmoAttribute", "Invoice Number", "ZLKDAttributeId"},
          {"ZLKadmoAttribute", "Total", "ZLKDAttributeId"}}) {
        EXPECT_EQ(Prop(repo_, "Billing Process", className, name, link), "0") << name;
        EXPECT_EQ(Prop(repo_, "Billing Process", className, name, "ZLZelmoOnlyFlag"), "1") << name;
        EXPECT_EQ(Prop(repo_, "Billing Process", className, name, "ZLZelmoGeneratedFlag"), "1")
            << name;
    }
    // The partners that are still there keep their mirrors' links.
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Customer", "ZLKDEntityId"),
              IdOf(repo_, "Billing", "Entity", "Customer"));
    EXPECT_NE(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Customer", "ZLZelmoOnlyFlag"), "1");

    // Zelmo-only mirrors are left out both ways: the same run again changes nothing, and the
    // run into the diagram (which adds Payment) does not bring Invoice back.
    const std::string before = repo_.ModelRows();
    const std::string again = repo_.Sync(Script("kadmo-zelmo", true));
    EXPECT_TRUE(Has(again, kSynchronized)) << again;
    EXPECT_EQ(repo_.ModelRows(), before);
    const std::string back = repo_.Sync(Script("zelmo-kadmo", true));
    ASSERT_TRUE(Has(back, kSynchronized)) << back;
    EXPECT_EQ(Objects(repo_, "Billing", "Entity"), "Customer\nProduct\nInvoice Line\nPayment");
    EXPECT_EQ(Objects(repo_, "Billing", "Attribute").find("Total"), std::string::npos);
    EXPECT_EQ(Prop(repo_, "Billing Process", "ZLKadmoEntity", "Invoice", "ZLZelmoOnlyFlag"), "1");
}

TEST_P(SyncBridgeEndToEnd, CancelledReviewWritesNothing) {
    for (const char* direction : {"zelmo-kadmo", "kadmo-zelmo"}) {
        const std::string before = repo_.ModelRows();
        const std::string out = repo_.Sync(Script(direction, false));
        EXPECT_TRUE(Has(out, kCancelled)) << direction << "\n" << out;
        EXPECT_EQ(repo_.ModelRows(), before) << direction;
    }
}

// "SQLite_<the case's name>": a test of a table of named cases, on each back end.
template <typename Case>
std::string BackendAndCaseName(const ::testing::TestParamInfo<std::tuple<Backend, Case>>& info) {
    return sbtest::ParamName({std::get<0>(info.param), info.index}) + "_" +
           std::get<1>(info.param).name;
}

// After the runs of a case, the same runs again find nothing to review and write nothing: no
// row, and no change number or update time, moves. A test for each case, on a repository of its
// own.
struct SecondRunCase {
    const char* name;
    std::vector<const char*> runs;
};

class SyncBridgeSecondRun : public ::testing::TestWithParam<std::tuple<Backend, SecondRunCase>> {};

TEST_P(SyncBridgeSecondRun, InEitherDirectionChangesNothing) {
    const std::vector<const char*>& runs = std::get<1>(GetParam()).runs;
    Repository repo(std::get<0>(GetParam()));
    ASSERT_TRUE(repo.ready) << repo.error;
    for (const char* direction : runs)
        ASSERT_TRUE(Has(repo.Sync(Script(direction, true)), kSynchronized)) << direction;
    for (const char* direction : runs) {
        const std::string before = repo.ModelRows() + repo.ChangeMarks();
        const std::string out = repo.Sync(Script(direction, true));
        SCOPED_TRACE(std::string(direction) + " again\n" + out);
        EXPECT_TRUE(Has(out, kSynchronized));
        EXPECT_FALSE(Has(out, kReviewed)) << "nothing to review";
        EXPECT_EQ(repo.ModelRows() + repo.ChangeMarks(), before);
    }
}

// The unlinked mirror Payment is not offered for deletion, the first time or again.
INSTANTIATE_TEST_SUITE_P(
    Backends, SyncBridgeSecondRun,
    ::testing::Combine(
        ::testing::Values(Backend::kSqlite, Backend::kPostgres),
        ::testing::Values(SecondRunCase{"KadmoZelmo", {"kadmo-zelmo"}},
                          SecondRunCase{"ZelmoKadmo", {"zelmo-kadmo"}},
                          SecondRunCase{"ZelmoKadmoAndBack", {"zelmo-kadmo", "kadmo-zelmo"}},
                          SecondRunCase{"KadmoZelmoAndBack", {"kadmo-zelmo", "zelmo-kadmo"}})),
    BackendAndCaseName<SecondRunCase>);

// A diagram whose property row cannot be read (here it has none) is not synchronized in either
// direction: the user is told, the library's message log and trace keep the message, and
// nothing is written.
TEST_P(SyncBridgeEndToEnd, DiagramWithoutItsPropertyRowIsRefusedAndLogged) {
    const std::string diagram =
        repo_.Rows("SELECT id FROM qv_object WHERE name = 'Billing' AND id = unit_id;");
    ASSERT_FALSE(diagram.empty());
    repo_.Rows("UPDATE qv_meta SET value = '1' WHERE key = 'trace_all';"
               "DELETE FROM qv_unit WHERE unit_id = " +
               diagram + ";");
    for (const char* direction : {"zelmo-kadmo", "kadmo-zelmo"}) {
        const std::string before = repo_.ModelRows() + repo_.ChangeMarks();
        const std::string out = repo_.Sync(Script(direction, true));
        SCOPED_TRACE(std::string(direction) + "\n" + out);
        EXPECT_TRUE(Has(out, "message: Error retrieving properties of diagram Billing"));
        EXPECT_TRUE(Has(out, kCancelled));
        EXPECT_FALSE(Has(out, kReviewed));
        EXPECT_EQ(repo_.ModelRows() + repo_.ChangeMarks(), before);
    }
    EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_trace WHERE operation = 'Message' AND rc = 34 "
                         "AND detail = 'Error retrieving properties of diagram Billing';"),
              "2");
}

// A process model that was never synchronized by this program warns when any of its mirrors,
// not only the first, was made by the exchange files (its generated flag absent or 0); the
// warning's default answer cancels the synchronization before anything is written. A test for
// each case, on a repository of its own.
struct ExchangedCase {
    const char* name;
    std::string change; // statements run on the repository first
    bool warned;
};

std::vector<ExchangedCase> ExchangedCases() {
    const std::string flag = "prop_id = (SELECT prop_id FROM qv_property WHERE name = "
                             "'ZLZelmoGeneratedFlag')";
    const std::string customer = "(SELECT o.id FROM qv_object o JOIN qv_class c ON c.class_id = "
                                 "o.class_id WHERE c.name = 'ZLKadmoEntity' AND o.name = "
                                 "'Customer')";
    const std::string paidOn = "(SELECT id FROM qv_object WHERE name = 'Paid On')";
    const std::string synced = "UPDATE qv_physprop SET num_value = 1 WHERE prop_id = (SELECT "
                               "prop_id FROM qv_property WHERE name = 'ZLQuorvantIdFlag');";
    return {
        {"EveryMirrorGenerated", "", false},
        {"TheFirstMirrorsFlagAbsent",
         "DELETE FROM qv_physprop WHERE " + flag + " AND object_id = " + customer + ";", true},
        {"ALaterMirrorsFlag0",
         "UPDATE qv_physprop SET num_value = 0 WHERE " + flag + " AND object_id = " + paidOn + ";",
         true},
        {"ALaterMirrorsFlagAbsent",
         "DELETE FROM qv_physprop WHERE " + flag + " AND object_id = " + paidOn + ";", true},
        {"SynchronizedByThisProgramBefore",
         synced + "UPDATE qv_physprop SET num_value = 0 WHERE " + flag +
             " AND object_id = " + paidOn + ";",
         false},
    };
}

class SyncBridgeExchangedMirrors
    : public ::testing::TestWithParam<std::tuple<Backend, ExchangedCase>> {};

TEST_P(SyncBridgeExchangedMirrors, BringTheWarning) {
    const ExchangedCase& c = std::get<1>(GetParam());
    Repository repo(std::get<0>(GetParam()));
    ASSERT_TRUE(repo.ready) << repo.error;
    if (!c.change.empty()) repo.Rows(c.change);
    const std::string before = repo.ModelRows() + repo.ChangeMarks();
    const std::string out = repo.Sync(Script("zelmo-kadmo", true));
    SCOPED_TRACE(out);
    EXPECT_EQ(Has(out, "message: This file has been synchronized via the ZLX/EAX file based "
                       "method.  Continuing will cause the current synchronization to be "
                       "lost."),
              c.warned);
    if (c.warned) {
        EXPECT_TRUE(Has(out, kCancelled));
        EXPECT_EQ(repo.ModelRows() + repo.ChangeMarks(), before);
    } else {
        EXPECT_TRUE(Has(out, kSynchronized));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeExchangedMirrors,
                         ::testing::Combine(::testing::Values(Backend::kSqlite, Backend::kPostgres),
                                            ::testing::ValuesIn(ExchangedCases())),
                         BackendAndCaseName<ExchangedCase>);

// An automatic connection that fails says what failed, names the server and the login, never
// shows the password, and leaves the program unconnected.
TEST_P(SyncBridgeEndToEnd, FailedAutomaticConnectionSaysWhatFailed) {
    const sbtest::ConnectItems items = repo_.Items();
    const bool postgres = GetParam() == Backend::kPostgres;
    // PostgreSQL: "<host>:<port>/<database>".
    const std::string host = items.server.substr(0, items.server.find('/'));
    struct Case {
        const char* what;
        std::string server;      // "" where the case does not apply to the back end
        std::string environment; // before the program: the password variable
        std::string reason;      // in the message
        int status;              // the program's exit status
    } cases[] = {
        {"a wrong password", items.server, "SYNCBRIDGE_PASSWORD=Not-the-password",
         "Login failed for user 'alice'", 4},
        {"a missing server", postgres ? host + "/sbt_no_such_database" : items.server + "-missing",
         "", postgres ? "No database 'sbt_no_such_database'" : "No SQLite server at", 5},
        {"an unreachable server",
         postgres ? "127.0.0.1:1/" + items.server.substr(host.size() + 1) : "", "",
         "The PostgreSQL server at 127.0.0.1:1 cannot be reached", 5},
        // Without the PGPASSWORD that the tests hand psql, which the server's client library
        // would take for the empty password.
        {"no password at all", items.server, "env -u SYNCBRIDGE_PASSWORD -u PGPASSWORD",
         "Error: The password item is empty and SYNCBRIDGE_PASSWORD is not set.", 4},
    };
    for (const Case& c : cases) {
        if (c.server.empty()) continue;
        sbtest::ConnectItems changed = items;
        changed.server = c.server;
        const std::string out = repo_.SyncWith(changed, "exit\n", c.environment);
        SCOPED_TRACE(std::string(c.what) + "\n" + out);
        EXPECT_TRUE(Has(out, "message: "));
        EXPECT_TRUE(
            Has(out, "Error: Cannot connect to the Quorvant server " + c.server + " as alice."));
        EXPECT_TRUE(Has(out, c.reason));
        EXPECT_FALSE(Has(out, repo_.Password()));
        // Only the program's own words: no warning of the server's client library (one about a
        // password file when the password is empty).
        EXPECT_FALSE(Has(out, "WARNING"));
        EXPECT_TRUE(ExitedWith(out, c.status));
        EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_session;"), "0");
    }
    // The same items with the password connect without a word (and end without synchronizing).
    const std::string out = repo_.Sync("exit\n");
    EXPECT_FALSE(Has(out, "message:")) << out;
    EXPECT_TRUE(ExitedWith(out, 10)) << out;
}

// Control characters of the server item (a TAB, an escape sequence) are printed escaped, where
// the message names the server and where the server's reason quotes it: the item sends nothing
// to the terminal.
TEST_P(SyncBridgeEndToEnd, FailedConnectionPrintsControlCharactersEscaped) {
    sbtest::ConnectItems items = repo_.Items();
    const std::string server = items.server;
    items.server += "\t\x1b[31m-missing";
    const std::string out = repo_.SyncWith(items, "exit\n");
    EXPECT_TRUE(Has(out, "message: Error: Cannot connect to the Quorvant server " + server +
                             "\\x09\\x1b[31m-missing as alice."))
        << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\t'), std::string::npos) << out;
    EXPECT_TRUE(ExitedWith(out, 5)) << out;
}

// Each way a run can end has an exit status of its own, so that a script that runs the program
// can tell them apart; 0 only for a synchronization that applied its changes or found none. The
// cases run in order on one repository (the synchronization comes after the ones that leave the
// models as they were), in two tests: the endings before any synchronizing, and the rest.
class SyncBridgeEndings : public ::testing::TestWithParam<std::tuple<Backend, bool>> {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Repository repo_{std::get<0>(GetParam())};
};

TEST_P(SyncBridgeEndings, EachEndingHasItsExitStatus) {
    const bool beforeSynchronizing = std::get<1>(GetParam());
    ASSERT_TRUE(repo_.AddBob()) << repo_.error;
    const sbtest::ConnectItems items = repo_.Items();
    const std::string process =
        repo_.Rows("SELECT id FROM qv_object WHERE name = 'Billing Process' AND id = unit_id;");
    const std::string generated = "UPDATE qv_physprop SET num_value = ? WHERE prop_id = (SELECT "
                                  "prop_id FROM qv_property WHERE name = 'ZLZelmoGeneratedFlag') "
                                  "AND object_id = (SELECT id FROM qv_object WHERE name = "
                                  "'Paid On');";
    const auto withGenerated = [&](const char* value) {
        std::string sql = generated;
        sql.replace(sql.find('?'), 1, value);
        return sql;
    };
    struct Case {
        const char* what;
        sbtest::ConnectItems items;
        std::string script;
        std::string environment;
        std::string before;    // statements run before the program ("" none)
        bool holdProcessModel; // bob's session holds the process model locked meanwhile
        int status;
        const char* said; // a part of the output ("" none)
        bool writes;
    };
    sbtest::ConnectItems rejected = items, unknownType = items;
    rejected.type.clear(); // an empty third item rejects the items
    unknownType.type = "NoSuchServer";
    const Case cases[] = {
        {"the desk script cannot be read", items, "exit\n",
         "SYNCBRIDGE_DESK_SCRIPT=/nonexistent/desk", "", false, 2, "", false},
        {"the items rejected", rejected, "exit\n", "", "", false, 3,
         "Error: Cannot parse command string.", false},
        {"an unknown server type", unknownType, "exit\n", "", "", false, 3,
         "Unable to determine server type for Quorvant connection.\n", false},
        {"a wrong password", items, "exit\n", "SYNCBRIDGE_PASSWORD=Not-the-password", "", false, 4,
         "Login failed", false},
        {"connected, then ended without synchronizing", items, "exit\n", "", "", false, 10, "",
         false},
        {"the review cancelled", items, Script("kadmo-zelmo", false), "", "", false, 6, kCancelled,
         false},
        {"the exchange files' warning declined", items, Script("zelmo-kadmo", true), "",
         withGenerated("0"), false, 6, "ZLX/EAX", false},
        {"the process model locked by another session", items, Script("zelmo-kadmo", true), "",
         withGenerated("1"), true, 8, kCancelled, false},
        {"a write that fails", items, Script("zelmo-kadmo", true), "SYNCBRIDGE_TEST_FAIL_WRITE=1",
         "", false, 9, kCancelled, false},
        {"synchronized", items, Script("zelmo-kadmo", true), "", "", false, 0, kSynchronized, true},
        {"nothing left to synchronize", items, Script("zelmo-kadmo", true), "", "", false, 0,
         kSynchronized, false},
    };
    // The first five end before a synchronization starts and leave the repository as it was.
    constexpr size_t kBeforeSynchronizing = 5;
    const size_t first = beforeSynchronizing ? 0 : kBeforeSynchronizing;
    const size_t end = beforeSynchronizing ? kBeforeSynchronizing : std::size(cases);
    for (size_t i = first; i < end; ++i) {
        const Case& c = cases[i];
        if (!c.before.empty()) repo_.Rows(c.before);
        if (c.holdProcessModel) {
            ASSERT_TRUE(repo_.HoldAsBob("lock " + process)) << repo_.error;
        }
        const std::string before = repo_.ModelRows() + repo_.ChangeMarks();
        const std::string out = repo_.SyncWith(c.items, c.script, c.environment);
        repo_.Release();
        SCOPED_TRACE(std::string(c.what) + "\n" + out);
        EXPECT_TRUE(ExitedWith(out, c.status));
        EXPECT_TRUE(Has(out, c.said));
        EXPECT_EQ(repo_.ModelRows() + repo_.ChangeMarks() != before, c.writes);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeEndings,
                         ::testing::Combine(::testing::Values(Backend::kSqlite, Backend::kPostgres),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Backend, bool>>& info) {
                             return sbtest::ParamName({std::get<0>(info.param), info.index}) +
                                    (std::get<1>(info.param) ? "_BeforeSynchronizing"
                                                             : "_Synchronizing");
                         });

// A login without the right to update the process model writes nothing into either model and is
// told why, whichever way it synchronizes: as the target, the model would take the script's
// changes; as the source, the run would record its links there. With the rights (its profile on
// the library) the same login synchronizes, and with nothing left to change it needs none.
TEST_P(SyncBridgeEndToEnd, ALoginWithoutUpdateOnTheProcessModelWritesNothing) {
    ASSERT_TRUE(repo_.AddBob()) << repo_.error;
    const std::string flag = "SELECT COALESCE(MAX(p.num_value), 0) FROM qv_physprop p JOIN "
                             "qv_property d ON d.prop_id = p.prop_id JOIN qv_object o ON o.id = "
                             "p.object_id WHERE d.name = 'ZLQuorvantIdFlag' AND o.name = 'Billing "
                             "Process';";
    struct Step {
        const char* what;
        bool asBob;
        const char* profileOnModel; // Bob's profile on "Billing Process" itself ("" none)
        const char* direction;
        int status;
        const char* said;
        bool writes;
    } steps[] = {
        {"into the process model", true, "Reader", "kadmo-zelmo", 7,
         "Your login lacks the right to create and change in Billing Process. Nothing was "
         "written.",
         false},
        {"from the process model", true, "Reader", "zelmo-kadmo", 7,
         "Your login lacks the right to update the process model Billing Process, where the "
         "synchronization records its links. Nothing was written.",
         false},
        {"from the process model with the library's rights", true, "", "zelmo-kadmo", 0,
         kSynchronized, true},
        {"into the process model as its owner", false, "Reader", "kadmo-zelmo", 0, kSynchronized,
         true},
        {"into the process model with nothing left to change", true, "Reader", "kadmo-zelmo", 0,
         kSynchronized, false},
    };
    for (const Step& step : steps) {
        repo_.AssignBob("Billing Process", step.profileOnModel);
        const std::string before = repo_.ModelRows() + repo_.ChangeMarks();
        const std::string out = step.asBob
                                    ? repo_.SyncWith(repo_.BobItems(), Script(step.direction, true),
                                                     Repository::BobEnvironment())
                                    : repo_.Sync(Script(step.direction, true));
        SCOPED_TRACE(std::string(step.what) + "\n" + out);
        EXPECT_TRUE(ExitedWith(out, step.status));
        EXPECT_TRUE(Has(out, step.said));
        // The review's word on the cancelled changes names the process model as the person
        // knows it, never by its class's name.
        EXPECT_EQ(Has(out, "message: Changes to Zelmo Model 'Billing Process' have been "
                           "cancelled for security reasons."),
                  step.status != 0 && std::string(step.direction) == "kadmo-zelmo");
        EXPECT_FALSE(Has(out, "ZLModel"));
        // A refused run says why under the message of every cancelled run (the desk prints a
        // message's line breaks as blanks), and reports no success.
        EXPECT_EQ(Has(out, kSynchronized), step.status == 0);
        EXPECT_EQ(Has(out, std::string(kCancelled) + "  " + step.said), step.status != 0);
        EXPECT_EQ(repo_.ModelRows() + repo_.ChangeMarks() != before, step.writes);
        EXPECT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0");
    }
    EXPECT_EQ(repo_.Rows(flag), "1");
}

// The login left a session detached with a model locked (the program went without closing
// it): the connection offers to resume it, and the resumed session is the program's current
// one, so the synchronization runs in it.
TEST_P(SyncBridgeEndToEnd, ResumedSessionLeavesTheProgramConnected) {
    const std::string process =
        repo_.Rows("SELECT id FROM qv_object WHERE name = 'Billing Process' AND id = unit_id;");
    const std::string helper = repo_.SessionHelper("lock " + process + " shutdown");
    ASSERT_TRUE(Has(helper, "exit: 0")) << helper;
    const std::string session = helper.substr(0, helper.find('\n'));
    ASSERT_EQ(repo_.Rows("SELECT connected_at FROM qv_session WHERE session_id = " + session + ";"),
              "0")
        << "the helper's session is detached";

    const std::string out = repo_.Sync(Script("zelmo-kadmo", true));
    EXPECT_TRUE(Has(out, "from a previous session")) << "the resume was offered\n" << out;
    EXPECT_FALSE(Has(out, "desk: could not")) << out;
    ASSERT_TRUE(Has(out, kSynchronized)) << out;
    EXPECT_EQ(Objects(repo_, "Billing", "Entity"), "Customer\nInvoice\nInvoice Line\nPayment");
    // No second session was started: the run went on in the resumed one.
    EXPECT_EQ(repo_.Rows("SELECT session_id FROM qv_session;"), session);
}

// A loop over the writes of a synchronization, in both directions on both back ends, cut into
// stretches of write points, a test each (write_stretch.h).
class SyncBridgeWriteLoop
    : public ::testing::TestWithParam<std::tuple<Backend, std::string, omtest::WriteStretch>> {
  protected:
    void SetUp() override { ASSERT_TRUE(repo_.ready) << repo_.error; }
    Backend backend_ = std::get<0>(GetParam());
    std::string direction_ = std::get<1>(GetParam());
    omtest::WriteStretch stretch_ = std::get<2>(GetParam());
    Repository repo_{backend_};
};

// "SQLitezelmokadmo": the back end and the direction.
std::string FaultName(Backend backend, const std::string& direction) {
    std::string name = sbtest::BackendName(backend);
    for (char c : direction)
        if (c != '-') name += c;
    return name;
}

// Each back end and direction with its stretches of width write points, the last open: on SQLite
// zelmo-kadmo comes to about 85 writes, kadmo-zelmo to about 30. A run takes a second or more
// (seconds on a busy machine).
std::vector<std::tuple<Backend, std::string, omtest::WriteStretch>>
WriteLoopCases(long width, int zelmoKadmoStretches, int kadmoZelmoStretches) {
    std::vector<std::tuple<Backend, std::string, omtest::WriteStretch>> cases;
    for (Backend backend : {Backend::kSqlite, Backend::kPostgres})
        for (const auto& [direction, stretches] :
             {std::pair{"zelmo-kadmo", zelmoKadmoStretches}, {"kadmo-zelmo", kadmoZelmoStretches}})
            for (const omtest::WriteStretch& stretch : omtest::Stretches(width, stretches))
                cases.emplace_back(backend, direction, stretch);
    return cases;
}

std::string WriteLoopName(
    const ::testing::TestParamInfo<std::tuple<Backend, std::string, omtest::WriteStretch>>& info) {
    return FaultName(std::get<0>(info.param), std::get<1>(info.param)) + "_" +
           std::get<2>(info.param).Name();
}

// Runs that end the process at a write: stretches of 28 write points, of which every fourth ends
// it (a width that is a multiple of 4 keeps the stride through the stretches).
class SyncBridgeWriteFaults : public SyncBridgeWriteLoop {};
INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeWriteFaults,
                         ::testing::ValuesIn(WriteLoopCases(28, 4, 2)), WriteLoopName);

// Runs whose 1st, 2nd, ... write fails: stretches of 8 write points (15 took up to 220 s at
// twice the cores with every core busy besides).
class SyncBridgeFailedWrites : public SyncBridgeWriteLoop {};
INSTANTIATE_TEST_SUITE_P(Backends, SyncBridgeFailedWrites,
                         ::testing::ValuesIn(WriteLoopCases(8, 15, 10)), WriteLoopName);

// The 1st, 2nd, ... write of the synchronization fails until the synchronization gets through:
// each failure is reported as cancelled and leaves both models and the locks as they were; the
// run that gets through stores what a run without faults stores.
TEST_P(SyncBridgeFailedWrites, AFailedWriteRollsEverythingBack) {
    const std::string before = repo_.ModelRows();
    bool reviewedThenFailed = false;
    bool through = false;
    long n = stretch_.first;
    for (; stretch_.Covers(n); ++n) {
        const std::string out =
            repo_.Sync(Script(direction_, true), "SYNCBRIDGE_TEST_FAIL_WRITE=" + std::to_string(n));
        through = Has(out, kSynchronized);
        if (through) break;
        ASSERT_TRUE(Has(out, kCancelled)) << "write " << n << "\n" << out;
        // The box says why below its first line, never only a number.
        ASSERT_TRUE(Has(out, std::string(kCancelled) + "  ")) << "write " << n << "\n" << out;
        ASSERT_FALSE(Has(out, "(result ")) << "write " << n << "\n" << out;
        ASSERT_EQ(repo_.ModelRows(), before) << "write " << n << "\n" << out;
        ASSERT_EQ(repo_.Rows("SELECT COUNT(*) FROM qv_lock;"), "0") << "write " << n;
        reviewedThenFailed = reviewedThenFailed || Has(out, kReviewed);
        ASSERT_LT(n, 2000) << "the synchronization never got through";
    }
    std::printf("failed at %s\n", omtest::Visited(stretch_, n, through).c_str());
    if (!through) {
        EXPECT_FALSE(stretch_.Open());
        return; // a later stretch goes on
    }
    // The last writes before the run that got through are the applied script's.
    if (n > stretch_.first) {
        EXPECT_TRUE(reviewedThenFailed) << "no fault reached the applied script";
    }

    Repository clean(backend_);
    ASSERT_TRUE(clean.ready) << clean.error;
    ASSERT_TRUE(Has(clean.Sync(Script(direction_, true)), kSynchronized));
    EXPECT_EQ(repo_.ModelRows(), clean.ModelRows());
}

// The process ends at the 1st, 5th, 9th, ... write of the stretch, and at each write of the last
// stride before the synchronization gets through: the next run finds both models as they were.
TEST_P(SyncBridgeWriteFaults, AKilledSynchronizationLeavesBothModels) {
    const std::string before = repo_.ModelRows();
    bool through = false;
    long n = stretch_.first;
    for (; stretch_.Covers(n); n += 4) {
        const std::string out =
            repo_.Sync(Script(direction_, true), "SYNCBRIDGE_TEST_EXIT_WRITE=" + std::to_string(n));
        through = !Has(out, kKilled);
        if (through) {
            ASSERT_TRUE(Has(out, kSynchronized)) << "write " << n << "\n" << out;
            break;
        }
        EXPECT_FALSE(Has(out, kSynchronized)) << "write " << n << "\n" << out;
        ASSERT_EQ(repo_.ModelRows(), before) << "write " << n << "\n" << out;
        ASSERT_LT(n, 2000) << "the synchronization never got through";
    }
    std::printf("ended at %s\n", omtest::Visited(stretch_, n, through).c_str());
    if (!through) {
        EXPECT_FALSE(stretch_.Open());
        return; // a later stretch goes on
    }
    if (stretch_.first == 1) {
        ASSERT_GT(n, 1) << "the first write did not end the process";
    }
    // The run at n got through; the writes just before it were passed over by the stride.
    // They are ended on a fresh repository, until a run gets through there too.
    Repository again(backend_);
    ASSERT_TRUE(again.ready) << again.error;
    ASSERT_EQ(again.ModelRows(), before);
    through = false;
    for (long m = std::max(1L, n - 3); m < n && !through; ++m) {
        const std::string out =
            again.Sync(Script(direction_, true), "SYNCBRIDGE_TEST_EXIT_WRITE=" + std::to_string(m));
        through = !Has(out, kKilled);
        if (through) {
            EXPECT_TRUE(Has(out, kSynchronized)) << out;
        } else {
            EXPECT_EQ(again.ModelRows(), before) << "write " << m << "\n" << out;
        }
    }
    // After those ends the synchronization runs as usual and stores what the first one did.
    if (!through) {
        EXPECT_TRUE(Has(again.Sync(Script(direction_, true)), kSynchronized));
    }
    EXPECT_EQ(again.ModelRows(), repo_.ModelRows());
}

} // namespace
