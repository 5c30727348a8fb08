// The master's place and registry rows. Operations and their rules: store/master.h.
#include "store/master.h"

#include "objmodel/qvtypes.h"

namespace objmodel {
namespace Master {

KDMRC CreateDatabase(Db& master, const std::string& name) {
    // The server's database command takes a bare name: only names of plain characters pass.
    if (!Sql::IsPlainName(name)) return QV_BAD_HANDLE;
    return master.ExecScript(("CREATE DATABASE " + name).c_str());
}

KDMRC CreateSchema(Db& master) {
    return master.ExecScript("CREATE SCHEMA IF NOT EXISTS qv_master");
}

KDMRC UseSchema(Db& master) {
    return master.ExecScript("SET search_path TO qv_master");
}

KDMRC SetRoleName(Db& master, int64_t repoId, const std::string& role) {
    return master.Exec("UPDATE qvm_repository SET role_name = ? WHERE repo_id = ?",
                       {Param::Text(role), Param::Int(repoId)});
}

} // namespace Master
} // namespace objmodel
