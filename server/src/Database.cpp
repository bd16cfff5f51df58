#include "Database.h"

namespace skyserver {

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
