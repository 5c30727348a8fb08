// The DBMS codes the core knows, their names and the limits of their indexes. Constant time.
#include "outside/modelcore/model/kdmmodel.h"

namespace {

struct Dbms {
    int code;
    const char* name;
    int maxIndexColumns; // 0: no limit
    int maxIndexLength;  // bytes of a key; 0: no limit
};

const Dbms kDbms[] = {
    {170, "DB2", 16, 255},      {172, "SQL Server", 16, 900},
    {173, "SYBASE", 31, 600},   {174, "ORACLE", 32, 0},
    {175, "Ingres", 32, 0},     {176, "SQLBase", 16, 0},
    {177, "dBASE IV", 0, 100},  {178, "NetWare SQL", 24, 255},
    {179, "INFORMIX", 16, 255}, {180, "dBASE III", 0, 100},
    {181, "FoxPro", 0, 240},    {182, "Clipper", 0, 250},
    {183, "Rdb", 0, 0},         {185, "WATCOM/SQL Anywhere", 0, 0},
    {186, "Access", 10, 0},     {187, "Paradox", 16, 0},
    {188, "PROGRESS", 16, 0},   {189, "AS/400", 120, 2000},
    {190, "Teradata", 16, 0},   {191, "Red Brick", 0, 0},
    {192, "SQL-92", 0, 0},      {193, "InterBase", 16, 252},
};

const Dbms* Find(int code) {
    for (const Dbms& d : kDbms)
        if (d.code == code) return &d;
    return nullptr;
}

} // namespace

const char* KadmoGetDBMSName(int dbms) {
    const Dbms* d = Find(dbms);
    return d ? d->name : "";
}

int dbms_get_max_index_cols(int dbms) {
    const Dbms* d = Find(dbms);
    return d ? d->maxIndexColumns : 0;
}

int dbms_get_max_index_col_length(int dbms) {
    const Dbms* d = Find(dbms);
    return d ? d->maxIndexLength : 0;
}
