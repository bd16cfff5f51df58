#pragma once
// The server client's reply handlers by number, as a replay names them: a recorder turns the
// handler a reply was handed to into its number, a playback hands the recorded body to the
// same handler of the registry's client through the HTTP queue's own delivery.
#include "net/HttpTask.h"

namespace replay {

struct ReplyRoute {
    const char* endpoint;  ///< the request's endpoint text, handed back to the handler
    net::SEL_HttpResponse handler;
};

/// The number of the reply the registry's server client takes with `handler`, or -1 when the
/// reply goes elsewhere (another target, or a handler no replay knows).
int replyKind(const kite::Ref* target, net::SEL_HttpResponse handler);
/// The route of a number below kReplyKinds.
const ReplyRoute& replyRoute(int kind);
/// The registry's server client, the target of every route.
kite::Ref* replyTarget();

}  // namespace replay
