// The seeding tool on the sample seed: creates master and repository, writes the tree with its
// links, refuses an existing repository unless told to replace it.
#include "fixture.h"

namespace omtest {
namespace {

using SeedToolTest = RepoTest;

TEST_P(SeedToolTest, LoadsTheSampleAndRefusesToOverwrite) {
    auto run = [&](const std::string& extra, const std::string& file) {
        const std::string command = "OMTEST_PW=" + Quote(kAlicePassword) + " " +
                                    std::string(OBJMODEL_BIN_DIR) + "/qvseed --server-type " +
                                    Quote(typeName) + " --server " + Quote(server) +
                                    (master.empty() ? "" : " --master " + master) +
                                    " --login alice --password-env OMTEST_PW " + extra + " " +
                                    Quote(file) + " >/dev/null 2>&1; echo $?";
        return Shell(command);
    };
    const std::string sample = std::string(OBJMODEL_SAMPLES_DIR) + "/sales.json";
    ASSERT_EQ(run("", sample), "0");
    auto check = [&] {
        EXPECT_EQ(MasterRows("SELECT name FROM qvm_repository"), "Main");
        EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE class_id = 2 ORDER BY name"),
                  "Archive\nSales");
        EXPECT_EQ(Rows("SELECT login_name || ':' || is_admin FROM qv_user ORDER BY login_name"),
                  "alice:1\nbob:0");
        // The mirror entity's link names the data-model entity.
        EXPECT_EQ(Rows("SELECT e.name FROM qv_physprop p JOIN qv_property d ON d.prop_id = "
                       "p.prop_id JOIN qv_object e ON e.id = p.ref_id WHERE d.name = "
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
    // Repository ids are never drawn twice: the replacement has a new one.
    if (kind == Kind::kPostgres) {
        repoSchema = MasterRows("SELECT location FROM qvm_repository");
        EXPECT_EQ(repoSchema, "qvr_2");
    }
    check();

    // A broken seed and a missing password are refused before anything is written.
    const std::string bad = (directory.empty() ? std::string("/tmp") : directory) + "/bad.json";
    {
        std::ofstream out(bad);
        out << "{ \"repository\": \"Other\", \"libraries\": [ ";
    }
    EXPECT_EQ(run("", bad), "2");
    EXPECT_EQ(Shell(std::string(OBJMODEL_BIN_DIR) +
                    "/qvseed --server-type SQLite --server x "
                    "--login alice --password-env "
                    "OMTEST_UNSET_VARIABLE " +
                    Quote(sample) + " >/dev/null 2>&1; echo $?"),
              "2");
    EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "1");
    std::filesystem::remove(bad);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SeedToolTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
