/*
 * Builds the JSON replies and converts JSON to and from text. replyWith() wraps a result code
 * around userInfo(), which first brings the session's player up to s.now and then copies the
 * fields out, passing numbers through jsonInt(). The player in the session is therefore changed by
 * building a reply, and nothing here stores that change.
 */
#include "Session.h"

#include <json/reader.h>
#include <json/writer.h>

#include <array>
#include <limits>
#include <memory>
#include <sstream>

#include "PlayerRules.h"

namespace skyserver {

namespace {

// Keys live for the whole program, so jsoncpp need not copy them for every reply.
constexpr std::array<const char*, rules::kPropCount> kPropNames{
    "prop0", "prop1",  "prop2",  "prop3",  "prop4",  "prop5",  "prop6",  "prop7", "prop8",
    "prop9", "prop10", "prop11", "prop12", "prop13", "prop14", "prop15", "prop16"};

}  // namespace

// Clamps instead of letting the cast wrap, as Json::Int is narrower than the 64-bit counters:
// 3000000000 is sent as 2147483647.
Json::Value jsonInt(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<Json::Int>::min();
    constexpr int64_t hi = std::numeric_limits<Json::Int>::max();
    return Json::Value(static_cast<Json::Int>(value < lo ? lo : value > hi ? hi : value));
}

std::string writeJson(const Json::Value& value) {
    // One writer per thread: building a writer costs more than most replies.
    thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    thread_local std::ostringstream out;
    // The stream is reused by the thread's next reply. str() drops the old text and clear() resets
    // only the error flags, so both are needed.
    out.str(std::string());
    out.clear();
    writer->write(value, &out);
    return out.str();
}

// Text that does not parse gives a null value, the same as the text "null", and the parser's
// message is dropped.
Json::Value readJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value out;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors))
        return {};
    return out;
}

Json::Value userInfo(Session& s) {
    Player& p = s.player;
    // Both updates must come before the fields are copied, or the stamina and period figures would
    // be those of an earlier moment.
    PlayerRules::regenStamina(p, s.now);
    PlayerRules::rollPeriod(p, s.now);
    Json::Value u(Json::objectValue);
    u[Json::StaticString("uid")] = jsonInt(p.uid);
    // "id" carries the player's name; the number is in "uid".
    u[Json::StaticString("id")] = p.name;
    u[Json::StaticString("ugold")] = jsonInt(p.gold);
    u[Json::StaticString("diamond")] = jsonInt(p.gems);
    u[Json::StaticString("ucharge")] = jsonInt(p.points);
    u[Json::StaticString("score")] = jsonInt(p.score);
    u[Json::StaticString("tili")] = jsonInt(p.tili);
    u[Json::StaticString("remain")] = jsonInt(PlayerRules::staminaRemain(p, s.now));
    u[Json::StaticString("cur_role")] = jsonInt(p.curRole);
    u[Json::StaticString("cur_pet")] = jsonInt(p.curPet);
    u[Json::StaticString("cur_airship")] = jsonInt(p.curAirship);
    u[Json::StaticString("cur_role_level")] = jsonInt(p.roleLevel());
    u[Json::StaticString("normal_max_record")] = jsonInt(p.normalMaxRecord);
    u[Json::StaticString("max_range")] = jsonInt(p.maxRange);
    u[Json::StaticString("jjc_max_record")] = jsonInt(p.jjcMaxRecord);
    u[Json::StaticString("rank")] = jsonInt(s.players.rankOf(p));
    u[Json::StaticString("pk_win_count")] = jsonInt(p.pkWin);
    u[Json::StaticString("pk_lost_count")] = jsonInt(p.pkLost);
    u[Json::StaticString("pk_draw_count")] = jsonInt(p.pkDraw);
    u[Json::StaticString("modify_user_profile_count")] = jsonInt(p.nameCount);
    u[Json::StaticString("score_3day")] = jsonInt(p.periodScore);
    u[Json::StaticString("score_3day_remain")] = jsonInt(PlayerRules::periodRemain(p, s.now));
    // Raising kPropCount needs a new entry in kPropNames as well, since the array would otherwise
    // end in a null pointer that is used as a key here.
    for (int i = 0; i < rules::kPropCount; ++i)
        u[Json::StaticString(kPropNames[static_cast<size_t>(i)])] = jsonInt(p.prop(i));
    return u;
}

// The player is copied as it stands now, so changes made to it after this call are not in the
// reply.
Json::Value replyWith(Session& s, int ret) {
    Json::Value r(Json::objectValue);
    r[Json::StaticString("ret")] = ret;
    r[Json::StaticString("userInfo")] = userInfo(s);
    return r;
}

}  // namespace skyserver
