/*
 * Runs SQL written with SQLite's placeholders on PostgreSQL through libpq. Outside a transaction
 * each statement waits for its answer; begin() turns on pipeline mode, where writes are sent
 * without waiting and m_unread tracks the answers still owed. A read, changes() or the commit
 * collects them, so a failed write may throw from a later call than its own. Statements are
 * prepared once per connection and cached by their SQL text. The pipeline ends at the commit, at a
 * rollback, on an error, or when something has to run that cannot go into it.
 */
#include "PgDatabase.h"

#include <cstdlib>
#include <cstring>

namespace skyserver {

namespace {

/// SQLite's `?` and `?N` placeholders as PostgreSQL's `$N`, outside quoted text.
std::string numbered(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    int highest = 0;
    bool quoted = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A doubled quote inside a literal flips this twice and so leaves the state as it was.
        if (c == '\'')
            quoted = !quoted;
        if (c != '?' || quoted) {
            out += c;
            continue;
        }
        size_t end = i + 1;
        while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9')
            ++end;
        // A bare ? takes the number after the highest so far, as in SQLite: "?2, ?" becomes "$2,
        // $3". A repeated ?1 stays $1 and shares one bound value.
        int n = end > i + 1 ? std::atoi(sql.c_str() + i + 1) : highest + 1;
        highest = std::max(highest, n);
        out += '$' + std::to_string(n);
        // Continues at the last digit, since the loop's own increment moves past it.
        i = end - 1;
    }
    return out;
}

/// The server's own message, first line only.
std::string messageOf(PGconn* conn, PGresult* result) {
    // Without a result, as when sending failed, the connection holds the message.
    std::string text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    if (text.empty())
        text = PQerrorMessage(conn);
    const size_t nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

}  // namespace

PgStatement::Param& PgStatement::slot(int index) {
    if (index < 1)
        throw DbError("bind: parameter index " + std::to_string(index));
    // Parameters count from 1 and may be bound in any order; an index skipped over holds the same
    // empty Param that bindNull stores.
    if (m_params.size() < static_cast<size_t>(index))
        m_params.resize(static_cast<size_t>(index));
    return m_params[static_cast<size_t>(index - 1)];
}

void PgStatement::bind(int index, int64_t value) {
    // Numbers travel as text, and the server converts them to the type it worked out for the
    // parameter.
    slot(index) = {std::to_string(value), false, false};
}

void PgStatement::bind(int index, std::string_view text) {
    slot(index) = {std::string(text), false, false};
}

void PgStatement::bindBlob(int index, std::string_view bytes) {
    // The binary flag sends the bytes as they are, so zero bytes and backslashes need no escaping.
    slot(index) = {std::string(bytes), false, true};
}

void PgStatement::bindNull(int index) {
    slot(index) = {};
}

PgStatement::Kind PgStatement::kindOf(const std::string& sql) {
    const size_t start = sql.find_first_not_of(" \t\n");
    const std::string_view text =
        start == std::string::npos ? std::string_view() : std::string_view(sql).substr(start);
    auto startsWith = [&](std::string_view word) { return text.substr(0, word.size()) == word; };
    // Matches the bare word alone; this kind makes step() end the pipeline.
    if (text == "COMMIT")
        return Kind::Commit;
    const bool write = startsWith("INSERT ") || startsWith("UPDATE ") || startsWith("DELETE ");
    // A write with RETURNING yields rows, so it has to wait for its answer like a read. Text that
    // begins in another way, such as WITH or lower case, also counts as a read, which costs a wait
    // but loses nothing.
    return write && sql.find("RETURNING") == std::string::npos ? Kind::Write : Kind::Read;
}

bool PgStatement::step() {
    // The first call sends the statement; later calls move on through the rows already received.
    if (!m_sent) {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const auto& p : m_params) {
            // A null pointer is how libpq is told of SQL NULL; an empty string stays an empty
            // string.
            values.push_back(p.null ? nullptr : p.value.c_str());
            lengths.push_back(static_cast<int>(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        PGconn* conn = m_db.connection();
        // Set before sending, so that after a failure another step() without reset() returns false
        // instead of running the statement twice.
        m_sent = true;
        if (m_db.pipelining()) {
            if (PQsendQueryPrepared(conn, m_name.c_str(), static_cast<int>(values.size()),
                                    values.data(), lengths.data(), formats.data(), 0) != 1) {
                m_db.endPipeline(true);
                m_db.fail("send", nullptr);
            }
            if (m_kind != Kind::Read) {
                m_db.expectLater();
                // Ending the pipeline here reads every answer still owed, the commit's included,
                // and throws the first error. Without it a failed write could pass for a committed
                // transaction.
                if (m_kind == Kind::Commit)
                    m_db.endPipeline(false);
                return false;  // no rows; its answer is read with the next one wanted
            }
            // Answers come in the order the statements were sent, so the earlier ones must be read
            // before this one's. It also makes the server send what it has buffered; otherwise the
            // wait below might not end.
            m_db.catchUp();
            m_result = PQgetResult(conn);
            PQclear(PQgetResult(conn));  // the end of this statement's answers
        } else {
            m_result = PQexecPrepared(conn, m_name.c_str(), static_cast<int>(values.size()),
                                      values.data(), lengths.data(), formats.data(), 0);
        }
        const auto status = PQresultStatus(m_result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            if (m_db.pipelining()) {
                // Copied before the pipeline ends, because further calls on the connection can
                // replace its error text.
                const std::string message = messageOf(conn, m_result);
                m_db.endPipeline(true);
                throw DbError("step: " + message);
            }
            m_db.fail("step", m_result);
        }
        // The count comes as text and is empty for commands that have none; for a SELECT it is the
        // number of rows returned.
        const char* changed = PQcmdTuples(m_result);
        m_db.setChanges(changed && *changed ? std::atoi(changed) : 0);
        m_row = -1;
    }
    if (!m_result)
        return false;
    // Starts from -1, so three rows give true for 0, 1 and 2, then false.
    ++m_row;
    return m_row < PQntuples(m_result);
}

int64_t PgStatement::integer(int column) const {
    // libpq gives an empty string for NULL, which ends up as 0; callers that must tell them apart
    // ask isNull first.
    const char* v = PQgetvalue(m_result, m_row, column);
    // A boolean reads as 1 or 0, as SQLite's comparisons do.
    if (v[0] == 't' && v[1] == '\0')
        return 1;
    if (v[0] == 'f' && v[1] == '\0')
        return 0;
    return std::strtoll(v, nullptr, 10);
}

std::string PgStatement::text(int column) const {
    return std::string(PQgetvalue(m_result, m_row, column),
                       static_cast<size_t>(PQgetlength(m_result, m_row, column)));
}

void PgStatement::reset() {
    // Frees the rows and drops the bound values but keeps the prepared name, so the statement can
    // be bound and sent again.
    PQclear(m_result);
    m_result = nullptr;
    m_sent = false;
    m_row = -1;
    m_params.clear();
}

bool PgDatabase::isUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PgDatabase> PgDatabase::open(const std::string& url, std::string* error) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        if (error)
            *error = "cannot connect to PostgreSQL: " + messageOf(conn, nullptr);
        // Even a failed connection has to be finished to free it, and its message has to be read
        // before that.
        PQfinish(conn);
        return nullptr;
    }
    // From here the object owns the connection, so a failure below closes it through the
    // destructor.
    std::unique_ptr<PgDatabase> db(new PgDatabase(conn));
    try {
        // Notices (an IF NOT EXISTS that found its table) are not errors.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        db->exec("SET client_min_messages = warning");
    } catch (const DbError& e) {
        if (error)
            *error = e.what();
        return nullptr;
    }
    return db;
}

PgDatabase::~PgDatabase() {
    m_cache.clear();
    PQfinish(m_conn);
}

void PgDatabase::fail(const char* what, PGresult* result) const {
    throw DbError(std::string(what) + ": " + messageOf(m_conn, result));
}

Statement PgDatabase::prepare(const std::string& sql) {
    // The same SQL text gives the same PgStatement, with its parameters, result and row position,
    // so two uses of one text must not overlap.
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return Statement(*it->second);
    // Preparing waits for its answer, which a pipeline cannot: a statement seen for the first
    // time on this connection ends it, and the rest of the transaction runs without.
    if (m_pipeline)
        endPipeline(false);
    // Entries are added after a successful prepare and are not removed one by one, so the cache
    // size gives a name that is free in this session: the first is s1, the next s2.
    std::string name = "s" + std::to_string(m_cache.size() + 1);
    // No parameter types are given; the server works them out from the SQL.
    PGresult* r = PQprepare(m_conn, name.c_str(), numbered(sql).c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        const std::string message = messageOf(m_conn, r);
        PQclear(r);
        throw DbError("prepare: " + message);
    }
    PQclear(r);
    auto& slot = m_cache[sql];
    slot = std::make_unique<PgStatement>(*this, std::move(name), PgStatement::kindOf(sql));
    return Statement(*slot);
}

void PgDatabase::exec(const char* sql) {
    if (m_pipeline) {
        // A rollback goes in the pipeline; anything else waits until it has ended.
        if (std::string_view(sql) == "ROLLBACK") {
            sendPlain(sql);
            // Quiet, since the errors of a transaction being rolled back no longer matter.
            endPipeline(true);
            return;
        }
        endPipeline(false);
    }
    PGresult* r = PQexec(m_conn, sql);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = messageOf(m_conn, r);
        PQclear(r);
        throw DbError(message);
    }
    PQclear(r);
}

void PgDatabase::begin() {
    // If pipeline mode cannot be entered, m_pipeline stays false and the whole transaction runs
    // one answer at a time.
    if (PQenterPipelineMode(m_conn) != 1) {
        exec("BEGIN");
        return;
    }
    m_pipeline = true;
    sendPlain("BEGIN");
}

void PgDatabase::sendPlain(const char* sql) {
    // The form with parameters is used, though there are none, because libpq does not allow
    // PQsendQuery in pipeline mode.
    if (PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) {
        endPipeline(true);
        fail("send", nullptr);
    }
    expectLater();
}

int PgDatabase::changes() const {
    // The count of a write that was merely sent is still in its unread answer, so asking for it
    // costs a round trip and can throw that write's error.
    if (m_pipeline && m_unread > 0)
        catchUp();
    return m_changes;
}

void PgDatabase::catchUp() const {
    // The flush request makes the server send its finished answers without a sync, so the pipeline
    // stays open for the rest of the transaction.
    if (PQsendFlushRequest(m_conn) != 1 || PQflush(m_conn) != 0) {
        endPipeline(true);
        fail("flush", nullptr);
    }
    std::string error;
    for (; m_unread > 0; --m_unread) {
        PGresult* r = PQgetResult(m_conn);
        // An answer is owed here, so a null in its place means that the connection is gone.
        if (!r) {
            error = "connection lost: " + messageOf(m_conn, nullptr);
            break;
        }
        const auto status = PQresultStatus(r);
        // Keeps the first error. Statements after it come back as aborted, not as errors of their
        // own, and still have to be read.
        if (status == PGRES_FATAL_ERROR && error.empty())
            error = messageOf(m_conn, r);
        const char* changed = PQcmdTuples(r);
        // Each answer overwrites the last, which leaves the count of the most recent statement.
        m_changes = changed && *changed ? std::atoi(changed) : 0;
        PQclear(r);
        PQclear(PQgetResult(m_conn));  // the end of that statement's answers
    }
    if (!error.empty()) {
        endPipeline(true);
        throw DbError("step: " + error);
    }
}

// With quiet set an error found while draining is dropped, for callers that throw their own or are
// rolling back; otherwise it is thrown once the pipeline has been left.
void PgDatabase::endPipeline(bool quiet) const {
    if (!m_pipeline)
        return;
    m_pipeline = false;
    std::string error;
    if (PQpipelineSync(m_conn) != 1) {
        error = "sync: " + messageOf(m_conn, nullptr);
    } else {
        // Every answer owed, each followed by its end, then the sync's own.
        for (int ends = 0; ends <= m_unread + 1;) {
            PGresult* r = PQgetResult(m_conn);
            if (!r) {
                // A null closes each statement's answers. With 3 unread the loop stops at the
                // fifth null at the latest, so a lost connection, which yields nothing but nulls,
                // cannot keep it running; one spare end leaves room for a read that was sent but
                // not counted.
                ++ends;
                continue;
            }
            const auto status = PQresultStatus(r);
            if (status == PGRES_FATAL_ERROR && error.empty())
                error = messageOf(m_conn, r);
            PQclear(r);
            // The sync's own result comes after everything sent before it, so nothing is left to
            // read.
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
    }
    m_unread = 0;
    // libpq leaves pipeline mode only when all results have been read, hence the draining first.
    PQexitPipelineMode(m_conn);
    if (!error.empty() && !quiet)
        throw DbError("step: " + error);
}

int64_t PgDatabase::lastInsertId() {
    // lastval() is the newest value this session drew from any sequence, so call this directly
    // after the INSERT. Being a read, it also brings up an error of an INSERT still in the
    // pipeline.
    auto st = prepare("SELECT lastval()");
    if (!st.step())
        fail("lastval", nullptr);
    return st.integer(0);
}

void PgDatabase::reopenIfLost() {
    if (PQstatus(m_conn) != CONNECTION_BAD)
        return;
    // Prepared statements belong to the lost session, so the cache must go and names start again
    // at s1. No Statement may be kept across this call, as the objects behind them are destroyed.
    m_cache.clear();
    m_pipeline = false;
    m_unread = 0;
    PQreset(m_conn);  // keeps the notice processor; the session's settings are new
    if (PQstatus(m_conn) == CONNECTION_OK) {
        try {
            exec("SET client_min_messages = warning");
        } catch (const DbError&) {
            // The next request finds out.
        }
    }
}

std::map<std::string, std::string> PgDatabase::layout() {
    std::map<std::string, std::string> tables;
    // Gives each table of the current schema with its columns in their defined order, joined by
    // commas, as in "uid,reason,at".
    auto st = prepare(
        "SELECT table_name, string_agg(column_name, ',' ORDER BY ordinal_position)"
        " FROM information_schema.columns WHERE table_schema = current_schema()"
        " GROUP BY table_name");
    while (st.step())
        tables[st.text(0)] = st.text(1);
    return tables;
}

}  // namespace skyserver
