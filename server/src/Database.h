#pragma once
// The storage interface the game rules work through: prepared statements with bound values
// only, and transactions that roll back unless committed. Two stores implement it: one SQLite
// file (SqliteDatabase) and a PostgreSQL server shared by several processes. A connection is
// not thread-safe; its owner serialises.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skyserver {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What one store does with a prepared statement; kept by its connection, reused by SQL text.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bind(int index, int64_t value) = 0;
    virtual void bind(int index, std::string_view text) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    virtual int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    /// Back to the start with no values bound, ready for the next use.
    virtual void reset() = 0;
};

/// One use of a cached statement: bind, step, read; reset when it goes out of scope.
class Statement {
public:
    explicit Statement(StatementImpl& impl) : m_impl(&impl) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
    ~Statement() {
        if (m_impl)
            m_impl->reset();
    }

    Statement& bind(int index, int64_t value) {
        m_impl->bind(index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text) {
        m_impl->bind(index, text);
        return *this;
    }
    Statement& bindBlob(int index, std::string_view bytes) {
        m_impl->bindBlob(index, bytes);
        return *this;
    }
    Statement& bindNull(int index) {
        m_impl->bindNull(index);
        return *this;
    }

    /// True while a row is available; false when done. Throws DbError on failure.
    bool step() { return m_impl->step(); }
    /// Runs a statement that returns no rows.
    void run() {
        while (step()) {
        }
    }

    int64_t integer(int column) const { return m_impl->integer(column); }
    std::string text(int column) const { return m_impl->text(column); }
    bool isNull(int column) const { return m_impl->isNull(column); }

private:
    StatementImpl* m_impl;
};

/// The SQL a store speaks where the two differ (the schema's types, mostly).
enum class Dialect { Sqlite, Postgres };

class Database {
public:
    virtual ~Database() = default;
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Dialect dialect() const = 0;
    /// A cached prepared statement for this SQL text (built only from the program's own text).
    virtual Statement prepare(const std::string& sql) = 0;
    /// Runs one or more statements without values.
    virtual void exec(const char* sql) = 0;
    /// The key the last insert of this connection made.
    virtual int64_t lastInsertId() = 0;
    /// Rows the last statement changed.
    virtual int changes() const = 0;
    /// Starts a transaction that takes the write lock at once (no upgrade half-way).
    virtual void begin() = 0;
    /// Table name -> its columns in order, read from the catalogue only (the same cost for a
    /// database of any size).
    virtual std::map<std::string, std::string> layout() = 0;
    /// True once the store this connection opened is gone (a deleted or replaced file):
    /// writes would go where nobody can read them again.
    virtual bool hasMoved() const { return false; }
    /// Between two uses: a connection its server dropped (a restart, a terminated session) is
    /// opened again, so that the requests after it are served instead of failing for good.
    virtual void reopenIfLost() {}
    /// Housekeeping between two batches of requests, off any request's transaction.
    virtual void betweenBatches() {}
    /// True when the requests waiting at one moment may share one transaction (each in its
    /// own savepoint); false runs each in its own.
    virtual bool batchesRequests() const { return true; }
};

/// The store `where` names: a `postgresql://` URL or else a SQLite file (created if missing).
std::unique_ptr<Database> openStore(const std::string& where, std::string* error);

/// begin() on construction, ROLLBACK on destruction unless commit() ran.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        m_db.prepare("COMMIT").run();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

}  // namespace skyserver
