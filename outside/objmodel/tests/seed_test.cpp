// The seeding tool on the sample seed: creates master and repository, writes the tree with its
// links, refuses an existing repository unless told to replace it. What a refused, failed or
// killed seed leaves: nothing new, and a replaced repository as it was. The password reaches the
// tool through its environment only, and leaves that once the tool is connected.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "fixture.h"

namespace omtest {
namespace {

class SeedToolTest : public RepoTest {
  protected:
    // The tool's command line: the password travels in OMTEST_ALICE, which the tool inherits.
    std::string Command(const std::string& extra, const std::string& file) {
        return std::string(OBJMODEL_BIN_DIR) + "/qvseed --server-type " + Quote(typeName) +
               " --server " + Quote(server) + (master.empty() ? "" : " --master " + master) +
               " --login alice --password-env OMTEST_ALICE " + extra + " " + Quote(file);
    }
    // Runs the tool; its exit status, and what it wrote to stderr in *said.
    std::string Seed(const std::string& extra, const std::string& file,
                     std::string* said = nullptr) {
        const std::string out = Shell(Command(extra, file) + " 2>&1 >/dev/null; echo \"rc=$?\"");
        const size_t rc = out.rfind("rc=");
        if (said) *said = out.substr(0, rc);
        return rc == std::string::npos ? "?" : out.substr(rc + 3);
    }
    // A seed file of the test.
    std::string File(const std::string& name, const std::string& text) {
        const std::string path =
            (directory.empty() ? "/tmp/" + database + "_" : directory + "/") + name;
        std::ofstream(path) << text;
        written.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::string& f : written)
            std::filesystem::remove(f);
        RepoTest::TearDown();
    }
    std::string Sample() const { return std::string(OBJMODEL_SAMPLES_DIR) + "/sales.json"; }
    std::string Objects() { return Rows("SELECT COUNT(*) FROM qv_object"); }
    std::vector<std::string> written;
};

// A seed that reads well but fails while it is written: a CRUD link names no association.
const char* kFailingSeed = R"({ "repository": "Main", "owner": "alice",
  "libraries": [ { "name": "Broken", "process_models": [ { "name": "P",
    "activities": [ { "key": "a", "name": "A" } ],
    "cruds": [ { "activity": "a", "association": "nowhere" } ] } ] } ] })";

TEST_P(SeedToolTest, LoadsTheSampleAndRefusesToOverwrite) {
    auto run = [&](const std::string& extra, const std::string& file) { return Seed(extra, file); };
    const std::string sample = Sample();
    ASSERT_EQ(run("", sample), "0");
    auto check = [&] {
        EXPECT_EQ(MasterRows("SELECT name FROM qvm_repository"), "Main");
        EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE class_id = 2 ORDER BY name"),
                  "Archive\nSales");
        EXPECT_EQ(Rows("SELECT login_name || ':' || is_admin FROM qv_user ORDER BY login_name"),
                  "alice:1\nbob:0");
        // The mirror entity's link holds the data-model entity's id.
        EXPECT_EQ(Rows("SELECT e.name FROM qv_physprop p JOIN qv_property d ON d.prop_id = "
                       "p.prop_id JOIN qv_object e ON e.id = p.num_value WHERE d.name = "
                       "'ZLKDEntityId'"),
                  "Customer");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_member m JOIN qv_object s ON s.id = m.sa_id "
                       "WHERE s.name = 'Billing'"),
                  "2");
        EXPECT_EQ(Rows("SELECT x1 || ',' || y1 || ',' || x2 || ',' || y2 FROM qv_feature f JOIN "
                       "qv_object e ON e.id = f.object_id WHERE e.name = 'Customer' AND "
                       "e.class_id = 5"),
                  "10,10,120,60");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_class WHERE is_plugin = 1"), "12");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session"), "0");
    };
    check();
    EXPECT_EQ(run("", sample), "1") << "an existing repository is refused";
    ASSERT_EQ(run("--replace", sample), "0");
    // The replacement keeps the replaced repository's id and place.
    if (kind == Kind::kPostgres) {
        repoSchema = MasterRows("SELECT location FROM qvm_repository");
        EXPECT_EQ(repoSchema, "qvr_1");
    }
    check();

    // A broken seed and a missing password are refused before anything is written.
    const std::string bad = File("bad.json", "{ \"repository\": \"Other\", \"libraries\": [ ");
    EXPECT_EQ(run("", bad), "2");
    EXPECT_EQ(Shell(std::string(OBJMODEL_BIN_DIR) +
                    "/qvseed --server-type SQLite --server x "
                    "--login alice --password-env "
                    "OMTEST_UNSET_VARIABLE " +
                    Quote(sample) + " >/dev/null 2>&1; echo $?"),
              "2");
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "1");
}

// A replace whose seed is refused, or fails while it is written, leaves the old repository as
// it was; a seed that fails leaves nothing registered, so the next run needs no --replace.
TEST_P(SeedToolTest, AFailedSeedOrReplaceLeavesWhatWasThere) {
    const std::string failing = File("failing.json", kFailingSeed);
    std::string said;
    EXPECT_EQ(Seed("", failing, &said), "1");
    EXPECT_NE(said.find("Association 'nowhere'"), std::string::npos) << said;
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    ASSERT_EQ(Seed("", Sample()), "0") << "no empty repository stands in the way";
    const std::string objects = Objects();
    ASSERT_GT(std::atoi(objects.c_str()), 30);

    const std::string refused =
        File("refused.json", R"({ "repository": "Main", "owner": "alice", "libraries": [ { "name":
          "L", "diagrams": [ { "name": "D", "dbms": 99999999999 } ] } ] })");
    EXPECT_EQ(Seed("--replace", refused, &said), "2");
    EXPECT_NE(said.find("\"dbms\" at /libraries/0/diagrams/0/dbms: 99999999999 is out of range"),
              std::string::npos)
        << said;
    EXPECT_EQ(Seed("--replace", failing), "1");
    EXPECT_EQ(MasterRows("SELECT name FROM qvm_repository"), "Main");
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name = 'Broken'"), "0");
    if (kind == Kind::kSqliteDirectory) {
        std::set<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(server))
            files.insert(e.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"Main.db", "master.db", "qvmaster.db"}));
    }
}

// Names the tool refuses reach the terminal with their control characters escaped: a seed file
// cannot send escape sequences (here: set the window title, clear the screen, an 8-bit CSI).
TEST_P(SeedToolTest, RefusedNamesReachTheTerminalEscaped) {
    struct Case {
        const char* what;
        std::string seed;
        std::string shown; // what the message shows of the name
    };
    std::vector<Case> cases = {
        {"an owner other than the login",
         R"({ "repository": "Main", "owner": "al\u001b]0;owned\u0007ice", "libraries": [] })",
         "al\\x1b]0;owned\\x07ice"},
        // U+203A is byte 0x9B in the repository's code page.
        {"an owner with an 8-bit control and a backslash",
         R"({ "repository": "Main", "owner": "al\u203a2Jice\\", "libraries": [] })",
         "al\\x9b2Jice\\\\"},
    };
    // Only a SQLite directory refuses control characters in a repository's name (it becomes a
    // database's name).
    if (kind == Kind::kSqliteDirectory)
        cases.push_back({"a repository name",
                         R"({ "repository": "Ma\u001b[2J\u007fin", "owner": "alice" })",
                         "Ma\\x1b[2J\\x7fin"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        EXPECT_NE(Seed("", File("hostile.json", c.seed), &said), "0");
        EXPECT_NE(said.find(c.shown), std::string::npos) << said;
        for (const char ch : said) {
            const unsigned char b = static_cast<unsigned char>(ch);
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F && (b < 0x80 || b > 0x9F)))
                << "raw byte " << int(b) << " in: " << said;
        }
    }
}

// The plug-in classes a seed registers are part of its transaction: a seed that fails takes
// them with it.
TEST_P(SeedToolTest, TheProcessModelClassesGoWithAFailedSeed) {
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate("Main", "Quorvant", 0, 0, &repo), 0);
    ASSERT_EQ(QVUseRepositoryDB(repo), 0);
    objmodel::seed::Builder builder;
    std::string name, owner, error;
    ASSERT_TRUE(objmodel::seed::ReadJsonSeed(kFailingSeed, &builder, &name, &owner, &error));
    std::map<std::string, uint32_t> seeded;
    EXPECT_EQ(builder.Commit(&seeded), QV_NOT_FOUND);
    EXPECT_NE(builder.Error().find("nowhere"), std::string::npos) << builder.Error();
    QVObjectDrop(repo);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_class WHERE is_plugin = 1"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE class_id <> 1 AND class_id <> 11"), "0");
}

// Values the repository cannot hold and names the server cannot take are refused, saying why,
// and add nothing.
TEST_P(SeedToolTest, RefusalsSayWhy) {
    ASSERT_EQ(Seed("", Sample()), "0");
    const struct {
        std::string seed, status, message;
    } cases[] = {
        {R"({ "repository": "Main", "libraries": [ { "name": "L", "diagrams": [ { "name": "D",
            "subject_areas": [ { "name": "S", "displays": [ { "name": "V", "rect": { "e":
            [1e300, 0, 1, 1] } } ] } ] } ] } ] })",
         "2",
         "\"e\" at /libraries/0/diagrams/0/subject_areas/0/displays/0/rect/e/0: 1e+300 is "
         "out of range"},
        {R"({ "repository": "Main", "libraries": [ { "name": "L\u0000cut" } ] })", "2",
         "\"name\" at /libraries/0/name: the text holds a NUL character"},
        {R"({ "repository": "Main", "libraries": [ { "name": "L", "diagrams": [ { "name": "D",
            "client": -2147483649 } ] } ] })",
         "2", "\"client\" at /libraries/0/diagrams/0/client: -2147483649 is out of range"},
    };
    for (const auto& c : cases) {
        std::string said;
        EXPECT_EQ(Seed("", File("case.json", c.seed), &said), c.status) << c.seed;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
    if (kind == Kind::kSqliteDirectory) {
        std::string said;
        EXPECT_EQ(Seed("", File("name.json", R"({ "repository": "Two words" })"), &said), "1");
        EXPECT_NE(said.find("the repository name 'Two words' is not allowed on a SQLite directory "
                            "server"),
                  std::string::npos)
            << said;
    }
    if (kind == Kind::kSqliteFile) {
        std::string said;
        EXPECT_EQ(Seed("", File("second.json", R"({ "repository": "Second" })"), &said), "1");
        EXPECT_NE(said.find("a single-file server holds one repository"), std::string::npos)
            << said;
    }
    EXPECT_EQ(MasterRows("SELECT name FROM qvm_repository"), "Main");
}

// Files a killed create left on a SQLite directory server, or put there by hand, are settled
// at the next start instead of refusing it: a touched master or repository file, and the row,
// empty file and lost listing an older version's killed replace left.
TEST_P(SeedToolTest, LeftoversOnTheServerDoNotStopTheNextSeed) {
    if (kind != Kind::kSqliteDirectory) GTEST_SKIP() << "files of a SQLite directory server";
    std::ofstream(server + "/qvmaster.db").flush();
    std::ofstream(server + "/Main.db").flush();
    ASSERT_EQ(Seed("", Sample()), "0");
    const std::string objects = Objects();

    // The master row stays, the file is emptied and the server's list forgets it.
    std::filesystem::resize_file(server + "/Main.db", 0);
    ASSERT_EQ(Shell("sqlite3 " + Quote(server + "/master.db") +
                    " \"DELETE FROM modelcore_databases WHERE name = 'Main'; SELECT changes()\""),
              "1");
    ASSERT_EQ(Start("bob", kBobPassword), 0) << "a client starts";
    EXPECT_EQ(Repo(), 0u) << "and lists no repository without a database";
    QVShutdown();
    EXPECT_EQ(Seed("--replace", Sample()), "0");
    EXPECT_EQ(Objects(), objects);
}

// Once connected, the tool keeps the password neither in its environment, which the process's
// /proc entry shows, nor on its command line. The master's write lock, held here, keeps the
// tool waiting (and failing after the server's busy timeout) after it has connected.
TEST_P(SeedToolTest, ThePasswordLeavesTheEnvironmentOnceConnected) {
    if (kind != Kind::kSqliteDirectory) GTEST_SKIP() << "the wait uses a SQLite write lock";
    ASSERT_EQ(Seed("", Sample()), "0");
    HAPPCONN holder = 0;
    InitAppServer(&holder, type, Ignore, Ignore);
    ASSERT_EQ(ConnectAppServer(holder, "alice", kAlicePassword, server.c_str()), 0);
    ASSERT_EQ(OpenAppServerDatabase(holder, master.c_str()), 0);
    ASSERT_EQ(ExecuteAppServerCommand(holder, "BEGIN IMMEDIATE", 0), 0);

    std::vector<std::string> args = {std::string(OBJMODEL_BIN_DIR) + "/qvseed",
                                     "--server-type",
                                     typeName,
                                     "--server",
                                     server,
                                     "--master",
                                     master,
                                     "--login",
                                     "alice",
                                     "--password-env",
                                     "OMTEST_ALICE",
                                     "--replace",
                                     Sample()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    auto read = [&](const char* entry) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/" + entry, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    bool shown = false, goneWhileRunning = false;
    int status = 0;
    // Two minutes at most, a guard: the holder keeps the tool running until the loop ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
        const std::string environment = read("environ");
        shown = shown || environment.find("OMTEST_ALICE=") != std::string::npos;
        EXPECT_EQ(read("cmdline").find(kAlicePassword), std::string::npos);
        if (!environment.empty() && environment.find(kAlicePassword) == std::string::npos &&
            waitpid(pid, &status, WNOHANG) == 0) {
            goneWhileRunning = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ExecuteAppServerCommand(holder, "ROLLBACK", 0);
    CloseAppServer(holder);
    if (goneWhileRunning) waitpid(pid, &status, 0);
    EXPECT_TRUE(shown) << "the tool was watched from its start";
    EXPECT_TRUE(goneWhileRunning) << "the password stayed in the tool's environment";
    EXPECT_TRUE(WIFEXITED(status));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SeedToolTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
