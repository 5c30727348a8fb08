// qvseed: creates the master and the repository when missing and loads a JSON seed into it.
//
//   qvseed --server-type NAME --server S [--master M] --login L --password-env VAR
//          [--replace] file.json
//
// The password comes from the environment variable VAR, never from the command line or the
// seed, and is wiped from the environment and memory once connected. An existing repository of
// the seed's name is refused unless --replace is given; the repository is registered only once
// the whole seed is in, so a refused seed or a kill leaves nothing new behind and a replaced
// repository as it was. Every text the tool prints that came from outside goes out with its control
// characters escaped (terminal_text.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "outside/objmodel/seed/builder.h"
#include "outside/objmodel/tools/qvseed/environment_secret.h"
#include "objmodel/terminal_text.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qvseed --server-type NAME --server S [--master M] --login L "
                         "--password-env VAR [--replace] file.json\n");
    return 2;
}

void OnStatus(const char*) {}

} // namespace

int main(int argc, char** argv) {
    std::string type, server, master, login, passwordEnv, file;
    bool replace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (a == "--server-type") {
            if (!value(&type)) return Usage();
        } else if (a == "--server") {
            if (!value(&server)) return Usage();
        } else if (a == "--master") {
            if (!value(&master)) return Usage();
        } else if (a == "--login") {
            if (!value(&login)) return Usage();
        } else if (a == "--password-env") {
            if (!value(&passwordEnv)) return Usage();
        } else if (a == "--replace") {
            replace = true;
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return Usage();
        }
    }
    if (type.empty() || server.empty() || login.empty() || passwordEnv.empty() || file.empty())
        return Usage();
    EnvironmentSecret password(passwordEnv);
    if (!password.Get()) {
        std::fprintf(stderr, "qvseed: the environment variable %s is not set\n",
                     ForTerminal(passwordEnv).c_str());
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qvseed: cannot read %s\n", ForTerminal(file).c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    objmodel::seed::Builder builder;
    std::string repository, owner, error;
    if (!objmodel::seed::ReadJsonSeed(text.str(), &builder, &repository, &owner, &error)) {
        std::fprintf(stderr, "qvseed: %s: %s\n", ForTerminal(file).c_str(),
                     ForTerminal(error).c_str());
        return 2;
    }
    if (repository.empty()) {
        std::fprintf(stderr, "qvseed: the seed names no repository\n");
        return 2;
    }
    if (!owner.empty() && owner != login) {
        std::fprintf(stderr, "qvseed: the seed's owner '%s' is not the login '%s'\n",
                     ForTerminal(owner).c_str(), ForTerminal(login).c_str());
        return 2;
    }
    void* serverType = ExtFindServerTypeByName(type.c_str());
    if (!serverType) {
        std::fprintf(stderr, "qvseed: no server type '%s'\n", ForTerminal(type).c_str());
        return 2;
    }
    char masterBuffer[QV_MASTER_BUFFER] = {};
    std::snprintf(masterBuffer, sizeof masterBuffer, "%s", master.c_str());
    QVSetInstalling(1);
    KDMRC rc = QVStartup(nullptr, OnStatus, server.c_str(), login.c_str(), password.Get(),
                         masterBuffer, serverType, nullptr);
    password.Wipe();
    if (rc != 0) {
        std::fprintf(stderr, "qvseed: cannot connect (%ld)\n", rc);
        return 1;
    }
    HQVOBJ list = 0;
    bool exists = false;
    if (QVListObjectAllocate("Quorvant", "Repositories", &list) == 0 &&
        QVObjectOpen(list, QV_OPEN_CONTENTS | QV_OPEN_READWRITE) == 0)
        for (uint32_t i = 0; i < QVObjectSize(list); ++i)
            if (repository == QVObjectName(QVObjectSelect(list, i))) exists = true;
    if (list) {
        QVObjectClose(list);
        QVObjectDrop(list);
    }
    if (exists && !replace) {
        std::fprintf(stderr, "qvseed: the repository '%s' exists (use --replace)\n",
                     ForTerminal(repository).c_str());
        QVShutdown();
        return 1;
    }
    std::map<std::string, uint32_t> ids;
    rc = builder.CreateRepository(repository, replace, &ids);
    QVShutdown();
    if (rc != 0) {
        std::fprintf(stderr, "qvseed: %s (%ld)\n", ForTerminal(builder.Error()).c_str(), rc);
        return 1;
    }
    std::printf("qvseed: repository '%s' seeded with %zu named objects\n",
                ForTerminal(repository).c_str(), ids.size());
    return 0;
}
