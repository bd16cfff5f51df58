#include "Session.h"

#include <json/reader.h>
#include <json/writer.h>

#include <limits>
#include <memory>
#include <sstream>

#include "PlayerRules.h"

namespace skyserver {

Json::Value jsonInt(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<Json::Int>::min();
    constexpr int64_t hi = std::numeric_limits<Json::Int>::max();
    return Json::Value(static_cast<Json::Int>(value < lo ? lo : value > hi ? hi : value));
}

std::string writeJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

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
    PlayerRules::regenStamina(p, s.now);
    PlayerRules::rollPeriod(p, s.now);
    Json::Value u(Json::objectValue);
    u["uid"] = jsonInt(p.uid);
    u["id"] = p.name;
    u["ugold"] = jsonInt(p.gold);
    u["diamond"] = jsonInt(p.gems);
    u["ucharge"] = jsonInt(p.points);
    u["score"] = jsonInt(p.score);
    u["tili"] = jsonInt(p.tili);
    u["remain"] = jsonInt(PlayerRules::staminaRemain(p, s.now));
    u["cur_role"] = jsonInt(p.curRole);
    u["cur_pet"] = jsonInt(p.curPet);
    u["cur_airship"] = jsonInt(p.curAirship);
    u["cur_role_level"] = jsonInt(p.roleLevel());
    u["normal_max_record"] = jsonInt(p.normalMaxRecord);
    u["max_range"] = jsonInt(p.maxRange);
    u["jjc_max_record"] = jsonInt(p.jjcMaxRecord);
    u["rank"] = jsonInt(s.players.rankOf(p));
    u["pk_win_count"] = jsonInt(p.pkWin);
    u["pk_lost_count"] = jsonInt(p.pkLost);
    u["pk_draw_count"] = jsonInt(p.pkDraw);
    u["modify_user_profile_count"] = jsonInt(p.nameCount);
    u["score_3day"] = jsonInt(p.periodScore);
    u["score_3day_remain"] = jsonInt(PlayerRules::periodRemain(p, s.now));
    for (int i = 0; i < rules::kPropCount; ++i)
        u["prop" + std::to_string(i)] = jsonInt(p.prop(i));
    return u;
}

Json::Value replyWith(Session& s, int ret) {
    Json::Value r(Json::objectValue);
    r["ret"] = ret;
    r["userInfo"] = userInfo(s);
    return r;
}

}  // namespace skyserver
