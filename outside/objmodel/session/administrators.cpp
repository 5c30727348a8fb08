// Who administers the master. Rules: session/administrators.h.
#include "session/administrators.h"

#include "store/administrators.h"

namespace objmodel {

bool IsAdministrator(const std::string& login) {
    if (!S().connected || login.empty()) return false;
    Db& m = S().master;
    int64_t listed = 0;
    // A failed count must end here: going on with listed still 0 would apply the ownership rule to
    // a master that may have a list.
    if (Administrators::Count(m, &listed) != 0) return false;
    // Once anyone is listed, only the list counts; owning a repository no longer helps a login
    // that is not on it.
    if (listed > 0) {
        bool yes = false;
        return Administrators::IsListed(m, login, &yes) == 0 && yes;
    }
    bool owns = false;
    return Administrators::OwnsRepository(m, login, &owns) == 0 && owns;
}

KDMRC RequireAdministrator(const char* operation, const char* detail) {
    if (!S().connected) return QV_NOT_CONNECTED;
    if (IsAdministrator(S().login)) return 0;
    std::string why = "the login '" + S().login + "' is no administrator";
    if (detail && *detail) why += std::string(": ") + detail;
    return LogFailure(QV_NO_PERMISSION, operation, why.c_str());
}

void ListFirstAdministrator() {
    Db& m = S().master;
    // The listing below opens and commits a transaction of its own.
    if (m.InTransaction()) return;
    int64_t listed = 0, repositories = 0;
    if (Administrators::Count(m, &listed) != 0 || listed > 0) return;
    if (Administrators::RepositoryCount(m, &repositories) != 0) return;
    bool owns = false;
    // With repositories present, only an owner may be first; with none, any login may.
    if (repositories > 0 && (Administrators::OwnsRepository(m, S().login, &owns) != 0 || !owns))
        return;
    Tx tx(m);
    KDMRC rc = tx.Status();
    // Counted again inside the transaction, since another process may have listed someone after
    // the first count.
    if (rc == 0) rc = Administrators::Count(m, &listed);
    if (rc == 0 && listed == 0) rc = Administrators::List(m, S().login);
    if (rc == 0) rc = tx.Commit();
    LogFailure(rc, "List the first administrator", S().login.c_str());
}

} // namespace objmodel
