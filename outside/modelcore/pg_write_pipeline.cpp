// PgWritePipeline: writes sent ahead of their answers, settled with one sync.
#include "outside/modelcore/pg_write_pipeline.h"

namespace modelcore {

bool PgWritePipeline::Enter(PGconn* conn) {
    if (active_) return true;
    if (PQenterPipelineMode(conn) != 1) return false;
    active_ = true;
    pending_ = 0;
    preparations_.clear();
    return true;
}

bool PgWritePipeline::Settle(PGconn* conn, PGresult** failure, std::vector<std::string>* unprepared,
                             PGresult** answer) {
    *failure = nullptr;
    if (answer) *answer = nullptr;
    unprepared->clear();
    if (!active_) return true;
    bool reached = PQpipelineSync(conn) == 1;
    size_t command = 0; // the command whose answers are read
    auto preparation = preparations_.begin();
    bool commandFailed = false;
    while (reached) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            // The end of one command's answers; the next command's follow, up to the sync.
            if (PQstatus(conn) == CONNECTION_BAD) {
                reached = false;
                break;
            }
            if (preparation != preparations_.end() && preparation->first == command) {
                if (commandFailed) unprepared->push_back(preparation->second);
                ++preparation;
            }
            ++command;
            commandFailed = false;
            continue;
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        // After a failure the server skips the rest up to the sync (PGRES_PIPELINE_ABORTED).
        if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED) commandFailed = true;
        if (status == PGRES_FATAL_ERROR && !*failure)
            *failure = r;
        else if (answer && command + 1 == pending_ && !*answer &&
                 (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK))
            *answer = r;
        else
            PQclear(r);
    }
    // Preparations whose answers never came (the connection was lost) made nothing either.
    for (; preparation != preparations_.end(); ++preparation)
        unprepared->push_back(preparation->second);
    PQexitPipelineMode(conn);
    active_ = false;
    pending_ = 0;
    preparations_.clear();
    return reached && !*failure;
}

} // namespace modelcore
