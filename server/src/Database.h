#pragma once
// A thin layer over one SQLite connection: cached prepared statements with bound values only,
// and transactions that roll back unless committed. Not thread-safe; the owner serialises.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace skyserver {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Database;

/// One use of a cached statement: bind, step, read; reset when it goes out of scope.
class Statement {
public:
    Statement(Database& db, sqlite3_stmt* stmt) : m_db(&db), m_stmt(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) {
        other.m_stmt = nullptr;
    }
    ~Statement();

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, std::string_view bytes);
    Statement& bindNull(int index);

    /// True while a row is available; false when done. Throws DbError on failure.
    bool step();
    /// Runs a statement that returns no rows.
    void run();

    int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const;
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    Database* m_db;
    sqlite3_stmt* m_stmt;
};

class Database {
public:
    /// Opens (creating with mode 0600 if needed) and configures WAL with synchronous=NORMAL.
    /// Refuses a file whose header is not SQLite's, one it cannot write, and one beside which
    /// it cannot keep the write-ahead log. `openHere`: another connection of this process has
    /// the file open already, so its header was checked and the file must not be read outside
    /// SQLite (closing any descriptor of it would drop that connection's locks).
    static std::unique_ptr<Database> open(const std::string& path, std::string* error,
                                          bool openHere = false);
    /// A private database in memory (the reference layout the file's is compared with).
    static std::unique_ptr<Database> openInMemory();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// A cached prepared statement for this SQL text (built only from the program's own text).
    Statement prepare(const std::string& sql);
    void exec(const char* sql);
    int64_t lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }
    int changes() const { return sqlite3_changes(m_db); }
    [[noreturn]] void fail(const char* what) const;
    /// True once the file this connection opened was deleted, renamed or replaced: writes
    /// would go to a file nobody can open again.
    bool fileHasMoved() const;

    /// The write-ahead log is kept near this size: past it, restartWal() starts it over, and
    /// SQLite cuts the file back to it whenever the log starts over.
    static constexpr int64_t kWalLimitBytes = 8 << 20;
    /// Counts the log's frames after each commit of this connection (the writer's), instead of
    /// SQLite's own checkpoint after a commit, which would run inside the request.
    void watchWal();
    bool walOverLimit() const { return m_walFrames * m_pageSize > kWalLimitBytes; }
    /// Checkpoints the whole log and has the next commit write it from its start again; waits
    /// for readers of older frames. False when they kept it busy (try again later).
    bool restartWal();
    sqlite3* handle() const { return m_db; }

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
    // The file as it was opened, to notice it being deleted or replaced.
    std::string m_path;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_walFrames = 0;
    int64_t m_pageSize = 4096;
};

/// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit() ran.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

}  // namespace skyserver
