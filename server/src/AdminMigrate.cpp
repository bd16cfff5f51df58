#include "AdminMigrate.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "PgDatabase.h"
#include "Schema.h"
#include "SqliteDatabase.h"

namespace skyserver {

namespace {

/// Rows sent in one INSERT: far fewer round trips than one a row, and well inside the
/// 65535 values a PostgreSQL statement may carry.
constexpr size_t kRowsPerInsert = 200;

/// A private folder under the system's temporary one, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyserver-migrate-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Copies the database `from` into the new file `to` through SQLite's online backup: a
/// consistent picture even while a server writes. The source connection may not write
/// (query_only); it is not opened read-only because such a connection cannot remove the
/// write-ahead log and its index it makes beside the file, which would then stay behind with
/// this command's owner.
std::string snapshot(const std::string& from, const std::string& to) {
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    std::string problem;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(source, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = std::string("cannot read ") + from + ": " + sqlite3_errmsg(source);
    } else if (sqlite3_open_v2(to.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) != SQLITE_OK) {
        problem = std::string("cannot make a working copy: ") + sqlite3_errmsg(copy);
    } else {
        sqlite3_busy_timeout(source, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            problem = std::string("cannot read ") + from + ": " + sqlite3_errmsg(copy);
    }
    sqlite3_close(copy);
    sqlite3_close(source);
    return problem;
}

std::string quoted(const std::string& name) {
    return '"' + name + '"';
}

/// The tables in an order where each comes after the tables its foreign keys name.
std::vector<std::string> foreignKeyOrder(Database& copy,
                                         const std::map<std::string, std::string>& tables) {
    std::map<std::string, std::set<std::string>> parents;
    for (const auto& [table, columns] : tables) {
        auto st = copy.prepare("SELECT \"table\" FROM pragma_foreign_key_list(?)");
        st.bind(1, table);
        while (st.step()) {
            const std::string parent = st.text(0);
            if (parent != table && tables.count(parent))
                parents[table].insert(parent);
        }
    }
    std::vector<std::string> order;
    std::set<std::string> placed, visiting;
    std::function<void(const std::string&)> place = [&](const std::string& table) {
        if (placed.count(table))
            return;
        if (!visiting.insert(table).second)
            throw DbError("the foreign keys of table " + table + " form a cycle");
        for (const auto& parent : parents[table])
            place(parent);
        placed.insert(table);
        order.push_back(table);
    };
    for (const auto& [table, columns] : tables)
        place(table);
    return order;
}

std::vector<std::string> splitColumns(const std::string& list) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= list.size()) {
        const size_t comma = std::min(list.find(',', at), list.size());
        out.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

/// Copies every row of `table`; the number copied.
int64_t copyRows(Database& copy, Database& target, const std::string& table,
                 const std::vector<std::string>& columns) {
    std::set<std::string> blobs;
    {
        auto st = copy.prepare("SELECT name FROM pragma_table_info(?) WHERE upper(type) = 'BLOB'");
        st.bind(1, table);
        while (st.step())
            blobs.insert(st.text(0));
    }
    std::string names;
    for (const auto& c : columns)
        names += (names.empty() ? "" : ", ") + quoted(c);
    std::string oneRow = "(";
    for (size_t i = 0; i < columns.size(); ++i)
        oneRow += i == 0 ? "?" : ", ?";
    oneRow += ")";

    using Value = std::optional<std::string>;
    std::vector<Value> pending;
    int64_t copied = 0;
    auto flush = [&] {
        const size_t rows = pending.size() / columns.size();
        if (rows == 0)
            return;
        std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES ";
        for (size_t r = 0; r < rows; ++r)
            sql += (r == 0 ? "" : ", ") + oneRow;
        auto insert = target.prepare(sql);
        for (size_t i = 0; i < pending.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            const Value& v = pending[i];
            if (!v)
                insert.bindNull(index);
            else if (blobs.count(columns[i % columns.size()]))
                insert.bindBlob(index, *v);
            else
                insert.bind(index, std::string_view(*v));
        }
        insert.run();
        copied += static_cast<int64_t>(rows);
        pending.clear();
    };
    auto read = copy.prepare("SELECT " + names + " FROM " + quoted(table));
    while (read.step()) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const int col = static_cast<int>(c);
            pending.push_back(read.isNull(col) ? Value() : Value(read.text(col)));
        }
        if (pending.size() >= kRowsPerInsert * columns.size())
            flush();
    }
    flush();
    return copied;
}

/// Moves every identity counter of the target past the keys copied and past the highest key
/// the file ever handed out (SQLite keeps that in sqlite_sequence), so no key is given twice.
void advanceIdentities(Database& copy, Database& target) {
    std::vector<std::pair<std::string, std::string>> identities;
    {
        auto st = target.prepare(
            "SELECT table_name, column_name FROM information_schema.columns"
            " WHERE table_schema = current_schema() AND is_identity = 'YES'");
        while (st.step())
            identities.emplace_back(st.text(0), st.text(1));
    }
    for (const auto& [table, column] : identities) {
        int64_t highest = 0;
        {
            auto st = target.prepare("SELECT coalesce(max(" + quoted(column) + "), 0) FROM " +
                                     quoted(table));
            if (st.step())
                highest = st.integer(0);
        }
        {
            // The players' table keys with AUTOINCREMENT, so every file has this table.
            auto st = copy.prepare("SELECT seq FROM sqlite_sequence WHERE name = ?");
            st.bind(1, table);
            if (st.step())
                highest = std::max(highest, st.integer(0));
        }
        auto set = target.prepare("SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)");
        set.bind(1, quoted(table)).bind(2, column);
        // An empty table's counter starts at 1; otherwise the next key is the one after.
        set.bind(3, std::max<int64_t>(highest, 1))
            .bind(4, std::string_view(highest > 0 ? "true" : "false"));
        set.run();
    }
}

}  // namespace

MigrationReport migrateStore(const std::string& fromFile, const std::string& toUrl, int64_t now) {
    MigrationReport report;
    ScratchDir scratch;
    if (scratch.path().empty()) {
        report.problem = "cannot make a folder for the working copy under " +
                         std::filesystem::temp_directory_path().string();
        return report;
    }
    const std::string copyPath = (scratch.path() / "copy.db").string();
    report.problem = snapshot(fromFile, copyPath);
    if (!report.problem.empty())
        return report;
    std::string error;
    auto copy = SqliteDatabase::open(copyPath, &error);
    if (!copy) {
        report.problem = fromFile + ": " + error;
        return report;
    }
    try {
        // A file of an earlier version is brought up to date in the copy.
        Schema::migrate(*copy, now);
    } catch (const DbError& e) {
        report.problem = fromFile + ": " + e.what();
        return report;
    }
    auto target = PgDatabase::open(toUrl, &error);
    if (!target) {
        report.problem = error;
        return report;
    }
    const auto tables = copy->layout();
    const auto order = foreignKeyOrder(*copy, tables);
    {
        Transaction tx(*target);
        // Servers starting on the target meanwhile wait, then find the copy in place.
        target->exec("SELECT pg_advisory_xact_lock(2207)");
        if (const auto present = target->layout(); !present.empty()) {
            std::string names;
            for (const auto& [table, columns] : present)
                names += (names.empty() ? "" : ", ") + table;
            report.problem = "the target database is not empty (it has the tables " + names +
                             "); migrate into a new, empty database";
            return report;
        }
        Schema::createTables(*target);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            target->exec(("DELETE FROM " + quoted(*it)).c_str());
        for (const auto& table : order)
            report.rows.emplace_back(
                table, copyRows(*copy, *target, table, splitColumns(tables.at(table))));
        advanceIdentities(*copy, *target);
        tx.commit();
    }
    // The same check every server makes on start: version and tables are this version's.
    Schema::migrate(*target, now);
    return report;
}

}  // namespace skyserver
