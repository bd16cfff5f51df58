#include "GameServer.h"

#include "Admin.h"
#include "Endpoints.h"
#include "Log.h"
#include "Schema.h"
#include "Token.h"

namespace skyserver {

namespace {

constexpr std::string_view kGamePrefix = "/v1/user/";
constexpr std::string_view kAdminPrefix = "/admin/";
constexpr size_t kMaxTokenBytes = 34;

HttpReply status(int code) {
    Json::Value r(Json::objectValue);
    r["ret"] = -1;
    return {code, writeJson(r)};
}

HttpReply ok(const Json::Value& v) {
    return {200, writeJson(v)};
}

}  // namespace

std::unique_ptr<GameServer> GameServer::open(const std::string& dbPath, ServerOptions options,
                                             std::string* error) {
    auto db = Database::open(dbPath, error);
    if (!db)
        return nullptr;
    std::unique_ptr<GameServer> server(new GameServer(std::move(db), options));
    try {
        Schema::migrate(*server->m_db, server->m_clock.now());
    } catch (const DbError& e) {
        if (error)
            *error = e.what();
        return nullptr;
    }
    return server;
}

GameServer::GameServer(std::unique_ptr<Database> db, ServerOptions options)
    : m_db(std::move(db)), m_options(options), m_random(options.seed) {}

bool GameServer::isLoopback(const std::string& address) {
    std::string_view a = address;
    if (a == "::1")
        return true;
    constexpr std::string_view kMapped = "::ffff:";
    if (a.substr(0, kMapped.size()) == kMapped)
        a.remove_prefix(kMapped.size());
    return a.substr(0, 4) == "127.";
}

HttpReply GameServer::handle(const HttpRequest& request) {
    if (request.target.size() > kMaxTargetBytes || request.body.size() > kMaxBodyBytes) {
        return status(413);
    }
    const size_t q = request.target.find('?');
    const std::string_view path = std::string_view(request.target).substr(0, q);
    const std::string_view query = q == std::string::npos
                                       ? std::string_view()
                                       : std::string_view(request.target).substr(q + 1);
    if (path.substr(0, kAdminPrefix.size()) == kAdminPrefix) {
        return handleAdmin(request, path.substr(kAdminPrefix.size()), query);
    }
    // Match on the suffix so that a base URL with a longer path still works.
    const size_t at = path.rfind(kGamePrefix);
    if (at == std::string_view::npos)
        return status(404);
    const std::string_view name = path.substr(at + kGamePrefix.size());
    return handleGame(request, name, query);
}

HttpReply GameServer::handleGame(const HttpRequest& request, std::string_view name,
                                 std::string_view query) {
    const Endpoint* endpoint = findEndpoint(name);
    if (!endpoint)
        return status(404);
    if (request.method != "GET")
        return status(405);
    if (!request.body.empty())
        return status(400);
    int64_t uid = 0;
    int ret = 0;
    HttpReply reply;
    try {
        const QueryString params = QueryString::parse(query);
        std::lock_guard lock(m_mutex);
        Transaction tx(*m_db);
        Session s{*m_db, PlayerStore(*m_db), m_random, m_clock.now(), request.peer, {}, {}};
        if (endpoint->needsToken) {
            const std::string* token = params.find("utoken");
            if (!token || token->empty() || token->size() > kMaxTokenBytes)
                return status(401);
            const auto found = s.players.uidByTokenHash(Token::hash(*token));
            if (!found)
                return status(401);
            s.token = *token;
            s.player = *s.players.load(*found);
        }
        const Json::Value body = endpoint->handler(s, params);
        if (s.player.uid != 0)
            s.players.save(s.player);
        tx.commit();
        uid = s.player.uid;
        ret = body["ret"].asInt();
        reply = ok(body);
    } catch (const BadRequest& e) {
        reply = status(400);
    } catch (const std::exception& e) {
        Log::error(std::string(name) + ": " + e.what());
        reply = status(500);
    }
    if (m_options.verbose) {
        Log::info(std::string(name) + " uid=" + std::to_string(uid) +
                  " status=" + std::to_string(reply.status) + " ret=" + std::to_string(ret));
    }
    return reply;
}

HttpReply GameServer::handleAdmin(const HttpRequest& request, std::string_view path,
                                  std::string_view query) {
    // Off unless asked for, and then only for this machine.
    if (!m_options.adminLoopback)
        return status(404);
    if (!isLoopback(request.peer))
        return status(403);
    if (path != "credit_payment" && path != "advance_clock")
        return status(404);
    if (request.method != "POST")
        return status(405);
    try {
        QueryString params = QueryString::parse(query);
        params.merge(QueryString::parse(request.body));
        Json::Value r(Json::objectValue);
        if (path == "advance_clock") {
            const int64_t seconds = params.integer("seconds", 0, 100LL * 365 * 86400);
            m_clock.advance(seconds);
            r["ret"] = 0;
            r["now"] = Json::Value(static_cast<Json::Int64>(m_clock.now()));
            Log::info("admin: clock advanced by " + std::to_string(seconds) + " s");
            return ok(r);
        }
        const int tier = static_cast<int>(params.integer("tier", 0, 5));
        std::lock_guard lock(m_mutex);
        Admin admin(*m_db);
        std::optional<int64_t> uid;
        if (params.has("uid")) {
            uid = params.integer("uid", 1, INT32_MAX);
        } else {
            uid = admin.uidOfDevice(params.text("mac"));
        }
        const auto gems = uid ? admin.creditPayment(*uid, tier, m_clock.now()) : std::nullopt;
        if (!gems)
            return status(404);
        r["ret"] = 0;
        r["uid"] = jsonInt(*uid);
        r["credited"] = jsonInt(*gems);
        Log::info("admin: payment of tier " + std::to_string(tier) + " credited to uid " +
                  std::to_string(*uid));
        return ok(r);
    } catch (const BadRequest&) {
        return status(400);
    } catch (const std::exception& e) {
        Log::error(std::string("admin: ") + e.what());
        return status(500);
    }
}

}  // namespace skyserver
