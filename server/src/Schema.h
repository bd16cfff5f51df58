#pragma once
// Creates and migrates the database layout; the version lives in the schema_version table.

#include "Database.h"

namespace skyserver {

class Schema {
public:
    /// Brings the database to the current version; throws DbError on failure.
    static void migrate(Database& db, int64_t now);
    static int currentVersion();
};

}  // namespace skyserver
