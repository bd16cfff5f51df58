#pragma once
// The embedded store: one SQLite file in WAL mode with synchronous=NORMAL.

#include <sqlite3.h>

#include <unordered_map>

#include "Database.h"

namespace skyserver {

class SqliteStatement final : public StatementImpl {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }
    void bind(int index, int64_t value) override;
    void bind(int index, std::string_view text) override;
    void bindBlob(int index, std::string_view bytes) override;
    void bindNull(int index) override;
    bool step() override;
    int64_t integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const override;
    bool isNull(int column) const override {
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    }
    void reset() override {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    [[noreturn]] void fail(const char* what) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

class SqliteDatabase final : public Database {
public:
    /// Opens (creating with mode 0600 if needed) and configures WAL with synchronous=NORMAL.
    /// Refuses a file whose header is not SQLite's, one it cannot write, and one beside which
    /// it cannot keep the write-ahead log. `openHere`: another connection of this process has
    /// the file open already, so its header was checked and the file must not be read outside
    /// SQLite (closing any descriptor of it would drop that connection's locks).
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string* error,
                                                bool openHere = false);
    /// A private database in memory.
    static std::unique_ptr<SqliteDatabase> openInMemory();
    ~SqliteDatabase() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    Statement prepare(const std::string& sql) override;
    void exec(const char* sql) override;
    int64_t lastInsertId() override { return sqlite3_last_insert_rowid(m_db); }
    int changes() const override { return sqlite3_changes(m_db); }
    void begin() override { prepare("BEGIN IMMEDIATE").run(); }
    std::map<std::string, std::string> layout() override;
    /// True once the file this connection opened was deleted, renamed or replaced.
    bool hasMoved() const override;
    /// The checkpoints of a second connection copy the log into the file but, with a commit
    /// always under way, can never let it start over; so the writer does that itself, between
    /// two batches, when the log has grown past its limit.
    void betweenBatches() override {
        if (walOverLimit())
            restartWal();
    }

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
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_cache;
    // The file as it was opened, to notice it being deleted or replaced.
    std::string m_path;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_walFrames = 0;
    int64_t m_pageSize = 4096;
};

}  // namespace skyserver
