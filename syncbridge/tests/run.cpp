// The end-to-end tests' runs of the program and of sqlite3.
#include "run.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace sbtest {
namespace {

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string RandomPassword() {
    static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::string password = "Sb-";
    for (int i = 0; i < 16; ++i)
        password += kChars[random() % (sizeof kChars - 1)];
    return password;
}

const std::string kBin = SB_BIN_DIR;

} // namespace

Repository::Repository() {
    char dir[] = "/tmp/syncbridge-test.XXXXXX";
    if (!mkdtemp(dir)) {
        error = "mkdtemp failed";
        return;
    }
    directory = dir;
    server = directory + "/server";
    password = RandomPassword();
    const std::string made =
        Shell("SB_TEST_PASSWORD=" + Quote(password) + " " + kBin + "/syncbridge_make_server " +
              Quote(server) + " alice SB_TEST_PASSWORD 2>&1");
    const std::string seeded =
        Shell("SB_TEST_PASSWORD=" + Quote(password) + " " + kBin +
              "/qvseed --server-type SQLite --server " + Quote(server) +
              " --master qvmaster --login alice --password-env SB_TEST_PASSWORD " +
              Quote(std::string(SB_SAMPLES_DIR) + "/sync.json") + " 2>&1");
    for (const auto& entry : std::filesystem::directory_iterator(server)) {
        std::string stem = entry.path().stem().string();
        for (char& c : stem)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (stem == "sync" && entry.path().extension() == ".db") database = entry.path().string();
    }
    ready = !database.empty();
    if (!ready) error = made + "\n" + seeded;
}

Repository::~Repository() {
    if (!directory.empty()) std::filesystem::remove_all(directory);
}

std::string Repository::Sync(const std::string& script) const {
    const std::string file = directory + "/run.desk";
    std::ofstream(file) << script;
    return Shell("SYNCBRIDGE_PASSWORD=" + Quote(password) +
                 " SYNCBRIDGE_DESK_SCRIPT=" + Quote(file) + " " + kBin + "/syncbridge " +
                 Quote("-m" + server + ",qvmaster,SQLite,alice,") + " 2>&1");
}

std::string Repository::Rows(const std::string& sql) const {
    return Shell("sqlite3 " + Quote(database) + " " + Quote(sql) + " 2>&1");
}

std::string Repository::ModelRows() const {
    return Rows("SELECT id, class_id, name, container_id, unit_id, is_hidden, description "
                "FROM qv_object ORDER BY id;"
                "SELECT * FROM qv_physprop ORDER BY object_id, prop_id;"
                "SELECT * FROM qv_textprop ORDER BY object_id, prop_id;"
                "SELECT * FROM qv_member ORDER BY sa_id, member_id;"
                "SELECT * FROM qv_feature ORDER BY object_id, feature_id, display_id;");
}

std::string Script(const std::string& direction, bool accept) {
    const bool toDiagram = direction == "zelmo-kadmo";
    const std::string process = "Design\\Billing Process", diagram = "Design\\Billing";
    return "direction " + direction + "\nfrom " + (toDiagram ? process : diagram) + "\nto " +
           (toDiagram ? diagram : process) + "\nreview " + (accept ? "accept" : "cancel") +
           "\nsync\nexit\n";
}

} // namespace sbtest
