// CQVServerProc: construction and copies, set-up and login, accessors and transactions.
#include "dbserver/connection_owner.h"
#include "dbserver/serverproc.h"

// Keeps one core-library connection in a holder that copies share, and turns the core's int
// results into KDMRC codes. The constructor picks a server type, Init fills the holder's handle,
// Connect or ConnectSibling logs in through that handle, and OpenDatabase works only after a
// login. The last error and the suppression lists are static, so all objects read and reset the
// same ones.
long CQVServerProc::m_lLastRet = 0;
long CQVServerProc::m_nLastServerError = 0;
CDWordArray CQVServerProc::m_SuppressArray;
CDWordArray CQVServerProc::m_SuppressArrayLeavingErrorCode;

namespace {

KDMRC Status(int coreResult) {
    return coreResult ? KDMRC_SERVER_CALL_FAILED : 0;
}

} // namespace

CQVServerProc::CQVServerProc(void* serverType)
    : m_pConnection(new CQVServerConnection), m_nOutParams(0), m_pServerType(nullptr),
      m_bInTransaction(0) {
    // Being static, the lists are emptied for objects already in use too; Init adds its own two
    // numbers afterwards.
    m_lLastRet = 0;
    m_SuppressArray.RemoveAll();
    m_SuppressArrayLeavingErrorCode.RemoveAll();
    m_pServerType = FindServerTypeByPtr(serverType);
    if (!m_pServerType) m_pServerType = FindServerTypeByNdx(0);
}

CQVServerProc::CQVServerProc(const CQVServerProc& other)
    : m_pConnection(other.m_pConnection->Share()), m_strUserName(other.m_strUserName),
      m_strServerName(other.m_strServerName), m_nOutParams(other.m_nOutParams),
      m_pServerType(other.m_pServerType), m_bInTransaction(other.m_bInTransaction) {
    m_lLastRet = 0;
    m_SuppressArray.RemoveAll();
    m_SuppressArrayLeavingErrorCode.RemoveAll();
}

// Unlike copy construction, assignment leaves the static result and lists alone. If both objects
// already share a connection, Share and Release cancel out and the connection stays open.
CQVServerProc& CQVServerProc::operator=(const CQVServerProc& other) {
    if (this == &other) return *this;
    CQVServerConnection* shared = other.m_pConnection->Share();
    m_pConnection->Release();
    m_pConnection = shared;
    m_strUserName = other.m_strUserName;
    m_strServerName = other.m_strServerName;
    m_nOutParams = other.m_nOutParams;
    m_pServerType = other.m_pServerType;
    m_bInTransaction = other.m_bInTransaction;
    return *this;
}

CQVServerProc::~CQVServerProc() {
    m_SuppressArray.RemoveAll();
    m_SuppressArrayLeavingErrorCode.RemoveAll();
    m_pConnection->Release();
}

KDMRC CQVServerProc::Init(QVSERVERHANDLER onError, QVSERVERHANDLER onMessage) {
    // Suppress ignores a number already listed, so calling Init again does not make the list grow.
    Suppress(266, 0);
    Suppress(3903, 0);
    if (m_pConnection->handle) {
        // A second Init makes a new connection; copies keep the one they share.
        if (m_pConnection->references == 1) {
            m_pConnection->Close();
        } else {
            CQVServerConnection* fresh = new CQVServerConnection;
            // Carries over a password not yet used, so a later Connect with a NULL password still
            // has one to send.
            fresh->password = m_pConnection->password;
            m_pConnection->Release();
            m_pConnection = fresh;
        }
    }
    // The core gets the address of the handle inside the holder, not inside this object, so it
    // stays the same for every copy.
    return InitAppServer(&m_pConnection->handle, m_pServerType, onError, onMessage)
               ? KDMRC_CANNOT_CONNECT
               : 0;
}

KDMRC CQVServerProc::Connect(const char* user, const char* password, const char* server) {
    if (user) m_strUserName = user;
    if (password) m_pConnection->SetPassword(password);
    if (server) m_strServerName = server;
    // The result below counts any recorded error as a failure, even when the call returns 0, so a
    // number left by an earlier command would fail a good login.
    ResetError();
    const int rc = ConnectAppServer(m_pConnection->handle, m_strUserName,
                                    m_pConnection->password.c_str(), m_strServerName);
    // The login is made: nothing needs the password any more.
    if (rc == 0) m_pConnection->WipePassword();
    return rc != 0 || m_nLastServerError != 0 ? KDMRC_CANNOT_CONNECT : 0;
}

KDMRC CQVServerProc::ConnectSibling(const CQVServerProc& connected) {
    m_strUserName = connected.m_strUserName;
    m_strServerName = connected.m_strServerName;
    // The live login authorises this one, so a password stored by an earlier attempt is dropped
    // before the call.
    m_pConnection->WipePassword();
    ResetError();
    const int rc = ConnectAppServerSibling(m_pConnection->handle, connected.m_pConnection->handle);
    return rc != 0 || m_nLastServerError != 0 ? KDMRC_CANNOT_CONNECT : 0;
}

KDMRC CQVServerProc::OpenDatabase(const char* name) {
    // Tested left to right: without a login or a name the core is not asked to open anything, and
    // each of these cases gives 7.
    if (IsConnected() && name && OpenAppServerDatabase(m_pConnection->handle, name) == 0) return 0;
    return KDMRC_DATABASE_NOT_OPENED;
}

void CQVServerProc::Close() {
    // User and server names stay, so after another Init a Connect may pass NULL for them, but the
    // password must be given again.
    m_pConnection->Close();
    m_pConnection->WipePassword();
}

CString CQVServerProc::GetPassword() const {
    // Returns a copy, which a later wipe of the holder does not change.
    return CString(m_pConnection->password.c_str());
}

BOOL CQVServerProc::IsConnected() const {
    return IsAppServerConnected(m_pConnection->handle) ? TRUE : FALSE;
}

const char* CQVServerProc::GetDatabase() const {
    return AppServerGetDatabase(m_pConnection->handle);
}

const char* CQVServerProc::GetOdbcDefaultDB() const {
    return GetAppOdbcDefaultDB(m_pConnection->handle);
}

WORD CQVServerProc::GetDbmsType() const {
    return GetAppServerDBMS(m_pServerType);
}

WORD CQVServerProc::GetDbmsVers() const {
    return GetAppServerVers(m_pServerType);
}

WORD CQVServerProc::GetDbmsFrmt() const {
    return static_cast<WORD>(GetAppServerFormat(m_pServerType));
}

const char* CQVServerProc::PackageName(const char* name) const {
    return GetPackageName(m_pServerType, name);
}

const char* CQVServerProc::GetBatExt() const {
    return GetAppServerBatExt(FindServerTypeByPtr(m_pServerType));
}

uint32_t CQVServerProc::GetConnection() const {
    return m_pConnection->handle;
}

void CQVServerProc::ResetColmCount() {
    m_nOutParams = 0;
    AppResetColmCount(m_pConnection->handle);
}

KDMRC CQVServerProc::StartTransaction() {
    // Set before the call and kept whatever it returns: the flag says that StartTransaction was
    // called, not that the server agreed. BeginTransaction alone leaves it unchanged.
    m_bInTransaction = 1;
    return BeginTransaction();
}

KDMRC CQVServerProc::BeginTransaction() {
    return Status(AppServerBeginTransaction(m_pConnection->handle));
}

KDMRC CQVServerProc::Commit() {
    m_bInTransaction = 0;
    return Status(AppServerCommit(m_pConnection->handle));
}

KDMRC CQVServerProc::Rollback() {
    m_bInTransaction = 0;
    return Status(AppServerRollback(m_pConnection->handle));
}
