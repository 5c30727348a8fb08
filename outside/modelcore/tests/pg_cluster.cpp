// The test cluster: finds the server programs, makes the data directory, starts and stops the
// server.
#include "pg_cluster.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace pgtest {
namespace {

bool HasServerPrograms(const fs::path& dir) {
    return access((dir / "initdb").c_str(), X_OK) == 0 &&
           access((dir / "pg_ctl").c_str(), X_OK) == 0;
}

// pg_config may belong to the client package only; the server programs live in
// /usr/lib/postgresql/<major>/bin on Debian.
std::string FindServerPrograms() {
    if (FILE* p = popen("pg_config --bindir 2>/dev/null", "r")) {
        std::array<char, 512> line{};
        std::string dir = fgets(line.data(), line.size(), p) ? line.data() : "";
        pclose(p);
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == ' '))
            dir.pop_back();
        if (!dir.empty() && HasServerPrograms(dir)) return dir;
    }
    std::vector<std::pair<int, fs::path>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit) &&
            HasServerPrograms(entry.path() / "bin"))
            found.push_back({std::stoi(name), entry.path() / "bin"});
    }
    if (found.empty()) return {};
    std::sort(found.begin(), found.end());
    return found.back().second.string();
}

int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

std::string RandomHex(size_t bytes) {
    std::ifstream in("/dev/urandom", std::ios::binary);
    std::string out;
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(in.get());
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

} // namespace

bool PgCluster::AsServerUser(std::vector<std::string>* argv) const {
    if (root_user_) argv->insert(argv->begin(), {"runuser", "-u", "postgres", "--"});
    return true;
}

int PgCluster::Run(const std::vector<std::string>& command) {
    std::vector<std::string> args = command;
    AsServerUser(&args);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string output = root_ + "/commands.log";
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PgCluster::PsqlCommand(const std::string& database) const {
    setenv("PGPASSWORD", password_.c_str(), 1);
    return bin_ + "/psql -X -q -At -h 127.0.0.1 -p " + std::to_string(port_) + " -U " + superuser_ +
           " -d " + database;
}

bool PgCluster::Start() {
    if (running_) return true;
    bin_ = FindServerPrograms();
    if (bin_.empty()) {
        error_ = "no PostgreSQL server programs (initdb, pg_ctl) were found; run scripts/setup";
        return false;
    }
    char dir[] = "/tmp/pgcluster.XXXXXX";
    if (!mkdtemp(dir)) {
        error_ = "cannot make a temporary directory";
        return false;
    }
    root_ = dir;
    data_ = root_ + "/data";
    log_ = root_ + "/server.log";
    root_user_ = geteuid() == 0;
    if (root_user_) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            error_ = "running as root, but there is no postgres user to run the server";
            return false;
        }
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        if (chown(dir, uid_, gid_) != 0) {
            error_ = "cannot hand the temporary directory to the postgres user";
            return false;
        }
    }
    chmod(dir, 0700);
    password_ = RandomHex(16);
    const std::string pwfile = root_ + "/pwfile";
    {
        std::ofstream out(pwfile);
        out << password_ << "\n";
    }
    chmod(pwfile.c_str(), 0600);
    if (root_user_ && chown(pwfile.c_str(), uid_, gid_) != 0) {
        error_ = "cannot hand the password file to the postgres user";
        return false;
    }
    if (Run({bin_ + "/initdb", "-D", data_, "-U", superuser_, "--pwfile=" + pwfile,
             "--auth=scram-sha-256", "-E", "UTF8", "--locale=C", "-N"}) != 0) {
        error_ = "initdb failed; see " + root_ + "/commands.log";
        return false;
    }
    fs::remove(pwfile);
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
        port_ = FreePort();
        const std::string options =
            "-p " + std::to_string(port_) +
            " -c listen_addresses=127.0.0.1 -c unix_socket_directories=" + root_ +
            " -c fsync=off -c full_page_writes=off";
        running_ = Run({bin_ + "/pg_ctl", "-D", data_, "-l", log_, "-w", "-t", "60", "-o", options,
                        "start"}) == 0;
    }
    if (!running_) error_ = "the server did not start; see " + log_;
    if (running_) WatchForTheProgramsEnd();
    return running_;
}

// pg_ctl leaves the server to itself, so a program killed before Stop (ctest ends a test that
// ran out of time with SIGKILL) left a server running and its directory behind for good, and a
// busy machine grew busier with every such test. A watcher of its own session, which no kill of
// the program's process tree reaches, waits on a pipe that only the program holds: the end of
// the program closes it. A byte first says that Stop has done the work.
void PgCluster::WatchForTheProgramsEnd() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    // The paths reach the shell as its arguments, never inside its text: the command, then the
    // folder to remove.
    std::vector<std::string> stop = StopCommand();
    AsServerUser(&stop);
    std::vector<const char*> argv = {"/bin/sh", "-c",
                                     "root=$1; shift; \"$@\" >/dev/null 2>&1; rm -rf \"$root\"",
                                     "sh", root_.c_str()};
    for (const std::string& a : stop)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe after a fork until the shell runs.
        if (fork() != 0) _exit(0);
        setsid();
        // Nothing of the program's stays open here but the pipe's read end: not its write
        // end, nor ctest's output, which ctest reads until every holder has closed it.
        const int null = open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2})
            dup2(null, fd);
        close_range(3, ends[0] - 1, 0);
        close_range(ends[0] + 1, ~0U, 0);
        char byte = 0;
        ssize_t got = 0;
        while ((got = read(ends[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        if (got == 1) _exit(0);
        execv("/bin/sh", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(ends[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
        ended_ = ends[1];
    } else {
        close(ends[1]);
    }
}

std::vector<std::string> PgCluster::StopCommand() const {
    return {bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"};
}

void PgCluster::Stop() {
    if (running_) Run(StopCommand());
    running_ = false;
    if (ended_ >= 0) {
        const char done = 1;
        (void)!write(ended_, &done, 1);
        close(ended_);
        ended_ = -1;
    }
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
        root_.clear();
    }
}

std::string PgCluster::MakeServerDirectory(const std::string& name) {
    const std::string dir = root_ + "/" + name;
    fs::create_directories(dir);
    if (root_user_ && chown(dir.c_str(), uid_, gid_) != 0) return {};
    chmod(dir.c_str(), 0700);
    return dir;
}

namespace {

PgCluster& TheCluster() {
    static PgCluster cluster;
    return cluster;
}

// Set by ClusterEnvironment: the cluster starts at its first use, once.
bool g_startAtFirstUse = false;
bool g_startTried = false;

} // namespace

PgCluster& SharedCluster() {
    PgCluster& cluster = TheCluster();
    if (g_startAtFirstUse && !g_startTried) {
        g_startTried = true;
        cluster.Start();
    }
    return cluster;
}

void ClusterEnvironment::SetUp() {
    g_startAtFirstUse = true;
}

void ClusterEnvironment::TearDown() {
    TheCluster().Stop();
}

} // namespace pgtest
