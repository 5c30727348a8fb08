"""Templates of the physical objects (blocks 5000-5014): storage the target systems define
outside the tables. Each is (id, name, text); the code of these records is 0xFFFF."""


def lines(*parts):
    return "\r\n".join(parts)


OBJECTS = [
    (5000, "ORACLE TABLESPACE", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE TABLESPACE %DpoName",
        "  DATAFILE '%PhysProp(DATAFILE)' SIZE %PhysProp(SIZE)",
        "  DEFAULT STORAGE (",
        "    INITIAL %PhysProp(INITIAL)",
        "    NEXT %PhysProp(NEXT)",
        "    MINEXTENTS %PhysProp(MINEXTENTS)",
        "    MAXEXTENTS %PhysProp(MAXEXTENTS)",
        "    PCTINCREASE %PhysProp(PCTINCREASE)",
        "  )",
        "  %If(%==(%PhysProp(STATUS),OFFLINE)) {OFFLINE} %else {ONLINE}%DBMSDelim")),
    (5001, "ORACLE ROLLBACKSEGEMENT", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE %If(%==(%PhysProp(PUBLIC),Y)) {PUBLIC }ROLLBACK SEGMENT %DpoName",
        "  TABLESPACE %PhysProp(TABLESPACE)",
        "  STORAGE (",
        "    INITIAL %PhysProp(INITIAL)",
        "    NEXT %PhysProp(NEXT)",
        "    OPTIMAL %PhysProp(OPTIMAL)",
        "    MINEXTENTS %PhysProp(MINEXTENTS)",
        "    MAXEXTENTS %PhysProp(MAXEXTENTS)",
        "  )%DBMSDelim")),
    (5002, "ORACLE DATABASE", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE DATABASE %DpoName",
        "  CONTROLFILE REUSE",
        "  LOGFILE %ForEachPhysProp(\",\") {'%PhysPropVal'}",
        "  MAXLOGFILES %PhysProp(MAXLOGFILES)",
        "  MAXDATAFILES %PhysProp(MAXDATAFILES)",
        "  DATAFILE '%PhysProp(DATAFILE)' SIZE %PhysProp(SIZE)",
        "  %If(%==(%PhysProp(ARCHIVELOG),Y)) {ARCHIVELOG} %else {NOARCHIVELOG}",
        "  CHARACTER SET %PhysProp(CHARSET)%DBMSDelim")),
    (5003, "ORACLE CLUSTER", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE CLUSTER %DpoName (",
        "  %ForEachPhysProp(\",\r\n  \") {%PhysPropName %PhysPropVal}",
        ")",
        "  SIZE %PhysProp(SIZE)",
        "  TABLESPACE %PhysProp(TABLESPACE)",
        "  %If(%<>(%PhysProp(HASHKEYS),)) {HASHKEYS %PhysProp(HASHKEYS)}%DBMSDelim")),
    (5004, "REDBRICK SEGMENT", lines(
        "/* Kadmo Builtin %Datetime */",
        "CREATE SEGMENT %DpoName",
        "  STORAGE '%PhysProp(PSU_PATH)' MAXSIZE %PhysProp(MAXSIZE)",
        "  INITSIZE %PhysProp(INITSIZE) EXTENDSIZE %PhysProp(EXTENDSIZE)%DBMSDelim")),
    (5010, "DB2 DATABASE", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE DATABASE %DpoName",
        "  STOGROUP %PhysProp(STOGROUP)",
        "  BUFFERPOOL %PhysProp(BUFFERPOOL)%DBMSDelim")),
    (5011, "DB2 STOGROUP", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE STOGROUP %DpoName",
        "  VOLUMES (%ForEachPhysProp(\",\") {%PhysPropVal})",
        "  VCAT %PhysProp(VCAT)",
        "  %If(%<>(%PhysProp(PASSWORD),)) {PASSWORD %PhysProp(PASSWORD)}%DBMSDelim")),
    (5012, "DB2 TABLESPACE", lines(
        "-- Kadmo Builtin %Datetime",
        "CREATE TABLESPACE %DpoName IN %PhysProp(DATABASE)",
        "  USING STOGROUP %PhysProp(STOGROUP)",
        "    PRIQTY %PhysProp(PRIQTY) SECQTY %PhysProp(SECQTY)",
        "  LOCKSIZE %PhysProp(LOCKSIZE)",
        "  BUFFERPOOL %PhysProp(BUFFERPOOL)",
        "  CLOSE %PhysProp(CLOSE)%DBMSDelim")),
    (5013, "DB2 TABLESPACE", lines(
        "-- Kadmo Builtin %Datetime",
        "-- a partitioned table space: one USING clause per partition",
        "CREATE TABLESPACE %DpoName IN %PhysProp(DATABASE)",
        "  NUMPARTS %PhysProp(NUMPARTS)",
        "  (%ForEachPhysProp(\",\r\n   \") {PART %PhysPropName USING STOGROUP %PhysPropVal})",
        "  LOCKSIZE %PhysProp(LOCKSIZE)",
        "  BUFFERPOOL %PhysProp(BUFFERPOOL)%DBMSDelim")),
    (5014, "WATCOM DBSPACE", lines(
        "/* Kadmo Builtin %Datetime */",
        "CREATE DBSPACE %DpoName AS '%PhysProp(FILENAME)'%DBMSDelim")),
]
