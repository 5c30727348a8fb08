// Round-trips hostile strings through the object-model library's store on a SQLite server in a
// temporary directory: the input's NUL-separated parts become a diagram's name, a text property
// and a new name. Whatever the bytes (quotes, semicolons, backslashes, comment marks, 8-bit
// characters), a create is stored or refused as a duplicate, what is read back (the handle, the
// library's contents query, the text-property query) equals what was written, a rename likewise,
// and the delete leaves the library as it was. Any broken promise aborts. The server lives in the
// target's scratch folder under $TMPDIR.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "outside/modelcore/appserver.h"
#include "platform/desk/desk.h"
#include "fuzz/fuzz_support.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_objmodel_store", what);
}

struct Store {
    std::string directory;
    HQVOBJ list = 0, repo = 0, library = 0;
    uint32_t libraryId = 0;
};

void TearDown();

Store& TheStore() {
    static Store* store = [] {
        auto* s = new Store;
        desk::Reset();
        desk::SetQuiet(true);
        s->directory = fuzz::ScratchFolder("fuzz_objmodel.");
        const std::string server = s->directory + "server";
        void* type = ExtFindServerTypeByName("SQLite");
        Check(type != nullptr, "no SQLite server type");
        Check(CreateAppServer(type, server.c_str(), "fuzz", "fuzz-pw") == 0, "server");
        QVSetInstalling(1);
        char master[QV_MASTER_BUFFER] = "qvmaster";
        Check(QVStartup(nullptr, nullptr, server.c_str(), "fuzz", "fuzz-pw", master, type,
                        nullptr) == 0,
              "start-up");
        HQVOBJ created = 0;
        Check(QVObjectCreate("Main", "Quorvant", 0, 0, &created) == 0, "repository");
        QVObjectDrop(created);
        QVSetInstalling(0);
        Check(QVListObjectAllocate("Quorvant", "Repositories", &s->list) == 0, "list");
        Check(QVObjectOpen(s->list, QV_OPEN_CONTENTS | QV_OPEN_READWRITE) == 0, "list open");
        s->repo = QVObjectSelect(s->list, 0);
        Check(QVUseRepositoryDB(s->repo) == 0, "use");
        Check(QVApplicationSessionStart(s->repo, 0, 0, nullptr) != 0, "session");
        Check(QVObjectCreate("Fuzz", "Library", 0, 0, &s->library) == 0, "library");
        s->libraryId = QVObjectId(s->library);
        std::atexit(TearDown);
        return s;
    }();
    return *store;
}

// The scratch folder goes after this (its exit handler was registered first).
void TearDown() {
    QVShutdown();
}

// The names of the library's contents.
std::vector<std::string> Contents(Store& s) {
    std::vector<std::string> out;
    const HRTM t = QVQueryExecute(s.repo, "Library Get Contents", s.libraryId, nullptr, 16);
    Check(t != 0, "contents query");
    const int column = rtm_col_index(t, "Name");
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const char* name = reinterpret_cast<const char*>(rtm_row_val(column, rtm_nth_row(t, r)));
        out.push_back(name ? name : "");
    }
    rtm_delete(t);
    return out;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

// The stored text of property id 3 ("Definition") of an object.
std::string Definition(Store& s, uint32_t id) {
    const HRTM t = QVQueryExecute(s.repo, "Object Get Text Properties", id, nullptr, 4);
    Check(t != 0, "text property query");
    std::string value;
    bool found = false;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        if (rtm_row_val(rtm_col_index(t, "Property_Id"), row) != 3) continue;
        const char* v = reinterpret_cast<const char*>(rtm_row_val(rtm_col_index(t, "Value"), row));
        value = v ? v : "";
        found = true;
    }
    rtm_delete(t);
    Check(found, "the text property was not stored");
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 600) return 0;
    // Up to three NUL-separated parts: name, text, new name.
    std::vector<std::string> parts(3);
    size_t part = 0;
    for (size_t i = 0; i < size && part < parts.size(); ++i) {
        if (data[i] == 0)
            ++part;
        else
            parts[part] += static_cast<char>(data[i]);
    }
    Store& s = TheStore();
    const std::vector<std::string> before = Contents(s);
    const std::string& name = parts[0];
    HQVOBJ h = 0;
    const KDMRC created = QVObjectCreate(name.c_str(), "Diagram", s.library, 0, &h);
    if (created == QV_NAME_EXISTS) return 0;
    Check(created == 0, "a create was refused");
    Check(name == QVObjectName(h), "the handle's name differs");
    Check(Contains(Contents(s), name), "the stored name differs");

    const std::string& text = parts[1];
    Check(QVPropertySet(h, "Definition", QV_PROP_TEXT, static_cast<int>(text.size()),
                        text.c_str()) == 0,
          "set");
    Check(QVPropertyUpdate(h, "Definition") == 0, "property update");
    Check(Definition(s, QVObjectId(h)) == text, "the stored text differs");

    const std::string& renamed = parts[2];
    const KDMRC rc = QVObjectRename(h, renamed.c_str());
    Check(rc == 0 || rc == QV_NAME_EXISTS, "a rename was refused");
    if (rc == 0) {
        Check(renamed == QVObjectName(h), "the renamed handle differs");
        Check(Contains(Contents(s), renamed), "the stored new name differs");
    } else {
        Check(name == QVObjectName(h), "a refused rename changed the name");
    }
    Check(QVObjectDelete(h) == 0, "delete");
    QVObjectDrop(h);
    Check(Contents(s) == before, "the delete left the library changed");
    return 0;
}
