/*
 * Wraps one settled run in a single-run replay file stamped with the build identity and queues its
 * encoded bytes.
 */
#include "server/ReplayUpload.h"

#include "core/EntityMgr.h"
#include "server/Login.h"

namespace replayupload {

void send(const replay::Run& run) {
    EntityMgr* reg = EntityMgr::instance();
    // The run must have started online and the game must still be online now.
    if (!run.start.online || run.start.fightId <= 0 || !reg->getIsOnline())
        return;
    replay::File file;
    file.build = replay::buildIdentity();
    file.runs.push_back(run);
    reg->LoginHwnd().sendReplayRequest(reg->getUserInfo().m_utoken, run.start.fightId,
                                       replay::encode(file));
}

}  // namespace replayupload
