#include "Database.h"

#include "PgDatabase.h"
#include "SqliteDatabase.h"

namespace skyserver {

std::unique_ptr<Database> openStore(const std::string& where, std::string* error) {
    if (PgDatabase::isUrl(where))
        return PgDatabase::open(where, error);
    return SqliteDatabase::open(where, error);
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            m_db.exec("ROLLBACK");
        } catch (const DbError&) {
            // Nothing more can be done; the connection stays usable for the next request.
        }
    }
}

}  // namespace skyserver
