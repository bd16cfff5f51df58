#pragma once
// The demo content of a new database: two notices and three mails to every player (two with a
// reward, one without), so that a first player finds a filled notice board and mail box.

#include <cstdint>

#include "Database.h"

namespace skyserver {

class DemoContent {
public:
    /// Posts the content into a database that has no notice and no mail yet; false (and
    /// nothing changed) when it has some.
    static bool seed(Database& db, int64_t now);
};

}  // namespace skyserver
