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
        if (c == '\'')
            quoted = !quoted;
        if (c != '?' || quoted) {
            out += c;
            continue;
        }
        size_t end = i + 1;
        while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9')
            ++end;
        int n = end > i + 1 ? std::atoi(sql.c_str() + i + 1) : highest + 1;
        highest = std::max(highest, n);
        out += '$' + std::to_string(n);
        i = end - 1;
    }
    return out;
}

/// The server's own message, first line only.
std::string messageOf(PGconn* conn, PGresult* result) {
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
    if (m_params.size() < static_cast<size_t>(index))
        m_params.resize(static_cast<size_t>(index));
    return m_params[static_cast<size_t>(index - 1)];
}

void PgStatement::bind(int index, int64_t value) {
    slot(index) = {std::to_string(value), false, false};
}

void PgStatement::bind(int index, std::string_view text) {
    slot(index) = {std::string(text), false, false};
}

void PgStatement::bindBlob(int index, std::string_view bytes) {
    slot(index) = {std::string(bytes), false, true};
}

void PgStatement::bindNull(int index) {
    slot(index) = {};
}

bool PgStatement::step() {
    if (!m_result) {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const auto& p : m_params) {
            values.push_back(p.null ? nullptr : p.value.c_str());
            lengths.push_back(static_cast<int>(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        m_result =
            PQexecPrepared(m_db.connection(), m_name.c_str(), static_cast<int>(values.size()),
                           values.data(), lengths.data(), formats.data(), 0);
        const auto status = PQresultStatus(m_result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            m_db.fail("step", m_result);
        const char* changed = PQcmdTuples(m_result);
        m_db.setChanges(changed && *changed ? std::atoi(changed) : 0);
        m_row = -1;
    }
    ++m_row;
    return m_row < PQntuples(m_result);
}

int64_t PgStatement::integer(int column) const {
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
    PQclear(m_result);
    m_result = nullptr;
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
        PQfinish(conn);
        return nullptr;
    }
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
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return Statement(*it->second);
    std::string name = "s" + std::to_string(m_cache.size() + 1);
    PGresult* r = PQprepare(m_conn, name.c_str(), numbered(sql).c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        const std::string message = messageOf(m_conn, r);
        PQclear(r);
        throw DbError("prepare: " + message);
    }
    PQclear(r);
    auto& slot = m_cache[sql];
    slot = std::make_unique<PgStatement>(*this, std::move(name));
    return Statement(*slot);
}

void PgDatabase::exec(const char* sql) {
    PGresult* r = PQexec(m_conn, sql);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = messageOf(m_conn, r);
        PQclear(r);
        throw DbError(message);
    }
    PQclear(r);
}

int64_t PgDatabase::lastInsertId() {
    auto st = prepare("SELECT lastval()");
    if (!st.step())
        fail("lastval", nullptr);
    return st.integer(0);
}

std::map<std::string, std::string> PgDatabase::layout() {
    std::map<std::string, std::string> tables;
    auto st = prepare(
        "SELECT table_name, string_agg(column_name, ',' ORDER BY ordinal_position)"
        " FROM information_schema.columns WHERE table_schema = current_schema()"
        " GROUP BY table_name");
    while (st.step())
        tables[st.text(0)] = st.text(1);
    return tables;
}

}  // namespace skyserver
