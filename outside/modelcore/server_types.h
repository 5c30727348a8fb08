// The table of server types: one entry per kind of server the repository can live in.
#pragma once

namespace modelcore {

enum class Backend { kSqliteDirectory, kSqliteFile, kPostgres };

struct ServerCommand {
    int number;
    const char* text;
};

struct ServerType {
    const char* name;
    unsigned short dbms;
    Backend backend;
    int format;
    long firstError;
    const char* runCommand;
    const char* batExt;
    const char* databaseString;
    const char* sizeString;
    const ServerCommand* commands;
    int commandCount;
};

// The server type the pointer names, or nullptr; the pointer is compared, never read.
const ServerType* ResolveServerType(const void* pointer);
const ServerType* FirstServerType();

// Repository procedure errors occupy this many numbers from a type's first error.
constexpr long kRqxErrorRange = 1000;

} // namespace modelcore
