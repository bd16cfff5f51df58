#pragma once
// The player's server record. Plain values only, so a copy is member by member.
#include <string>

#include "kite/Ref.h"

class UserInfo : public kite::Ref {
public:
    UserInfo() = default;

    /// Stores the server's "id" (the player's name), cut to 31 bytes on a character boundary.
    void setId(const std::string& name);
    /// Stores the server's "utoken", cut to 34 bytes on a character boundary.
    void setUtoken(const std::string& token);

    int m_uid = 0;
    char m_id[32] = {};
    int m_ugold = 0;
    char m_utoken[35] = {};
    int m_isNotice = 0;
    int m_isSystemInfo = 0;
};
