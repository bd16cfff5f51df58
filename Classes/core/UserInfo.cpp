/*
 * Copies server strings into fixed char arrays, passing each array's size as the limit.
 */
#include "core/UserInfo.h"

#include "ans/AnsString.h"

void UserInfo::setId(const std::string& name) {
    ans::AnsCString::copyTruncated(m_id, sizeof m_id, name);
}

void UserInfo::setUtoken(const std::string& token) {
    ans::AnsCString::copyTruncated(m_utoken, sizeof m_utoken, token);
}
