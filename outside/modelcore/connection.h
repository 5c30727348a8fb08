// A connection: its server, the handlers that receive the server's errors, and the state of the
// current command, call and bulk copy. Connections are named by 32-bit handles.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/modelcore/core.h"
#include "outside/modelcore/server_types.h"

namespace modelcore {

struct Binding {
    int column; // 0-based
    void* buffer;
    long length;
    int kind;
};

struct BulkColumn {
    void* buffer;
    int32_t* indicator;
    std::string name;
    int type;
    int length;
    bool null = false;
};

struct BulkState {
    std::string table;
    int flag = 0;
    std::map<int, BulkColumn> columns; // by position
    // The columns' entries in position order, taken at each row until the first row is sent.
    std::vector<const BulkColumn*> order;
    std::unique_ptr<BulkWriter> writer;
    std::vector<Value> row; // the values of the row being sent, reused from row to row
    int batchRows = 0;
    int totalRows = 0;
};

struct CallState {
    std::string name;
    std::vector<CallParam> params; // index = number - 1
    bool executed = false;
};

class Connection final : public Reporter {
  public:
    Connection(const ServerType& type, HAPPCONN* field, APPSERVERHANDLER onError,
               APPSERVERHANDLER onMessage);

    void Error(unsigned long number, const std::string& text, unsigned long severity = 16) override;
    void Message(unsigned long number, const std::string& text) override;

    const ServerType& type;
    std::unique_ptr<Server> server;
    bool connected = false;
    std::string user, location;
    // The password while a login runs: masked out of every message.
    const std::string* secret = nullptr;

    // The current command.
    std::unique_ptr<Batch> batch;
    bool hasResult = false; // a result with columns is current
    bool announced = false; // AppServerGetResult has announced it
    bool rowReady = false;  // the next fetch gives the row read already (outputs were read)
    bool rowCurrent = false;
    bool cancelled = false;
    std::vector<std::string> columnNames;
    std::vector<int> columnTypes;
    std::vector<Binding> binds;
    // Room for the current row's cells as the batch gives them (AppServerGetRtmRow), kept from
    // row to row.
    std::vector<Cell> rowCells;

    CallState call;
    std::unique_ptr<BulkState> bulk;

    APPSERVERINFO info{};
    std::string infoDbms, infoVersion, infoDatabase, defaultDatabase, database;

    // Ends the current command, running what is left of it; drops binds.
    void Flush();
    // Makes a started command current; hasResult: its first result has columns.
    void Adopt(std::unique_ptr<Batch> next, bool hasResult);
    // Takes the current result's columns.
    void TakeColumns();
    bool Usable(); // connected; reports APPSERVER_ERR_NOT_CONNECTED otherwise

  private:
    HAPPCONN* field_;
    APPSERVERHANDLER onError_, onMessage_;
};

// The connection named by a handle, or nullptr.
Connection* FindConnection(HAPPCONN handle);

} // namespace modelcore
