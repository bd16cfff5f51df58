#pragma once
// The desktop's stand-in for a phone's device id: 128 random bits as 32 hex digits, made once
// and kept (mode 0600) in the writable directory so every start logs in as the same device.
#include <string>

class DeviceId {
public:
    static constexpr const char* kFileName = "device-id";
    /// The stored id, or a new one (stored when the file is absent or damaged). A file that
    /// exists but cannot be read is left alone and the id lasts for this session only.
    static std::string loadOrCreate(const std::string& writableDir);
    static std::string generate();
    static bool isWellFormed(const std::string& id);
};
