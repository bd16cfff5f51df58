#include "SqliteDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace skyserver {

// The message belongs to the connection's latest failed call, so this has to run before anything
// else uses the connection.
void SqliteStatement::fail(const char* what) const {
    throw DbError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

void SqliteStatement::bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may end before the
    // statement runs.
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail("bind");
    }
}

void SqliteStatement::bindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail("bind");
    }
}

void SqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail("bind");
}

// True means a row is ready to read and false that the statement has finished. Any other result
// throws, including a lock still held when the busy timeout runs out.
bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail("step");
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its length because this call may convert the value, and the byte
    // count must describe the converted form. Using the count also keeps embedded NULs. A NULL
    // column reads as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!p)
        return {};
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& path, std::string* error,
                                                     bool openHere) {
    // Create a missing file ourselves so it is private to the server's user from the start
    // (SQLite gives the journal files the same mode). Only when it is missing: closing a
    // descriptor of a file that a connection of this process has open would drop that
    // connection's locks.
    struct stat info {};
    // An empty file skips the header check, as SQLite takes it for a new database.
    if (!openHere && ::stat(path.c_str(), &info) == 0 && info.st_size > 0) {
        // The first 16 bytes say what the file is; reading them costs the same for any size.
        static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
        char header[sizeof kMagic] = {};
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = fd < 0 ? -1 : ::read(fd, header, sizeof header);
        if (fd >= 0)
            ::close(fd);
        // A file shorter than 16 bytes gives a short read and is refused like one with the wrong
        // header.
        if (got != static_cast<ssize_t>(sizeof header) ||
            std::memcmp(header, kMagic, sizeof header) != 0) {
            if (error)
                *error = "not a SQLite database (its header does not match)";
            return nullptr;
        }
    } else if (::stat(path.c_str(), &info) != 0) {
        // O_EXCL never touches a file that appeared since the stat; EEXIST then just means
        // somebody else created it, and opening goes on.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            if (error)
                *error = std::string("cannot create database file: ") + std::strerror(errno);
            return nullptr;
        }
        if (fd >= 0)
            ::close(fd);
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = raw ? sqlite3_errmsg(raw) : "cannot open database";
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; closing null does nothing.
        sqlite3_close(raw);
        return nullptr;
    }
    // From here on the unique_ptr closes the connection on every early return.
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(raw));
    if (::stat(path.c_str(), &info) == 0) {
        db->m_path = path;
        db->m_device = info.st_dev;
        db->m_inode = info.st_ino;
    }
    // SQLite quietly opens a file it may not write read-only; the server would then fail on
    // its first write instead of at the start.
    if (sqlite3_db_readonly(raw, "main") == 1) {
        if (error)
            *error = "cannot write the database file";
        return nullptr;
    }
    try {
        // Set before the journal mode is changed, so that a lock held by another connection is
        // waited for, up to 5 seconds.
        sqlite3_busy_timeout(raw, 5000);
        auto mode = db->prepare("PRAGMA journal_mode=WAL");
        if (!mode.step() || mode.text(0) != "wal") {
            if (error)
                *error =
                    "cannot keep a write-ahead log beside the database (is its folder "
                    "writable?)";
            return nullptr;
        }
        db->exec("PRAGMA synchronous=NORMAL");
        db->exec(("PRAGMA journal_size_limit=" + std::to_string(kWalLimitBytes)).c_str());
        // SQLite keeps this setting per connection, not in the file, so it is needed at each open.
        db->exec("PRAGMA foreign_keys=ON");
    } catch (const DbError& e) {
        if (error)
            *error = e.what();
        return nullptr;
    }
    return db;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openInMemory() {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(raw);
        throw DbError("cannot open a database in memory");
    }
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(raw));
}

bool SqliteDatabase::hasMoved() const {
    struct stat now {};
    return ::stat(m_path.c_str(), &now) != 0 || now.st_dev != m_device || now.st_ino != m_inode;
}

void SqliteDatabase::watchWal() {
    {
        // The page size turns frames into bytes for walOverLimit: with 4096-byte pages, 2048
        // frames are exactly the 8 MiB limit and 2049 are over it.
        auto st = prepare("PRAGMA page_size");
        if (st.step())
            m_pageSize = st.integer(0);
    }
    sqlite3_wal_hook(
        m_db,
        [](void* self, sqlite3*, const char*, int frames) {
            // SQLite passes the total number of frames in the log, not those of this commit, so
            // the value is assigned and not added.
            static_cast<SqliteDatabase*>(self)->m_walFrames = frames;
            return SQLITE_OK;
        },
        this);
}

bool SqliteDatabase::restartWal() {
    if (sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    // The hook runs only at a commit; without this reset the old count would trigger another
    // checkpoint before the next one. After a failure the count stays, so betweenBatches tries
    // again.
    m_walFrames = 0;
    return true;
}

SqliteDatabase::~SqliteDatabase() {
    m_cache.clear();  // every statement is finalised before the connection closes
    sqlite3_close(m_db);
}

// The same text yields the same underlying statement, so one use must be finished before that text
// is prepared again. Text that fails to compile is not cached.
Statement SqliteDatabase::prepare(const std::string& sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return Statement(*it->second);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(m_db));
    }
    auto& slot = m_cache[sql];
    slot = std::make_unique<SqliteStatement>(m_db, stmt);
    return Statement(*slot);
}

void SqliteDatabase::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied first, because it is SQLite's memory and is freed before the
        // throw.
        std::string text = message ? message : "exec failed";
        sqlite3_free(message);
        throw DbError(text);
    }
}

std::map<std::string, std::string> SqliteDatabase::layout() {
    std::map<std::string, std::string> tables;
    // Maps each table to its column names joined by commas, so a table t with columns a and b
    // gives "a,b". SQLite's internal tables are left out.
    auto st = prepare(
        "SELECT m.name, group_concat(c.name, ',') FROM sqlite_schema AS m,"
        " pragma_table_info(m.name) AS c WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'"
        " GROUP BY m.name");
    while (st.step())
        tables[st.text(0)] = st.text(1);
    return tables;
}

}  // namespace skyserver
