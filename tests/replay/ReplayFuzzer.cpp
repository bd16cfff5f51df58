// The replay reader under random input. Each input is what follows the file's header, put
// behind a header of this build so that the mutations reach the runs (a wrong build is
// refused before anything else is read). A file the reader accepts must hold what it
// promises: every touch on the screen, every input, reply, hand-in and checksum within its
// run, every reply of a known kind and bounded size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string build = replay::buildIdentity();
    std::string bytes = "SKYR";
    bytes += char(replay::kFormatVersion);
    bytes += char(build.size());
    bytes += build;
    bytes.append(reinterpret_cast<const char*>(data), size);
    replay::File file;
    std::string error;
    if (!replay::decode(bytes, file, error)) {
        if (error.empty() || !file.runs.empty())
            std::abort();
        return 0;
    }
    for (const replay::Run& run : file.runs) {
        uint32_t last = 0;
        for (const replay::Input& in : run.inputs) {
            if (in.step < last || in.step > run.end.steps)
                std::abort();
            if (in.isTouch() && !(in.x >= 0 && in.x <= replay::kScreenWidth && in.y >= 0 &&
                                  in.y <= replay::kScreenHeight))
                std::abort();
            last = in.step;
        }
        for (const replay::Checksum& c : run.checksums)
            if (c.step > run.end.steps)
                std::abort();
        last = 0;
        for (const replay::Reply& r : run.replies) {
            if (r.step < last || r.step > run.end.steps || r.kind >= replay::kReplyKinds ||
                r.body.size() > replay::kMaxReplyBytes)
                std::abort();
            last = r.step;
        }
        last = 0;
        for (const replay::HandIn& h : run.handIns) {
            if (h.step < last || h.step > run.end.steps)
                std::abort();
            last = h.step;
        }
        for (uint8_t kind : run.start.pending)
            if (kind >= replay::kReplyKinds)
                std::abort();
    }
    // What was read writes out as a file that reads back the same.
    const std::string again = replay::encode(file);
    replay::File back;
    if (!replay::decode(again, back, error) || replay::encode(back) != again)
        std::abort();
    return 0;
}
