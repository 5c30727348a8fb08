// The master's administrators. Operations and their rules: store/administrators.h.
#include "store/administrators.h"

namespace objmodel {
namespace Administrators {
namespace {

// The prefix keeps these rows apart from other keys of qvm_meta, such as 'schema': login anna
// becomes admin:anna. Count spells the same prefix in its SQL, so the two must change together.
std::string Key(const std::string& login) {
    return "admin:" + login;
}

} // namespace

// A failed query also sets listed to false, so the result must be read to tell an unlisted login
// from a failed look-up.
KDMRC IsListed(Db& master, const std::string& login, bool* listed) {
    int64_t n = 0;
    const KDMRC rc = master.QueryInt("SELECT COUNT(*) FROM qvm_meta WHERE key = ?",
                                     {Param::Text(Key(login))}, &n);
    *listed = rc == 0 && n > 0;
    return rc;
}

KDMRC Count(Db& master, int64_t* count) {
    *count = 0;
    // Six is the length of the prefix with its colon; the key 'schema' does not match and is not
    // counted.
    return master.QueryInt("SELECT COUNT(*) FROM qvm_meta WHERE substr(key, 1, 6) = 'admin:'", {},
                           count);
}

KDMRC List(Db& master, const std::string& login) {
    bool listed = false;
    KDMRC rc = IsListed(master, login, &listed);
    // A failed look-up leaves listed false too, so rc is tested before inserting.
    if (rc == 0 && !listed)
        rc = master.Exec("INSERT INTO qvm_meta (key, value) VALUES (?, '1')",
                         {Param::Text(Key(login))});
    return rc;
}

KDMRC Unlist(Db& master, const std::string& login) {
    return master.Exec("DELETE FROM qvm_meta WHERE key = ?", {Param::Text(Key(login))});
}

KDMRC OwnsRepository(Db& master, const std::string& login, bool* owns) {
    int64_t n = 0;
    const KDMRC rc = master.QueryInt("SELECT COUNT(*) FROM qvm_repository WHERE owner_login = ?",
                                     {Param::Text(login)}, &n);
    *owns = rc == 0 && n > 0;
    return rc;
}

KDMRC RepositoryCount(Db& master, int64_t* count) {
    *count = 0;
    return master.QueryInt("SELECT COUNT(*) FROM qvm_repository", {}, count);
}

} // namespace Administrators
} // namespace objmodel
