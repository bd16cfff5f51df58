/*
 * Makes, checks and stores a random id of 32 lower-case hex digits. loadOrCreate() returns a
 * well-formed stored id and otherwise falls back on generate(), so the caller gets an id even when
 * the file can be neither read nor written.
 */
#include "host/DeviceId.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "kite/Log.h"

std::string DeviceId::generate() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Each 32-bit word gives eight digits, lowest four bits first: 0x1234abcd becomes
        // "dcba4321".
        uint32_t word = device();
        for (int n = 0; n < 8; ++n) {
            id += kHex[word & 0xF];
            word >>= 4;
        }
    }
    return id;
}

bool DeviceId::isWellFormed(const std::string& id) {
    if (id.size() != 32)
        return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string DeviceId::loadOrCreate(const std::string& writableDir) {
    std::string path = writableDir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kFileName;

    if (access(path.c_str(), F_OK) == 0) {
        std::ifstream in(path);
        std::string id;
        if (!in || !std::getline(in, id)) {
            KITE_ERROR("device id: cannot read %s (%s); using a new id for this session",
                       path.c_str(), std::strerror(errno));
            return generate();
        }
        if (isWellFormed(id))
            return id;
        KITE_ERROR("device id: %s is damaged; writing a new id", path.c_str());
    }

    // The id goes to a temporary file that is then renamed over the real one, so a write cut short
    // leaves no half-written id under the real name.
    const std::string id = generate();
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string line = id + "\n";
    bool written = fd >= 0 && write(fd, line.data(), line.size()) == ssize_t(line.size());
    // close() stands first in the test so that it runs even after a short write.
    if (fd >= 0)
        written = (close(fd) == 0) && written;
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        KITE_ERROR("device id: cannot store %s (%s); the id lasts for this session only",
                   path.c_str(), std::strerror(errno));
        unlink(temp.c_str());
    }
    return id;
}
