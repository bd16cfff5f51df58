/*
 * Turns recorded runs into a compact byte string and back, and moves that string to and from disk.
 * encode passes each run through a Writer; decode passes the bytes through one Reader whose first
 * error sticks, so the read functions can go on for a while and test it later. The format has no
 * field names or tags: each write function and its read function must handle the same fields in
 * the same order. Steps are stored as the distance from the entry before in the same list, and
 * each list starts again from zero. decode fills the caller's File only once the whole input has
 * passed.
 */
#include "replay/Replay.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#ifndef SKY_BUILD_ID
#error "SKY_BUILD_ID must name the build"
#endif

namespace replay {

namespace {

// Four separate characters rather than a string literal, so sizeof kMagic is 4 with no closing
// zero byte to write or compare.
constexpr char kMagic[4] = {'S', 'K', 'Y', 'R'};
constexpr size_t kMaxBuildBytes = 64;

// Appends to one string and checks nothing: the limits on counts, sizes and ranges are applied by
// the Reader's side, so a run beyond them is written without complaint and refused when read.
class Writer {
public:
    void byte(uint8_t b) { m_out.push_back(char(b)); }
    // Seven bits a byte, lowest first, with the high bit set on all but the last byte. 300 becomes
    // AC 02: its low seven bits are 2C, marked with 80, and 300 >> 7 is 2. Zero takes one byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            byte(uint8_t(v | 0x80));
            v >>= 7;
        }
        byte(uint8_t(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Cast straight to unsigned, -1 would take ten bytes.
    void signedVarint(int64_t v) { varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
    // Lowest byte first by shifting, so the file does not depend on the byte order of the machine
    // that wrote it.
    void fixed32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            byte(uint8_t(v >> (8 * i)));
    }
    void fixed64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            byte(uint8_t(v >> (8 * i)));
    }
    // The float's bits are copied as they are, so playback gets exactly the recorded coordinate,
    // with no rounding through text.
    void real(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        fixed32(bits);
    }
    void text(const std::string& s) {
        varint(s.size());
        m_out += s;
    }
    std::string& out() { return m_out; }

private:
    std::string m_out;
};

/// Reads the bytes front to back; the first fault sticks and every later read gives zero.
class Reader {
public:
    // Only a reference to the bytes is kept, so the string must outlive the reader.
    explicit Reader(const std::string& in) : m_in(in) {}
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Later errors are dropped because they may only follow from the zeros given after the first.
    // `why` must not be empty: an empty error is what ok() takes for success.
    void fail(const std::string& why) {
        if (m_error.empty())
            m_error = why;
    }
    bool atEnd() const { return m_pos == m_in.size(); }
    uint8_t byte() {
        if (!ok())
            return 0;
        if (m_pos >= m_in.size()) {
            fail("the file ends early (truncated)");
            return 0;
        }
        return uint8_t(m_in[m_pos++]);
    }
    uint64_t varint() {
        uint64_t v = 0;
        // The shifts run 0, 7 and so on up to 63, so at most ten bytes are read; a tenth that
        // still has its high bit set ends in the error below.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = byte();
            if (!ok())
                return 0;
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
        }
        fail("a number runs on past 64 bits");
        return 0;
    }
    /// A count or step no larger than `most`.
    uint32_t bounded(uint64_t most, const char* what) {
        // `most` has to fit 32 bits, since the result is narrowed to that. After any error the
        // result is 0, so a loop over a count that could not be read does not run.
        const uint64_t v = varint();
        if (v > most) {
            fail(std::string(what) + " is " + std::to_string(v) + ", more than " +
                 std::to_string(most));
            return 0;
        }
        return uint32_t(v);
    }
    int64_t signedVarint() {
        const uint64_t v = varint();
        // Undoes the Writer's folding: 5 gives 2 ^ -1, which is -3, and 4 gives 2 ^ 0, which is 2.
        return int64_t(v >> 1) ^ -int64_t(v & 1);
    }
    /// A signed number that fits the game's int.
    int integer(const char* what) {
        const int64_t v = signedVarint();
        if (v < INT32_MIN || v > INT32_MAX) {
            fail(std::string(what) + " does not fit a 32-bit number");
            return 0;
        }
        return int(v);
    }
    uint32_t fixed32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    uint64_t fixed64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(byte()) << (8 * i);
        return v;
    }
    float real() {
        const uint32_t bits = fixed32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    /// Counts a reply body read, or repeated, against the file's budget.
    void spendOnBody(size_t bytes) {
        // Compared before subtracting, because the budget is unsigned and would wrap round to a
        // huge value.
        if (bytes > m_bodyBudget)
            fail("the replies' bodies come to more than " + std::to_string(kMaxReplyBytesInFile) +
                 " bytes");
        else
            m_bodyBudget -= bytes;
    }
    std::string text(size_t most, const char* what) {
        const uint64_t n = bounded(most, what);
        if (!ok())
            return "";
        // Compares with the bytes left instead of adding n to m_pos. The test is needed because
        // substr would quietly return a shorter string when the input runs out.
        if (n > m_in.size() - m_pos) {
            fail("the file ends early (truncated)");
            return "";
        }
        std::string s = m_in.substr(m_pos, n);
        m_pos += n;
        return s;
    }

private:
    const std::string& m_in;
    size_t m_pos = 0;
    // One Reader serves the whole file, so all its runs draw on this one budget.
    size_t m_bodyBudget = kMaxReplyBytesInFile;
    std::string m_error;
};

// These bit values are part of the file layout. Bit 128 is unused, and readStart refuses it.
enum StartFlag : uint8_t {
    kOnline = 1,
    kSoundState = 2,
    kEffectState = 4,
    kPlayMusic = 8,
    kPlayEffects = 16,
    kSaveSound = 32,
    kArena = 64,
};

/// Set on a hand-in's kind byte when it came inside a purchase call.
constexpr uint8_t kHandInPurchase = 0x80;

void writeStart(Writer& w, const RunStart& s) {
    w.signedVarint(s.clockEpoch);
    uint64_t elapsedBits;
    // The double's bits go in whole, as its elapsed time must come back without the slightest
    // rounding.
    std::memcpy(&elapsedBits, &s.clockElapsed, sizeof elapsedBits);
    w.fixed64(elapsedBits);
    w.signedVarint(s.fightId);
    w.byte(uint8_t((s.online ? kOnline : 0) | (s.soundState ? kSoundState : 0) |
                   (s.effectState ? kEffectState : 0) | (s.playMusic ? kPlayMusic : 0) |
                   (s.playEffects ? kPlayEffects : 0) | (s.saveSound ? kSaveSound : 0) |
                   (s.arena ? kArena : 0)));
    w.varint(s.pending.size());
    for (uint8_t kind : s.pending)
        w.byte(kind);
    // readStart has the same fourteen names in a list of pointers. Both lists must keep the same
    // order, or values land in the wrong fields with no error unless a range check happens to
    // catch them.
    for (int v : {s.lucky, s.guideStep, s.forcedBoss, s.bossCharge, s.coins, s.gems, s.stamina,
                  s.points, s.maxDistance, s.maxScore, s.gameTime, s.actor, s.pet, s.airship})
        w.signedVarint(v);
    // No count is written, since the array always has kItemSlots entries. A change to that
    // constant changes the file layout.
    for (const Item& item : s.items) {
        w.signedVarint(item.type);
        w.byte(item.buy ? 1 : 0);
        w.signedVarint(item.level);
        w.signedVarint(item.number);
    }
}

void readStart(Reader& r, RunStart& s) {
    s.clockEpoch = r.signedVarint();
    const uint64_t elapsedBits = r.fixed64();
    std::memcpy(&s.clockElapsed, &elapsedBits, sizeof elapsedBits);
    // Any 64 bits can come out of the file as a double, so NaN, infinity and negative times are
    // turned away here.
    if (r.ok() && (!std::isfinite(s.clockElapsed) || s.clockElapsed < 0))
        r.fail("the run's clock is not a time");
    s.fightId = r.integer("the fight id");
    const uint8_t flags = r.byte();
    if (flags & ~uint8_t(kOnline | kSoundState | kEffectState | kPlayMusic | kPlayEffects |
                         kSaveSound | kArena))
        r.fail("unknown switches in the run's start");
    s.online = flags & kOnline;
    s.soundState = flags & kSoundState;
    s.effectState = flags & kEffectState;
    s.playMusic = flags & kPlayMusic;
    s.playEffects = flags & kPlayEffects;
    s.saveSound = flags & kSaveSound;
    s.arena = flags & kArena;
    const uint32_t pending = r.bounded(kMaxPending, "the count of requests on their way");
    for (uint32_t i = 0; i < pending && r.ok(); ++i) {
        // The kind later serves as an index into ReplayPlayer's request counters, which have
        // kReplyKinds entries, so 25 or more must not get through.
        s.pending.push_back(r.byte());
        if (r.ok() && s.pending.back() >= kReplyKinds)
            r.fail("a request on its way is of an unknown kind " +
                   std::to_string(s.pending.back()));
    }
    for (int* v :
         {&s.lucky, &s.guideStep, &s.forcedBoss, &s.bossCharge, &s.coins, &s.gems, &s.stamina,
          &s.points, &s.maxDistance, &s.maxScore, &s.gameTime, &s.actor, &s.pet, &s.airship})
        *v = r.integer("a value of the run's start");
    // Actors are numbered 0 to 3, pets 10 to 13 and airships 20 to 23. The ok() test keeps the
    // zeros of a failed read from being judged as values.
    if (r.ok() && (s.actor < 0 || s.actor > 3 || s.pet < 10 || s.pet > 13 || s.airship < 20 ||
                   s.airship > 23))
        r.fail("the run's actor, pet or airship is not one of the game's");
    if (r.ok() && (s.forcedBoss < -1 || s.forcedBoss > 4))
        r.fail("the run's boss is not one of the game's");
    if (r.ok() && s.bossCharge < 0)
        r.fail("the run's boss points are below zero");
    for (Item& item : s.items) {
        item.type = r.integer("an item's type");
        const uint8_t buy = r.byte();
        if (buy > 1)
            r.fail("an item's owned flag is neither 0 nor 1");
        item.buy = buy == 1;
        item.level = r.integer("an item's level");
        item.number = r.integer("an item's count");
    }
}

/// A body as the base with its middle replaced: the bytes the two share at the front and at
/// the back, then the middle. A first body has an empty base.
void writeBody(Writer& w, const std::string& body, const std::string* last) {
    // Without an earlier body the base is empty, both shared counts come out 0 and the whole body
    // is written as the middle.
    const std::string_view base = last ? std::string_view(*last) : std::string_view();
    size_t front = 0;
    while (front < base.size() && front < body.size() && base[front] == body[front])
        ++front;
    // The bytes already counted at the front are left out, so the two shared parts cannot overlap.
    // For base "aaa" and body "aa" the front is 2 and the back stays 0; counting 2 again would
    // make the middle's length wrap below zero.
    size_t back = 0;
    while (back < base.size() - front && back < body.size() - front &&
           base[base.size() - 1 - back] == body[body.size() - 1 - back])
        ++back;
    // After "t=10,ok" the body "t=9,ok" is written as front 2, back 3 and the middle "9".
    w.varint(front);
    w.varint(back);
    w.text(body.substr(front, body.size() - front - back));
}

std::string readBody(Reader& r, const std::string* last) {
    const size_t base = last ? last->size() : 0;
    const size_t front = r.bounded(base, "the bytes a body shares with the last of its kind");
    // Limited to what the front has left of the base, so front and back together never exceed it
    // and the last substr below starts inside it.
    const size_t back =
        r.bounded(base - front, "the bytes a body shares with the last of its kind");
    std::string middle = r.text(kMaxReplyBytes, "a reply's body length");
    if (!r.ok())
        return "";
    // Each part is within its own limit, but the sum may not be: a base and a middle of 32 KiB
    // each could give 64 KiB.
    if (front + middle.size() + back > kMaxReplyBytes) {
        r.fail("a reply's body comes to more than " + std::to_string(kMaxReplyBytes) + " bytes");
        return "";
    }
    // With no earlier body both shared counts were held to 0, so the middle is the whole body.
    if (!last)
        return middle;
    return last->substr(0, front) + middle + last->substr(base - back);
}

void writeRun(Writer& w, const Run& run) {
    writeStart(w, run.start);
    w.varint(run.inputs.size());
    uint32_t step = 0;
    for (const Input& in : run.inputs) {
        // Steps 10, 10 and 75 are written as 10, 0 and 65. The list must be in step order: a step
        // lower than the one before would wrap to a huge unsigned distance, which readRun refuses.
        w.varint(in.step - step);
        step = in.step;
        w.byte(uint8_t(in.kind));
        if (in.isTouch()) {
            // One byte holds the finger, so an id outside 0 to 255 would not come back the same.
            w.byte(uint8_t(in.id));
            w.real(in.x);
            w.real(in.y);
        }
    }
    w.varint(run.replies.size());
    step = 0;
    // A body goes as the last one of its kind with the middle that differs: the relive
    // dialog's recharge polls, for one, get the same answer but for a countdown.
    std::array<const std::string*, kReplyKinds> lastOfKind{};
    for (const Reply& reply : run.replies) {
        w.varint(reply.step - step);
        step = reply.step;
        w.byte(reply.kind);
        w.byte(reply.transferred ? 1 : 0);
        // The table has room for known kinds only, so any other kind gets no base and is not
        // remembered.
        writeBody(w, reply.body, reply.kind < kReplyKinds ? lastOfKind[reply.kind] : nullptr);
        if (reply.kind < kReplyKinds)
            lastOfKind[reply.kind] = &reply.body;
    }
    w.varint(run.handIns.size());
    step = 0;
    for (const HandIn& in : run.handIns) {
        w.varint(in.step - step);
        step = in.step;
        // The top bit carries the purchase mark and the lower seven the kind: a SetGems inside a
        // purchase is 0x81.
        w.byte(uint8_t(uint8_t(in.kind) | (in.inPurchase ? kHandInPurchase : 0)));
        w.signedVarint(in.count);
    }
    w.varint(run.checksums.size());
    step = 0;
    for (const Checksum& c : run.checksums) {
        w.varint(c.step - step);
        step = c.step;
        w.fixed32(c.value);
    }
    w.varint(run.end.steps);
    for (int v : {run.end.score, run.end.distance, run.end.coins, run.end.kills})
        w.signedVarint(v);
}

// The edges count as on the screen, so x = 854 passes. This also turns away the NaN and infinity
// that Reader::real can return.
bool onScreen(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && x >= 0 && x <= kScreenWidth && y >= 0 &&
           y <= kScreenHeight;
}

void readRun(Reader& r, Run& run) {
    readStart(r, run.start);
    const uint32_t inputs = r.bounded(kMaxInputs, "the input count");
    // Kept in 64 bits because 100000 inputs of up to 108000 steps each add up to more than 32 bits
    // hold. The entries get a narrowed copy, and the full sum is held against the run's end at the
    // bottom.
    uint64_t step = 0;
    for (uint32_t i = 0; i < inputs && r.ok(); ++i) {
        Input in;
        step += r.bounded(kMaxSteps, "an input's step");
        in.step = uint32_t(step);
        const uint8_t kind = r.byte();
        if (kind > uint8_t(Input::Kind::Foreground)) {
            r.fail("input " + std::to_string(i) + " is of an unknown kind " + std::to_string(kind));
            break;
        }
        in.kind = Input::Kind(kind);
        // Only touches carry a finger and a point, in the file as well, so the kind has to be
        // known before reading on.
        if (in.isTouch()) {
            in.id = r.byte();
            in.x = r.real();
            in.y = r.real();
            if (r.ok() && !onScreen(in.x, in.y))
                r.fail("input " + std::to_string(i) + " at step " + std::to_string(in.step) +
                       " touches outside the screen");
        }
        run.inputs.push_back(in);
    }
    const uint32_t replies = r.bounded(kMaxReplies, "the reply count");
    // Bodies in a vector that never grows past its reservation: the pointers stay good.
    run.replies.reserve(replies);
    // Starts empty for each run, as in writeRun, so a body never builds on one from another run.
    std::array<const std::string*, kReplyKinds> lastOfKind{};
    uint64_t replyStep = 0;
    for (uint32_t i = 0; i < replies && r.ok(); ++i) {
        Reply reply;
        replyStep += r.bounded(kMaxSteps, "a reply's step");
        reply.step = uint32_t(replyStep);
        reply.kind = r.byte();
        // Must come before the kind is used as an index into lastOfKind. A failed read gives kind
        // 0, which is a valid index.
        if (r.ok() && reply.kind >= kReplyKinds) {
            r.fail("reply " + std::to_string(i) + " is of an unknown kind " +
                   std::to_string(reply.kind));
            break;
        }
        const uint8_t transferred = r.byte();
        if (r.ok() && transferred > 1)
            r.fail("reply " + std::to_string(i) + " is neither a transfer nor a failure");
        reply.transferred = transferred == 1;
        reply.body = readBody(r, lastOfKind[reply.kind]);
        // Charges the rebuilt length, not the bytes stored, since a few bytes can repeat a whole
        // body. At 32 KiB each, 128 bodies fit the 4 MiB and the next one fails.
        r.spendOnBody(reply.body.size());
        run.replies.push_back(std::move(reply));
        // The pointer must go to the element in the vector: `reply` has been moved from and ends
        // with this turn of the loop.
        lastOfKind[run.replies.back().kind] = &run.replies.back().body;
    }
    const uint32_t handIns = r.bounded(kMaxHandIns, "the hand-in count");
    uint64_t handInStep = 0;
    for (uint32_t i = 0; i < handIns && r.ok(); ++i) {
        HandIn in;
        handInStep += r.bounded(kMaxSteps, "a hand-in's step");
        in.step = uint32_t(handInStep);
        const uint8_t kind = r.byte();
        in.inPurchase = kind & kHandInPurchase;
        if (r.ok() && uint8_t(kind & ~kHandInPurchase) > uint8_t(HandIn::Kind::SetGems)) {
            r.fail("hand-in " + std::to_string(i) + " is of an unknown kind " +
                   std::to_string(kind));
            break;
        }
        in.kind = HandIn::Kind(kind & ~kHandInPurchase);
        in.count = r.integer("a hand-in's gem count");
        run.handIns.push_back(in);
    }
    // 108000 / 60 + 1 is 1801: one checksum a second over the longest run, counting both step 0
    // and the last step.
    const uint32_t checks = r.bounded(kMaxSteps / kChecksumSteps + 1, "the checksum count");
    uint64_t checkStep = 0;
    for (uint32_t i = 0; i < checks && r.ok(); ++i) {
        const uint32_t delta = r.bounded(kMaxSteps, "a checksum's step");
        // The first checksum may stand at step 0, but each later one must move on, because
        // playback compares at most one per step.
        if (i > 0 && delta == 0)
            r.fail("two checksums at one step");
        checkStep += delta;
        run.checksums.push_back({uint32_t(checkStep), r.fixed32()});
    }
    run.end.steps = r.bounded(kMaxSteps, "the run's length in steps");
    run.end.score = r.integer("the score");
    run.end.distance = r.integer("the distance");
    run.end.coins = r.integer("the coins");
    run.end.kills = r.integer("the kills");
    if (!r.ok())
        return;
    // Steps add up from zero, so only their sum can go wrong: past the run's end.
    if (step > run.end.steps)
        r.fail("an input at step " + std::to_string(step) + " lies past the run's end at " +
               std::to_string(run.end.steps));
    else if (replyStep > run.end.steps)
        r.fail("a reply at step " + std::to_string(replyStep) + " lies past the run's end");
    else if (handInStep > run.end.steps)
        r.fail("a hand-in at step " + std::to_string(handInStep) + " lies past the run's end");
    else if (checkStep > run.end.steps)
        r.fail("a checksum at step " + std::to_string(checkStep) + " lies past the run's end");
}

}  // namespace

std::string buildIdentity() {
    return std::string(SKY_VERSION) + "+" + SKY_BUILD_ID;
}

// Writes file.build as given. decode accepts only the text of buildIdentity(), so whoever fills
// the File has to put that there.
std::string encode(const File& file) {
    Writer w;
    for (char c : kMagic)
        w.byte(uint8_t(c));
    w.byte(uint8_t(kFormatVersion));
    w.text(file.build);
    w.varint(file.runs.size());
    for (const Run& run : file.runs)
        writeRun(w, run);
    // out() returns a reference, so without the move the whole string would be copied.
    return std::move(w.out());
}

// Works on a local File and moves it out at the end, so a fault halfway leaves `out` empty.
// `error` is set only on failure and is not cleared on success.
bool decode(const std::string& bytes, File& out, std::string& error) {
    out = File{};
    if (bytes.size() > kMaxFileBytes) {
        error = "the replay is " + std::to_string(bytes.size()) + " bytes, more than " +
                std::to_string(kMaxFileBytes);
        return false;
    }
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return false;
    }
    Reader r(bytes);
    for (size_t i = 0; i < sizeof kMagic; ++i)
        r.byte();
    // Tested before anything after it is read, because the meaning of all later bytes depends on
    // the version.
    const int version = r.byte();
    if (r.ok() && version != kFormatVersion) {
        error = "a replay of format version " + std::to_string(version) + "; this build reads " +
                std::to_string(kFormatVersion);
        return false;
    }
    File file;
    file.build = r.text(kMaxBuildBytes, "the build name");
    if (r.ok() && file.build != buildIdentity()) {
        error = "a replay of build " + file.build + "; this is build " + buildIdentity();
        return false;
    }
    const uint32_t runs = r.bounded(kMaxRuns, "the run count");
    if (r.ok() && runs == 0)
        r.fail("the replay holds no run");
    for (uint32_t i = 0; i < runs && r.ok(); ++i) {
        file.runs.emplace_back();
        readRun(r, file.runs.back());
    }
    // The input must be used up exactly; leftover bytes mean the counts and the content do not
    // agree.
    if (r.ok() && !r.atEnd())
        r.fail("bytes after the last run");
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(file);
    return true;
}

bool load(const std::string& path, File& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the replay " + path;
        return false;
    }
    std::string bytes;
    char buf[8192];
    // The last block is usually short: read then reports failure, but gcount still tells how much
    // came. A file of 10000 bytes gives 8192, then 1808, then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, size_t(in.gcount()));
        // Tested after each block, so an oversized file is given up at most 8 KiB past the limit
        // instead of being loaded whole.
        if (bytes.size() > kMaxFileBytes) {
            error = "the replay " + path + " is larger than " + std::to_string(kMaxFileBytes) +
                    " bytes";
            return false;
        }
    }
    return decode(bytes, out, error);
}

bool save(const std::string& path, const File& file, std::string& error) {
    const std::string tmp = path + ".part";
    {
        // The block closes the stream before the rename. The flush is part of the test because a
        // full disk may show only when buffered bytes are pushed out.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = encode(file);
        if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
            error = "cannot write the replay " + tmp;
            return false;
        }
    }
    // The temporary file lies beside the target, so this is a rename within one directory and not
    // a copy. On POSIX systems it replaces an existing file in one step.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot move the replay into place at " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace replay
