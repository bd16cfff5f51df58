/*
 * Keeps the operator's login as one text line with a salted PBKDF2 hash and checks HTTP Basic
 * credentials against it. write builds the line through line and stores it in a file; load reads
 * it back, refusing a file open to other users or a line of the wrong form. accepts then repeats
 * the derivation with the stored salt and iteration count and compares the results. The password
 * itself is not stored, so changing how the hash is derived makes existing files useless unless
 * the scheme name changes too.
 */
#include "ConsolePassword.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <array>
#include <cerrno>

#include <cstring>
#include <fstream>
#include <vector>

#include "QueryString.h"

namespace skyserver {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
// Used for new lines only; load takes a salt of any length but zero. The hash length, in contrast,
// must match exactly.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up could be negative as a char and index before the
        // table. 0xAF gives 10 and 15, so "af".
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// The inverse of hex, and as strict: an odd length, a capital letter or any other character is
// refused. Empty text gives an empty string, not a failure, which is why load checks the salt for
// that.
std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (const char c : text.substr(i, 2)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        out += static_cast<char>(value);
    }
    return out;
}

// Collects 6 bits per character and emits a byte whenever 8 are there. "QWI=" has the values 16,
// 22 and 8: the second character completes 0x41 with 4 bits over, the third completes 0x62 with 2
// over, and the result is "Ab". Bits left at the end are dropped, and missing padding is accepted.
std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return std::nullopt;  // nothing after the padding
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        if (v < 0)
            return std::nullopt;
        // Old bits are not cleared: they shift out of the unsigned value at the top, and the mask
        // below picks just the 8 wanted.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    if (padding > 2)
        return std::nullopt;
    return out;
}

// The same password, salt and iteration count give the same 32 bytes, which is what lets accepts
// compare against the stored hash. The iteration count sets the cost of each login attempt.
std::string derive(std::string_view password, std::string_view salt, int iterations) {
    std::array<unsigned char, kHashBytes> out{};
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), iterations, EVP_sha256(),
                      static_cast<int>(out.size()), out.data());
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

}  // namespace

std::optional<ConsolePassword> ConsolePassword::load(const std::string& path, std::string* error) {
    // Lets each failure below be a single return; the reason is written only if the caller passed
    // a place for it.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = path + ": " + why;
        return std::nullopt;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return fail(std::strerror(errno));
    // Any permission bit for group or others refuses the file, even read alone, since the hash
    // would let others try passwords offline.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // The mask leaves at most four octal digits, so digits and terminator fit in the 8 bytes.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return fail(std::string("other users can read or change it (mode ") + mode +
                    "); make it the owner's alone: chmod 600 " + path);
    }
    std::ifstream in(path);
    std::string text;
    // Only the first line is read; anything after it is ignored.
    if (!in || !std::getline(in, text))
        return fail("cannot be read");
    // USER:SCHEME:ITERATIONS:SALT:HASH, the user name being the only free text.
    std::vector<std::string> fields;
    // Empty fields are kept, so "a::b" gives three, the middle one empty. Dropping them would move
    // later fields into the wrong place and hide a damaged line.
    for (size_t at = 0;;) {
        const size_t colon = text.find(':', at);
        fields.push_back(text.substr(at, colon == std::string::npos ? colon : colon - at));
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    ConsolePassword p;
    // The count is tested before each access, because a damaged line may have fewer than five
    // fields. The upper bound on iterations keeps the later cast to int in range.
    const auto iterations =
        fields.size() == 5 ? parseDecimal(fields[2], 1, 100'000'000) : std::nullopt;
    const auto salt = fields.size() == 5 ? unhex(fields[3]) : std::nullopt;
    const auto hash = fields.size() == 5 ? unhex(fields[4]) : std::nullopt;
    // All parts are checked before any is stored. The exact hash length matters beyond this point:
    // accepts compares kHashBytes bytes without looking at the size again.
    if (fields.size() != 5 || fields[0].empty() || fields[1] != kScheme || !iterations || !salt ||
        salt->empty() || !hash || hash->size() != kHashBytes) {
        return fail(
            "not a console password line (write one with skyserver admin "
            "console-password --file FILE)");
    }
    p.m_user = fields[0];
    p.m_iterations = static_cast<int>(*iterations);
    p.m_salt = *salt;
    p.m_hash = *hash;
    return p;
}

// A fresh random salt makes each line different, even for the same user and password. If the salt
// cannot be filled completely the result is empty, which write reports as an error.
std::string ConsolePassword::line(const std::string& user, const std::string& password) {
    std::string salt(kSaltBytes, '\0');
    if (getrandom(salt.data(), salt.size(), 0) != static_cast<ssize_t>(salt.size()))
        return {};
    return user + ":" + std::string(kScheme) + ":" + std::to_string(kIterations) + ":" + hex(salt) +
           ":" + hex(derive(password, salt, kIterations)) + "\n";
}

std::string ConsolePassword::write(const std::string& path, const std::string& user,
                                   const std::string& password) {
    // A colon in the name would shift the fields load splits, and accepts would cut the name short
    // at it. The password may hold colons, since only its hash is written.
    if (user.empty() || user.find(':') != std::string::npos)
        return "the user name must be given and hold no ':'";
    if (password.empty())
        return "the password is empty";
    // Built before the file is opened: opening truncates it, so a failure to get a salt leaves an
    // existing password file untouched.
    const std::string text = line(user, password);
    if (text.empty())
        return "no random source for the salt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return path + ": " + std::strerror(errno);
    // A file that existed keeps its mode through O_CREAT; make it the owner's alone.
    const bool ok = ::fchmod(fd, 0600) == 0 &&
                    ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno and so hide why the writing failed.
    const int saved = errno;
    ::close(fd);
    return ok ? std::string() : path + ": " + std::strerror(saved);
}

// Takes the value of an Authorization header and returns false for any other scheme, bad base64 or
// a missing colon. These malformed cases return early, before the costly derivation.
bool ConsolePassword::accepts(std::string_view authorization) const {
    constexpr std::string_view kBasic = "Basic ";
    // The size test comes first, so the comparison stays within the text and at least one
    // character remains to decode. The scheme name is compared without regard to case, as HTTP
    // defines it.
    if (authorization.size() <= kBasic.size() ||
        strncasecmp(authorization.data(), kBasic.data(), kBasic.size()) != 0)
        return false;
    const auto decoded = base64Decode(authorization.substr(kBasic.size()));
    if (!decoded)
        return false;
    // The first colon ends the user name; later ones belong to the password, so "op:a:b" means
    // user "op" and password "a:b".
    const size_t colon = decoded->find(':');
    if (colon == std::string::npos)
        return false;
    const std::string_view user = std::string_view(*decoded).substr(0, colon);
    const std::string_view password = std::string_view(*decoded).substr(colon + 1);
    // The hash is worked out whoever is named, so the time taken tells nothing of the user.
    const std::string hash = derive(password, m_salt, m_iterations);
    // Equal lengths are required before the bytes are compared, or the comparison could read past
    // the shorter name. CRYPTO_memcmp takes the same time wherever the bytes differ.
    const bool sameUser =
        user.size() == m_user.size() && CRYPTO_memcmp(user.data(), m_user.data(), user.size()) == 0;
    // Worked out even if the name was wrong; folding it into the return expression would skip it
    // in that case.
    const bool samePassword = CRYPTO_memcmp(hash.data(), m_hash.data(), kHashBytes) == 0;
    return sameUser && samePassword;
}

}  // namespace skyserver
