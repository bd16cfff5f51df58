#pragma once
// The shared store: one connection to a PostgreSQL server, for several server processes over
// one database. Statements are written with SQLite's `?` and `?N` placeholders and sent as
// prepared statements with `$N`; every value travels as a parameter, never inside the text.
//
// Inside a transaction the connection runs in libpq's pipeline mode: BEGIN and every write
// that returns no rows are sent without waiting for their answer, which is read (and its
// error raised) before the next statement whose rows or count are wanted, or at COMMIT. A
// request's writes thus cost one round trip together instead of one each; a failed write
// still fails its request, from the next statement on, and the transaction rolls back.

#include <libpq-fe.h>

#include <unordered_map>
#include <vector>

#include "Database.h"

namespace skyserver {

class PgDatabase;

class PgStatement final : public StatementImpl {
public:
    /// What waits for the answer in a pipeline: a read needs its rows, a write without rows
    /// does not, and COMMIT ends the pipeline.
    enum class Kind { Read, Write, Commit };
    static Kind kindOf(const std::string& sql);
    PgStatement(PgDatabase& db, std::string name, Kind kind)
        : m_db(db), m_name(std::move(name)), m_kind(kind) {}
    ~PgStatement() override { PQclear(m_result); }
    void bind(int index, int64_t value) override;
    void bind(int index, std::string_view text) override;
    void bindBlob(int index, std::string_view bytes) override;
    void bindNull(int index) override;
    bool step() override;
    int64_t integer(int column) const override;
    std::string text(int column) const override;
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column) != 0; }
    void reset() override;

private:
    struct Param {
        std::string value;
        bool null = true;
        bool binary = false;
    };
    Param& slot(int index);
    PgDatabase& m_db;
    std::string m_name;
    const Kind m_kind;
    bool m_sent = false;
    std::vector<Param> m_params;
    PGresult* m_result = nullptr;
    int m_row = -1;
};

class PgDatabase final : public Database {
public:
    /// True for a `postgresql://` (or `postgres://`) connection URL.
    static bool isUrl(const std::string& where);
    /// Connects; the error names the server's reason (never the URL, which may hold a
    /// password).
    static std::unique_ptr<PgDatabase> open(const std::string& url, std::string* error);
    ~PgDatabase() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    Statement prepare(const std::string& sql) override;
    void exec(const char* sql) override;
    int64_t lastInsertId() override;
    int changes() const override;
    void begin() override;
    std::map<std::string, std::string> layout() override;
    /// Reconnects a connection gone bad; its prepared statements went with the old session.
    void reopenIfLost() override;
    /// Each request is its own transaction: requests of several processes lock player rows
    /// in any order, and one batch holding many of them would deadlock with another.
    bool batchesRequests() const override { return false; }

    PGconn* connection() const { return m_conn; }
    [[noreturn]] void fail(const char* what, PGresult* result) const;
    void setChanges(int n) { m_changes = n; }

    bool pipelining() const { return m_pipeline; }
    /// In a pipeline: one more answer to read before the next one wanted.
    void expectLater() { ++m_unread; }
    /// Reads the answers still owed (raising the first error among them) and flushes what is
    /// sent, so the next answer read is that of the statement just sent.
    void catchUp() const;
    /// Ends the pipeline: every answer read, out of pipeline mode. Raises the first error
    /// unless `quiet`.
    void endPipeline(bool quiet) const;

private:
    explicit PgDatabase(PGconn* conn) : m_conn(conn) {}
    /// Sends a statement without values into the pipeline (BEGIN, COMMIT, ROLLBACK).
    void sendPlain(const char* sql);
    PGconn* m_conn;
    std::unordered_map<std::string, std::unique_ptr<PgStatement>> m_cache;
    mutable int m_changes = 0;
    mutable bool m_pipeline = false;
    mutable int m_unread = 0;
};

}  // namespace skyserver
