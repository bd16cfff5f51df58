#pragma once
// `skyserver admin migrate --from FILE --to URL`: the operator's way from one process on a
// SQLite file to several processes on a shared PostgreSQL database.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skyserver {

struct MigrationReport {
    std::string problem;                                // why nothing was copied; empty on success
    std::vector<std::pair<std::string, int64_t>> rows;  // table and rows copied, in copy order
};

/// Copies the SQLite database `fromFile` into the empty PostgreSQL database `toUrl`. The file
/// is read once into a private copy, which is brought to the current schema; the source
/// itself is never written. Everything goes in one transaction of the target, tables in the
/// order their foreign keys need, identity counters moved past the copied keys (and past
/// every key the file ever gave). A target with any table in it is refused. Throws DbError
/// when a store fails half-way (the target then holds nothing of it).
MigrationReport migrateStore(const std::string& fromFile, const std::string& toUrl, int64_t now);

}  // namespace skyserver
