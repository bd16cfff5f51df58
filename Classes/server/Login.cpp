#include "server/Login.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "ans/AnsString.h"

namespace {

// The score lottery's prizes, as save-data item slots in prize order.
constexpr std::array<int, 11> kLotteryPrizes{1, 2, 3, 11, 12, 13, 30, 31, 32, 33, 34};

// The ten score-exchange offers: item slot, price in arena score, position.
constexpr std::array<DuihuanInfo, 10> kExchangeItems{{
    {1, 10000, 1},
    {2, 29999, 2},
    {3, 29999, 3},
    {21, 10000, 4},
    {22, 29999, 5},
    {11, 7000, 6},
    {12, 10000, 7},
    {13, 29000, 8},
    {31, 50, 9},
    {33, 30, 10},
}};

}  // namespace

UserAthleticsInfo::UserAthleticsInfo(const UserAthleticsInfo& other) : kite::Ref(other) {
    *this = other;
}

UserAthleticsInfo& UserAthleticsInfo::operator=(const UserAthleticsInfo& other) {
    if (this == &other)
        return *this;
    m_uid = other.m_uid;
    std::copy(std::begin(other.m_id), std::end(other.m_id), std::begin(m_id));
    m_jjcMaxRecord = other.m_jjcMaxRecord;
    m_rank = other.m_rank;
    m_score = other.m_score;
    std::copy(std::begin(other.m_utoken), std::end(other.m_utoken), std::begin(m_utoken));
    m_pkLostCount = other.m_pkLostCount;
    m_pkDrawCount = other.m_pkDrawCount;
    m_pkWinCount = other.m_pkWinCount;
    m_curRole = other.m_curRole;
    m_curRoleLevel = other.m_curRoleLevel;
    m_curPet = other.m_curPet;
    m_curAirship = other.m_curAirship;
    return *this;
}

void UserAthleticsInfo::setId(const std::string& name) {
    ans::AnsCString::copyTruncated(m_id, sizeof m_id, name);
}

void UserAthleticsInfo::setUtoken(const std::string& token) {
    ans::AnsCString::copyTruncated(m_utoken, sizeof m_utoken, token);
}

Login::Login()
    : m_lotteryPrizes(kLotteryPrizes.begin(), kLotteryPrizes.end()),
      m_exchangeItems(kExchangeItems.begin(), kExchangeItems.end()) {}
