/*
 * Keeps uploaded replays, reads what a verifier process made of them and judges that against a
 * settlement's claim. A replay enters through store; parseVerifierOutput makes a Simulation of the
 * process's exit code and output, which recordSimulation writes beside the replay and stored reads
 * back. judge compares it with the claim without touching the database, and setVerdict and
 * verdictOf keep the result on the fight row. The methods share no state but the database tables.
 */
#include "Replays.h"

#include <array>
#include <charconv>

namespace skyserver {

namespace {

// The names stand in the order of Simulation::Outcome, since outcomeOf and outcomeName convert by
// index. They are also what the outcome column holds, so renaming one makes rows already stored
// read back as Failed.
constexpr std::array<const char*, 5> kOutcomes{"settled", "diverged", "unsettled", "refused",
                                               "failed"};

Simulation::Outcome outcomeOf(const std::string& name) {
    for (size_t i = 0; i < kOutcomes.size(); ++i)
        if (name == kOutcomes[i])
            return static_cast<Simulation::Outcome>(i);
    return Simulation::Outcome::Failed;
}

/// The value of ` key=` in a verifier's line; nullopt when it is missing or not a number.
std::optional<int64_t> field(std::string_view line, std::string_view key) {
    // The leading space and the '=' make the match a whole key: " step=" is not found in "
    // steps=90".
    const std::string needle = " " + std::string(key) + "=";
    const size_t at = line.find(needle);
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* first = line.data() + at + needle.size();
    const char* last = line.data() + line.size();
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The number has to end at a space, a newline or the end of the line, so "score=12x" gives
    // nullopt instead of 12.
    if (ec != std::errc() || end == first || (end != last && *end != ' ' && *end != '\n'))
        return std::nullopt;
    return value;
}

/// The verifier's last line of its own on standard error (the engine logs there too).
std::string reasonIn(std::string_view err) {
    constexpr std::string_view kPrefix = "skyverify: ";
    std::string reason;
    size_t at = 0;
    while (at < err.size()) {
        size_t end = err.find('\n', at);
        if (end == std::string_view::npos)
            end = err.size();
        const std::string_view line = err.substr(at, end - at);
        // Each matching line overwrites the one before, so the last wins; at most 200 characters
        // after the prefix are kept.
        if (line.substr(0, kPrefix.size()) == kPrefix)
            reason = std::string(line.substr(kPrefix.size(), 200));
        at = end + 1;
    }
    return reason;
}

// Used for both the claim and the replay in judge, so that the two sides of a mismatch read alike.
std::string figures(int64_t score, int64_t gold, int64_t distance) {
    return "score " + std::to_string(score) + ", gold " + std::to_string(gold) + ", distance " +
           std::to_string(distance);
}

}  // namespace

const char* Replays::outcomeName(Simulation::Outcome o) {
    return kOutcomes[static_cast<size_t>(o)];
}

bool Replays::store(Database& db, int64_t fightId, int64_t uid, std::string_view body,
                    int64_t now) {
    // A stored replay is never overwritten: the same bytes again count as success, and different
    // ones return false and leave the first in place.
    if (const auto old = Replays::body(db, fightId))
        return *old == body;  // a resend of the same replay is taken again, as it was
    auto st =
        db.prepare("INSERT INTO replays (fight_id, uid, body, received_at) VALUES (?, ?, ?, ?)");
    st.bind(1, fightId).bind(2, uid).bindBlob(3, body).bind(4, now).run();
    return true;
}

// Returns the raw bytes whichever database is used; store depends on that when it compares a
// resend with the stored body.
std::optional<std::string> Replays::body(Database& db, int64_t fightId) {
    auto st = db.prepare("SELECT body FROM replays WHERE fight_id = ?");
    st.bind(1, fightId);
    if (!st.step())
        return std::nullopt;
    std::string text = st.text(0);
    if (db.dialect() != Dialect::Postgres)
        return text;
    // PostgreSQL hands bytes back in its text form: "\x" and two hex digits a byte.
    std::string bytes;
    const auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    // Starts at 2 to skip the "\x" prefix. The digits "4a" become 4 << 4 | 10 = 74, one byte.
    for (size_t i = 2; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(hex(text[i]) << 4 | hex(text[i + 1]));
    return bytes;
}

std::optional<Replays::Stored> Replays::stored(Database& db, int64_t fightId) {
    auto st = db.prepare(
        "SELECT outcome, sim_fight, sim_score, sim_gold, sim_distance, sim_kills, sim_steps,"
        " detail FROM replays WHERE fight_id = ?");
    st.bind(1, fightId);
    if (!st.step())
        return std::nullopt;
    Stored s;
    // The outcome column is NULL until recordSimulation has run. The other columns are then left
    // unread and the Simulation keeps its defaults, Failed among them, so callers must look at
    // `ran` first.
    s.ran = !st.isNull(0);
    if (s.ran) {
        Simulation& m = s.simulation;
        m.outcome = outcomeOf(st.text(0));
        m.fight = st.integer(1);
        m.score = st.integer(2);
        m.gold = st.integer(3);
        m.distance = st.integer(4);
        m.kills = st.integer(5);
        m.steps = st.integer(6);
        m.detail = st.text(7);
    }
    return s;
}

// Only updates: if the replay's row has been pruned in the meantime, nothing is written and no row
// comes back.
void Replays::recordSimulation(Database& db, int64_t fightId, const Simulation& s) {
    auto st = db.prepare(
        "UPDATE replays SET outcome = ?, sim_fight = ?, sim_score = ?, sim_gold = ?,"
        " sim_distance = ?, sim_kills = ?, sim_steps = ?, detail = ? WHERE fight_id = ?");
    st.bind(1, std::string_view(outcomeName(s.outcome))).bind(2, s.fight).bind(3, s.score);
    st.bind(4, s.gold).bind(5, s.distance).bind(6, s.kills).bind(7, s.steps);
    st.bind(8, std::string_view(s.detail)).bind(9, fightId).run();
}

// Replays of fights in state 2 go at any age, those of fights in state 0 only once kWaitSeconds
// have passed: at now = 10000 one received at 6399 goes and one from 6400 stays. Replays of fights
// in other states are kept.
void Replays::prune(Database& db, int64_t now) {
    auto st = db.prepare(
        "DELETE FROM replays WHERE fight_id IN (SELECT id FROM fights WHERE state = 2)"
        " OR (received_at < ? AND fight_id IN (SELECT id FROM fights WHERE state = 0))");
    st.bind(1, now - kWaitSeconds).run();
}

// The checks run from the broadest to the finest, and the first that fails names the verdict. A
// verifier failure gives "unverified", which counts as neither passed nor failed, so it is not
// held against the player; the other early outcomes give "desync".
Verdict Replays::judge(const Simulation& s, const Claim& claim, const Fight& fight,
                       int64_t settledAt) {
    using O = Simulation::Outcome;
    switch (s.outcome) {
        case O::Failed:
            return {"unverified", "the verifier failed: " + s.detail};
        case O::Refused:
            return {"desync", "the replay was refused: " + s.detail};
        case O::Diverged:
            return {"desync", "the replay went another way: " + s.detail};
        case O::Unsettled:
            return {"desync", "the replay never reaches a settlement"};
        case O::Settled:
            break;
    }
    // Checked before the figures, because a replay of another fight says nothing about this claim
    // even if its numbers happen to agree.
    if (s.fight != fight.id)
        return {"mismatch", "the replay is of fight " + std::to_string(s.fight)};
    // Steps of 1/60 s on the game's clock, which the server's clock follows; one second for
    // the whole-second readings at either end.
    const int64_t allowed = (std::max<int64_t>(0, settledAt - fight.startedAt) + 2) * 60;
    // A fight open from 100 to 160 allows (60 + 2) * 60 = 3720 steps; 3721 is a desync. Should the
    // settlement time lie before the start, the elapsed time counts as 0 and 120 steps remain.
    if (s.steps > allowed)
        return {"desync", "the replay runs " + std::to_string(s.steps) +
                              " steps, longer than the fight stood open"};
    // The figures must be equal, without tolerance. Kills are not part of the claim and appear
    // only in the detail of a verified result.
    if (s.score != claim.record || s.gold != claim.gold || s.distance != claim.distance)
        return {"mismatch", "the settlement claims " +
                                figures(claim.record, claim.gold, claim.distance) +
                                "; the replay reaches " + figures(s.score, s.gold, s.distance)};
    return {"verified",
            figures(s.score, s.gold, s.distance) + ", kills " + std::to_string(s.kills)};
}

std::optional<Verdict> Replays::verdictOf(Database& db, int64_t fightId) {
    auto st = db.prepare("SELECT verdict, verdict_detail FROM fights WHERE id = ?");
    st.bind(1, fightId);
    // A fight that does not exist and one without a verdict both give nullopt.
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return Verdict{st.text(0), st.text(1)};
}

void Replays::setVerdict(Database& db, int64_t fightId, const Verdict& v) {
    auto st = db.prepare("UPDATE fights SET verdict = ?, verdict_detail = ? WHERE id = ?");
    st.bind(1, std::string_view(v.what)).bind(2, std::string_view(v.detail)).bind(3, fightId);
    st.run();
}

void Replays::flagPlayer(Database& db, int64_t uid) {
    // The database does the adding, so two server processes flagging the same player at once do
    // not lose a count.
    auto st = db.prepare("UPDATE players SET flagged = flagged + 1 WHERE uid = ?");
    st.bind(1, uid).run();
}

// Reads only the first line of standard output and takes an outcome only when the exit code and
// the line's first word agree. Whatever fits no case, such as exit 0 with a "diverged" line, ends
// as Failed.
Simulation Replays::parseVerifierOutput(int exitCode, std::string_view out, std::string_view err) {
    Simulation s;
    s.detail = reasonIn(err);
    const size_t nl = out.find('\n');
    // A space in front, so that the first key matches like the others.
    const std::string line = " " + std::string(out.substr(0, nl));
    const auto fight = field(line, "fight");
    using O = Simulation::Outcome;
    if (exitCode == 0 && line.rfind(" settled ", 0) == 0) {
        const auto score = field(line, "score"), gold = field(line, "gold"),
                   distance = field(line, "distance"), kills = field(line, "kills"),
                   steps = field(line, "steps");
        // A settled line lacking one of the six figures falls through to Failed, so judge never
        // compares a default 0 with a claim.
        if (fight && score && gold && distance && kills && steps) {
            s.outcome = O::Settled;
            s.fight = *fight;
            s.score = *score;
            s.gold = *gold;
            s.distance = *distance;
            s.kills = *kills;
            s.steps = *steps;
            return s;
        }
    } else if (exitCode == 1 && line.rfind(" diverged ", 0) == 0) {
        s.outcome = O::Diverged;
        // The outcome stands without these figures, so a missing one becomes 0. The key here is
        // "step", where the other two lines use "steps".
        s.fight = fight.value_or(0);
        s.steps = field(line, "step").value_or(0);
        return s;
    } else if (exitCode == 3 && line.rfind(" unsettled ", 0) == 0) {
        s.outcome = O::Unsettled;
        s.fight = fight.value_or(0);
        s.steps = field(line, "steps").value_or(0);
        return s;
    } else if (exitCode == 2) {
        s.outcome = O::Refused;
        return s;
    }
    s.outcome = O::Failed;
    // The verifier's own reason from standard error takes precedence; the exit code is named only
    // when there is none.
    if (s.detail.empty())
        s.detail = "exit " + std::to_string(exitCode);
    return s;
}

}  // namespace skyserver
