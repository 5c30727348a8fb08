// The writes of a PostgreSQL transaction sent ahead of their answers, in libpq's pipeline mode.
//
// Inside a transaction, a write that returns no rows (INSERT, UPDATE or DELETE without RETURNING)
// has nothing its caller reads at once: waiting for each answer would cost a round trip a row.
// Such writes are sent and counted here, and their answers are read together, with a sync, before
// anything else runs on the connection: a command that reads, a commit or rollback, any other
// command, and after kMostPending writes. A write that failed is found then: the server has failed
// the transaction at that write (every later one is skipped unrun), and the command that settled
// the pipeline fails with that write's error, so the operation the write belongs to fails and its
// transaction is rolled back with nothing of it kept.
#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace modelcore {

class PgWritePipeline {
  public:
    // Writes sent before their answers are read: about the peer a careful client is, and few
    // enough that their answers (a few dozen bytes each) never fill the socket while unread.
    static constexpr size_t kMostPending = 1000;

    bool Active() const { return active_; }
    size_t Pending() const { return pending_; }

    // Puts an idle connection into pipeline mode, once; false when libpq refuses.
    bool Enter(PGconn* conn);
    // Counts a command sent in pipeline mode.
    void Sent() { ++pending_; }
    // Counts the preparation of a statement of that name sent in pipeline mode.
    void SentPreparation(const std::string& name) { preparations_.emplace_back(pending_++, name); }
    // Sends a sync, reads every answer up to it and leaves pipeline mode. True when every command
    // succeeded; otherwise *failure is the first failed result (the caller clears it), or null
    // when the connection was lost. *unprepared receives the names of the preparations that
    // failed or were skipped: the server holds no statement of those names.
    // When answer is given, the last command sent is a read whose answer the caller takes:
    // *answer is its first result (the caller clears it), or null when it was not run.
    bool Settle(PGconn* conn, PGresult** failure, std::vector<std::string>* unprepared,
                PGresult** answer = nullptr);

  private:
    bool active_ = false;
    size_t pending_ = 0;
    std::vector<std::pair<size_t, std::string>> preparations_; // command number, name
};

} // namespace modelcore
