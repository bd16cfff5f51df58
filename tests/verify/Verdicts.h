#pragma once
// The verdict the server gives a fight, read from its store as the verifier pool writes it.
#include <chrono>
#include <string>
#include <thread>

#include "Database.h"

namespace skyserver::test {

/// The fight's verdict once it is given ("pending" passes); empty if none comes within 20 s.
inline std::string awaitVerdict(Database& db, int64_t fight) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::string v;
        {
            auto st = db.prepare("SELECT verdict FROM fights WHERE id = ?");
            st.bind(1, fight);
            if (st.step() && !st.isNull(0))
                v = st.text(0);
        }
        if ((v != "pending" && !v.empty()) || std::chrono::steady_clock::now() > until)
            return v;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace skyserver::test
