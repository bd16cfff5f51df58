#pragma once
// Creates and migrates the database layout; the version lives in the schema_version table.

#include "Database.h"

namespace skyserver {

class Schema {
public:
    /// Brings the database to the current version; throws DbError on failure.
    static void migrate(Database& db, int64_t now);
    /// Makes the current version's tables in an empty database, inside the caller's
    /// transaction, without the bots and opening balances the migrations add: for a copy of a
    /// database whose rows follow (a row the tables' own text inserts, as the clock's, is there
    /// and is for the copy to replace).
    static void createTables(Database& db);
    static int currentVersion();
};

}  // namespace skyserver
