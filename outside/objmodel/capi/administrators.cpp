// C API: the master's administrators and adding logins. Rules: session/administrators.h.
#include "dbserver/servertypes.h"
#include "model/internal.h"
#include "outside/modelcore/appserver.h"
#include "session/administrators.h"
#include "store/administrators.h"

using namespace objmodel;

namespace {

// Whether the server's login list (command 20) names the login.
bool ServerListsLogin(const std::string& login) {
    // No command text for this server type counts as "not listed", and so do a failed call and a
    // reply without a table.
    const char* command = ExtGetAppServerCommand(S().serverType, 20);
    if (!command || !*command) return false;
    HRTM t = 0;
    if (S().master.Command(command, &t) != 0 || !t) return false;
    bool found = false;
    // A reply without a "LoginName" column gives a negative index. The loop condition then fails
    // at once and the answer is false. Names must match exactly, case included.
    const int nameCol = rtm_col_index(t, "LoginName");
    for (UINT r = 0; nameCol >= 0 && r < rtm_get_nrows(t) && !found; ++r)
        found = CellText(t, nameCol, rtm_nth_row(t, r)) == login;
    rtm_delete(t);
    return found;
}

} // namespace

// A null login asks about the login of the current connection.
QVAPI int QVIsLoginAdministrator(const char* login) {
    if (!S().connected) return 0;
    return IsAdministrator(login ? login : S().login) ? 1 : 0;
}

// Lists the login when on is nonzero, otherwise unlists it. The right to do so is checked before
// anything is read or written.
QVAPI KDMRC QVSetLoginAdministrator(const char* login, int on) {
    if (!login || !*login) return QV_BAD_HANDLE;
    KDMRC rc = RequireAdministrator(on ? "List administrator" : "Unlist administrator", login);
    if (rc != 0) return rc;
    Db& m = S().master;
    if (on) {
        // Asked before the transaction opens, so an unknown login leaves the master's list
        // untouched.
        if (!ServerListsLogin(login))
            return LogFailure(QV_NOT_FOUND, "List administrator", "the server has no such login");
        Tx tx(m);
        rc = tx.Status();
        // A master that listed nobody lists its acting administrator too, so that it stays one.
        int64_t listed = 0;
        // With an empty list, acting login A listing B leaves both A and B listed. With one or
        // more already listed, B alone is added.
        if (rc == 0) rc = Administrators::Count(m, &listed);
        if (rc == 0 && listed == 0) rc = Administrators::List(m, S().login);
        if (rc == 0) rc = Administrators::List(m, login);
        if (rc == 0) rc = tx.Commit();
        return LogFailure(rc, "List administrator", login);
    }
    Tx tx(m);
    rc = tx.Status();
    bool listed = false;
    int64_t count = 0;
    if (rc == 0) rc = Administrators::IsListed(m, login, &listed);
    if (rc == 0 && listed) rc = Administrators::Count(m, &count);
    // With two listed, one may go; with one, this returns before the commit. A login that is not
    // listed passes through and ends in success with nothing changed.
    if (rc == 0 && listed && count <= 1)
        return LogFailure(QV_BAD_HANDLE, "Unlist administrator",
                          "the master's last administrator stays");
    if (rc == 0 && listed) rc = Administrators::Unlist(m, login);
    if (rc == 0) rc = tx.Commit();
    return LogFailure(rc, "Unlist administrator", login);
}

// An empty password is accepted here, but a null one is refused.
QVAPI KDMRC QVCreateLogin(const char* login, const char* password) {
    if (!login || !*login || !password) return QV_BAD_HANDLE;
    const KDMRC rc = RequireAdministrator("Create login", login);
    if (rc != 0) return rc;
    if (AppServerCreateLogin(S().master.Connection(), login, password) != 0)
        return LogFailure(KDMRC_SERVER_CALL_FAILED, "Create login", login);
    return 0;
}
