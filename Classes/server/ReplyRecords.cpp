/*
 * Copies arena records field by field and fills their fixed-size text buffers by truncating
 * copies.
 */
#include "server/ReplyRecords.h"

#include <algorithm>
#include <iterator>

#include "ans/AnsString.h"

// Only the base is copied here; the members go through the assignment below, so a new field is
// added in one place.
UserAthleticsInfo::UserAthleticsInfo(const UserAthleticsInfo& other) : kite::Ref(other) {
    *this = other;
}

// The base part is not assigned. A field left out of this list would silently keep its old value
// in the target.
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
