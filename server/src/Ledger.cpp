/*
 * Both the writing and the checking of ledger rows run off one table that pairs a ledger name with
 * a players column and a reader for the in-memory Player. Writers compare or read Player values
 * through it and insert rows on the caller's Database, opening no transaction themselves. The
 * audit goes the other way, summing stored deltas per player and name and comparing them with the
 * columns.
 */
#include "Ledger.h"

#include <array>
#include <ctime>
#include <map>

#include "PlayerStore.h"

namespace skyserver {

namespace {

struct Tracked {
    std::string name;  // the ledger's `what`, and the player row's column
    std::string column;
    // A plain function pointer holds no captures, so the item index travels separately in `prop`;
    // the readers of the fixed values ignore it and get -1.
    int64_t (*read)(const Player&, int);
    int prop;
};

// Built once, on first use. Renaming a `name` cuts existing rows off from their value, and audit()
// would then recompute it without them.
const std::vector<Tracked>& tracked() {
    static const std::vector<Tracked> list = [] {
        std::vector<Tracked> t{
            {"gold", "gold", [](const Player& p, int) { return p.gold; }, -1},
            {"gems", "gems", [](const Player& p, int) { return p.gems; }, -1},
            {"points", "points", [](const Player& p, int) { return p.points; }, -1},
            {"score", "score", [](const Player& p, int) { return p.score; }, -1},
            {"stamina", "tili", [](const Player& p, int) { return p.tili; }, -1},
        };
        for (int i = 0; i < rules::kPropCount; ++i) {
            t.push_back({"prop" + std::to_string(i), "prop" + std::to_string(i),
                         [](const Player& p, int prop) { return p.prop(prop); }, i});
        }
        return t;
    }();
    return list;
}

void insert(Database& db, int64_t uid, int64_t now, const std::string& what, int64_t delta,
            int64_t balance, std::string_view reason) {
    auto st = db.prepare(
        "INSERT INTO ledger (uid, at, what, delta, balance, reason) VALUES (?, ?, ?, ?, ?, ?)");
    st.bind(1, uid).bind(2, now).bind(3, what).bind(4, delta).bind(5, balance).bind(6, reason);
    st.run();
}

}  // namespace

void Ledger::record(Database& db, const Player& before, const Player& after, int64_t now,
                    std::string_view reason) {
    for (const Tracked& t : tracked()) {
        // Gold going from 100 to 70 gives delta -30 and balance 70; an unchanged value leaves no
        // row.
        const int64_t was = t.read(before, t.prop), is = t.read(after, t.prop);
        if (was != is)
            insert(db, after.uid, now, t.name, is - was, is, reason);
    }
}

void Ledger::opening(Database& db, const Player& p, int64_t now, std::string_view reason) {
    for (const Tracked& t : tracked()) {
        const int64_t v = t.read(p, t.prop);
        // A zero needs no row, since audit() counts a missing sum as 0.
        if (v != 0)
            insert(db, p.uid, now, t.name, v, v, reason);
    }
}

std::vector<Ledger::Row> Ledger::of(Database& db, int64_t uid, int limit) {
    // The inner query picks the newest rows by descending id, the outer one puts them back in
    // ascending order.
    auto st = db.prepare(
        "SELECT id, uid, at, what, delta, balance, reason FROM (SELECT * FROM ledger"
        " WHERE uid = ?1 ORDER BY id DESC LIMIT ?2) AS newest ORDER BY id");
    st.bind(1, uid).bind(2, limit > 0 ? int64_t{limit} : INT64_MAX);
    std::vector<Row> rows;
    while (st.step()) {
        rows.push_back({st.integer(0), st.integer(1), st.integer(2), st.text(3), st.integer(4),
                        st.integer(5), st.text(6)});
    }
    return rows;
}

std::vector<Ledger::Mismatch> Ledger::audit(Database& db) {
    std::map<std::pair<int64_t, std::string>, int64_t> sums;
    {
        auto st = db.prepare("SELECT uid, what, sum(delta) FROM ledger GROUP BY uid, what");
        while (st.step())
            sums[{st.integer(0), st.text(1)}] = st.integer(2);
    }
    std::string columns = "uid";
    for (const Tracked& t : tracked())
        columns += ", " + t.column;
    std::vector<Mismatch> out;
    auto st = db.prepare("SELECT " + columns + " FROM players ORDER BY uid");
    while (st.step()) {
        const int64_t uid = st.integer(0);
        // Column 0 is the uid; the rest follow tracked() order, as the SELECT was built from the
        // same list.
        int col = 1;
        for (const Tracked& t : tracked()) {
            const int64_t stored = st.integer(col++);
            const auto it = sums.find({uid, t.name});
            const int64_t recomputed = it == sums.end() ? 0 : it->second;
            if (stored != recomputed)
                out.push_back({uid, t.name, stored, recomputed});
        }
    }
    return out;
}

std::string Ledger::utcTime(int64_t epochSeconds) {
    const auto t = static_cast<time_t>(epochSeconds);
    tm parts{};
    gmtime_r(&t, &parts);
    // A four-digit year takes 19 characters plus the terminator.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &parts);
    return buf;
}

}  // namespace skyserver
