/*
 * Takes an HTTP request to its JSON reply and runs the game handlers inside database transactions.
 * A game request becomes a Job: with a batching database it queues for the one database thread,
 * otherwise it runs on its own thread with a leased connection. Success is reported only after the
 * commit, and a replay goes to the verifier at that point too. Startup opens the connections and
 * migrates the schema before any thread starts; the destructor stops the verifier, then the
 * database thread, then the checkpointer.
 */
#include "GameServer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>

#include "Admin.h"
#include "Endpoints.h"
#include "Log.h"
#include "PgDatabase.h"
#include "Schema.h"
#include "SqliteDatabase.h"
#include "Token.h"

namespace skyserver {

namespace {

constexpr std::string_view kGamePrefix = "/v1/user/";
constexpr std::string_view kAdminPrefix = "/admin/";
constexpr std::string_view kReplayPath = "/v1/user/replay";
// What every replay file starts with: anything else is not one.
constexpr std::string_view kReplayMagic = "SKYR";
constexpr size_t kMaxTokenBytes = 34;

// The body carries ret = -1 whatever the HTTP code, so a client that reads just the JSON sees the
// failure too.
HttpReply status(int code) {
    Json::Value r(Json::objectValue);
    r["ret"] = -1;
    return {code, writeJson(r)};
}

HttpReply ok(const Json::Value& v) {
    return {200, writeJson(v)};
}

/// Why a request changes balances, for the ledger: its endpoint and the fight, mail, item or
/// opponent it names.
std::string ledgerReason(const Endpoint& endpoint, const QueryString& params) {
    // For example, game_over with fightID=7 gives "game_over fightID=7", and
    // get_system_info_reward with item_id=12 gives "get_system_info_reward mail=12".
    std::string reason(endpoint.name);
    for (const char* key : {"fightID", "item_id", "pk_player_uid"}) {
        const std::string* value = params.find(key);
        // A value that is no 32-bit number is left out of the reason; the request itself goes on.
        const auto number = value ? parseDecimal(*value, INT32_MIN, INT32_MAX) : std::nullopt;
        if (number) {
            // The number as the server writes it, so that a verdict finds the rows again.
            const bool mail = endpoint.name == "get_system_info_reward";
            reason += std::string(" ") + (mail ? "mail" : key) + "=" + std::to_string(*number);
        }
    }
    return reason;
}

}  // namespace

// One game request on its way through the database. It lives on the stack of the request's thread,
// which waits until the work is done; that keeps the peer reference and the body view valid for
// the database thread. A copy would keep a token pointer into the params of the first object, so
// jobs are passed by pointer.
struct GameServer::Job {
    const Endpoint* endpoint;
    QueryString params;
    const std::string* token;  // points into params
    std::string tokenHash;
    const std::string& peer;
    std::string_view requestBody;
    // Filled in by the database thread.
    int status = 500;
    Json::Value body;
    int64_t uid = 0;
    int64_t verifyFight = 0;  // the handler asks for this fight's verification
    // Guarded by m_queueMutex when jobs are queued. Once the waiting thread sees it set, the job
    // may cease to exist.
    bool done = false;
};

int defaultDbConnections() {
    // hardware_concurrency() may return 0 when the count is unknown, and the clamp makes that 2.
    // Eight cores give 8 connections, 64 give 16.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 2, 16);
}

std::unique_ptr<GameServer> GameServer::open(const std::string& dbPath, ServerOptions options,
                                             std::string* error) {
    // A URL means a shared database server with a pool of connections; anything else is a file,
    // opened with a single pooled connection.
    const bool shared = PgDatabase::isUrl(dbPath);
    std::vector<std::unique_ptr<Database>> connections;
    if (shared) {
        const int count =
            options.dbConnections > 0 ? options.dbConnections : defaultDbConnections();
        for (int i = 0; i < count; ++i) {
            auto db = PgDatabase::open(dbPath, error);
            if (!db)
                return nullptr;
            connections.push_back(std::move(db));
        }
    } else if (auto file = SqliteDatabase::open(dbPath, error)) {
        file->watchWal();
        connections.push_back(std::move(file));
    } else {
        return nullptr;
    }
    std::unique_ptr<GameServer> server(new GameServer(std::move(connections), options));
    // The rate is set before the first reading of the clock, which the migration below already
    // needs.
    server->m_clock.setRate(options.clockRate);
    try {
        // The lease is a temporary that ends with this statement, so the connection is back in the
        // pool before the threads below ask for it.
        Schema::migrate(server->m_store.acquire().db(), server->m_clock.local());
    } catch (const DbError& e) {
        if (error)
            *error = e.what();
        return nullptr;
    }
    if (!shared)
        server->startCheckpointer(dbPath);
    // The thread holds a raw pointer: ownership can move on to the caller, and the destructor
    // joins the thread before the object goes.
    if (server->m_batched)
        server->m_dbThread = std::thread([raw = server.get()] { raw->runDatabaseThread(); });
    if (!options.verifier.program.empty())
        server->startVerifiers();
    return server;
}

void GameServer::startVerifiers() {
    // Set before the pool exists and before the server is handed out, so no worker or handler sees
    // it change.
    m_options.verify.checking = true;
    // Both callbacks use this server, which is why the destructor ends the pool first.
    m_verifier = std::make_unique<VerifierPool>(
        m_options.verifier, [this](const auto& work) { withDatabase(work); },
        [this](Database& db, int64_t fightId) {
            verification::conclude(db, fightId, m_clock.now(db), m_options.verify);
        });
    // Replays a stopped server left unchecked, and verdicts it left unsaid.
    std::vector<int64_t> left;
    // The ids are collected first and submitted after the lease has ended, so a worker woken by
    // submit() need not wait for the connection used by this scan.
    withDatabase([&](Database& db) {
        auto st = db.prepare(
            "SELECT r.fight_id FROM replays r JOIN fights f ON f.id = r.fight_id"
            " WHERE r.outcome IS NULL OR f.verdict = 'pending' ORDER BY r.fight_id");
        while (st.step())
            left.push_back(st.integer(0));
    });
    for (const int64_t fight : left)
        m_verifier->submit(fight);
}

void GameServer::withDatabase(const std::function<void(Database&)>& work) {
    const StorePool::Lease db = m_store.acquire();
    // Tested after the lease, because the loss may be reported while this thread waits for a
    // connection.
    if (m_lost)
        throw DbError("the database is gone");
    work(db.db());
}

// Looks at the end of the path, as route() also accepts a longer base: /sky/v1/user/replay gets
// the larger body limit too.
bool GameServer::isReplayUpload(std::string_view path) {
    return path.size() >= kReplayPath.size() &&
           path.substr(path.size() - kReplayPath.size()) == kReplayPath;
}

// Blocks the request's thread without holding a connection between looks at the store. It ends
// when the replay has been run, when kVerdictWait is over, or when no replay is stored after
// kReplayGrace. The caller gets no result and carries on with the settlement in each case.
void GameServer::awaitVerdict(int64_t fightId) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + kVerdictWait;
    for (;;) {
        m_verifier->waitFor(fightId, deadline);
        bool ran = false, stored = false;
        // The stored row decides, and it is read afresh in each round because the upload may
        // arrive while this thread waits.
        withDatabase([&](Database& db) {
            const auto s = Replays::stored(db, fightId);
            stored = s.has_value();
            ran = s && s->ran;
        });
        const auto now = std::chrono::steady_clock::now();
        if (ran || now >= deadline || (!stored && now >= start + kReplayGrace))
            return;
        if (stored)
            m_verifier->submit(fightId);  // in the store but queued nowhere here
        // Keeps the loop from spinning when waitFor() returns early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void GameServer::startCheckpointer(const std::string& dbPath) {
    std::string error;
    // A connection outside the pool, so a checkpoint takes no lease away from requests. Failing to
    // open it does not stop the server.
    auto own = SqliteDatabase::open(dbPath, &error, true);
    if (!own) {
        Log::error("checkpoints stay on the request path: " + error);
        return;
    }
    m_checkpointer = std::thread([this, db = std::move(own)] {
        std::unique_lock lock(m_stopMutex);
        // wait_for() releases the mutex while it sleeps and holds it again for the checkpoint. A
        // stop signal ends the sleep at once instead of after the 200 ms.
        while (!m_stopSignal.wait_for(lock, std::chrono::milliseconds(200),
                                      [this] { return m_stopping; })) {
            if (db->hasMoved()) {
                reportLost();
                return;
            }
            try {
                // PASSIVE does not wait for readers or writers; what it cannot copy from the log
                // now is left for a later round, as is the work of a failed attempt.
                db->exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const DbError& e) {
                Log::error(std::string("checkpoint: ") + e.what());
            }
        }
    });
}

int64_t GameServer::advanceClock(int64_t seconds) {
    // The temporary lease lasts to the end of the full expression, so the connection stays held
    // during advance().
    return m_clock.advance(m_store.acquire().db(), seconds);
}

void GameServer::reportLost() {
    // Both the checkpointer and the database thread can get here. The atomic exchange lets the
    // first one through, so the callback runs at most once, and the flag stays set to turn later
    // requests away with 503.
    if (m_lost.exchange(true))
        return;
    Log::error("the database file was deleted or replaced while serving; stopping");
    if (m_onLost)
        m_onLost();
}

GameServer::~GameServer() {
    m_verifier.reset();  // its workers finish the verifier they run and leave
    {
        // Setting the flag under the mutex keeps the database thread from testing it and then
        // falling asleep past the notification. That thread still answers what is queued before it
        // leaves.
        std::lock_guard lock(m_queueMutex);
        m_queueStopping = true;
    }
    m_queueReady.notify_all();
    // Not joinable when the database does not batch or when open() failed before starting the
    // thread.
    if (m_dbThread.joinable())
        m_dbThread.join();
    {
        // The checkpointer holds this mutex while it works, so taking it waits for a running
        // checkpoint to finish.
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_checkpointer.joinable())
        m_checkpointer.join();
}

// Needs at least one connection. The batching flag is read from the first one before the vector
// moves into the store; members are initialised in the order of their declaration, so m_batched
// must stay declared ahead of m_store.
GameServer::GameServer(std::vector<std::unique_ptr<Database>> connections, ServerOptions options)
    : m_batched(connections.front()->batchesRequests()),
      m_store(std::move(connections)),
      m_options(options),
      m_random(options.seed) {}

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
    const auto started = std::chrono::steady_clock::now();
    // route() fills this in as it learns more, so a request refused early is still counted, with
    // the defaults for what was not reached.
    Trace trace;
    const HttpReply reply = route(request, trace);
    m_metrics.request(
        trace.what, reply.status,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (m_options.verbose) {
        Log::info(trace.what + " uid=" + std::to_string(trace.uid) +
                  " status=" + std::to_string(reply.status) + " ret=" + std::to_string(trace.ret));
    }
    return reply;
}

// The result refers into the request, which must outlive it; a Job keeps this reference.
const std::string& GameServer::peerOf(const HttpRequest& request) const {
    // Only a proxy on this machine is believed, and only an address is taken from it.
    if (!m_options.behindProxy || request.realIp.empty() || !isLoopback(request.peer))
        return request.peer;
    // Room for either address family. Just the success of inet_pton matters here, and the bytes
    // are dropped.
    unsigned char address[sizeof(in6_addr)];
    const char* ip = request.realIp.c_str();
    const bool valid =
        inet_pton(AF_INET, ip, address) == 1 || inet_pton(AF_INET6, ip, address) == 1;
    return valid ? request.realIp : request.peer;
}

HttpReply GameServer::route(const HttpRequest& request, Trace& trace) {
    const size_t q = request.target.find('?');
    const std::string_view path = std::string_view(request.target).substr(0, q);
    const size_t maxBody = isReplayUpload(path) ? Replays::kMaxBytes : kMaxBodyBytes;
    // Sizes are checked before anything is parsed. The body limit depends on the path, since a
    // replay upload may carry more than other requests.
    if (request.target.size() > kMaxTargetBytes || request.body.size() > maxBody) {
        return status(413);
    }
    const std::string_view query = q == std::string::npos
                                       ? std::string_view()
                                       : std::string_view(request.target).substr(q + 1);
    // Unlike the game prefix, this one must stand at the very start of the path.
    if (path.substr(0, kAdminPrefix.size()) == kAdminPrefix) {
        return handleAdmin(request, path.substr(kAdminPrefix.size()), query, trace);
    }
    // Match on the suffix so that a base URL with a longer path still works.
    const size_t at = path.rfind(kGamePrefix);
    if (at == std::string_view::npos)
        return status(404);
    // For /sky/v1/user/login the prefix is found at 4 and the name is login.
    const std::string_view name = path.substr(at + kGamePrefix.size());
    return handleGame(request, name, query, trace);
}

HttpReply GameServer::handleGame(const HttpRequest& request, std::string_view name,
                                 std::string_view query, Trace& trace) {
    const Endpoint* endpoint = findEndpoint(name);
    if (!endpoint)
        return status(404);
    trace.what = endpoint->name;
    if (request.method != (endpoint->takesBody ? "POST" : "GET"))
        return status(405);
    // A body shorter than the magic fails the comparison as well. A GET must come with no body at
    // all.
    if (endpoint->takesBody ? request.body.substr(0, kReplayMagic.size()) != kReplayMagic
                            : !request.body.empty())
        return status(400);
    // Starts at status 500, so a job counts as failed until runJob() has finished it. The token is
    // set after parsing because it points into the parsed params.
    Job job{endpoint, {}, nullptr, {}, peerOf(request), request.body, 500, {}, 0, 0, false};
    try {
        job.params = QueryString::parse(query);
    } catch (const BadRequest&) {
        return status(400);
    }
    if (endpoint->needsToken) {
        job.token = job.params.find("utoken");
        // The length is limited before hashing, and the hash is what the player is looked up by.
        if (!job.token || job.token->empty() || job.token->size() > kMaxTokenBytes)
            return status(401);
        job.tokenHash = Token::hash(*job.token);
    }
    // The wait for a verdict comes before the job is queued or a connection leased, so it holds up
    // neither the database thread nor the pool.
    const bool settlement = endpoint->name == "game_over" || endpoint->name == "jjc_pk_end";
    if (settlement && m_verifier && m_options.verify.verifyRuns) {
        const std::string* fight = job.params.find("fightID");
        // A missing or malformed id skips the wait, and the request goes on to its handler.
        if (const auto id = fight ? parseDecimal(*fight, 1, INT32_MAX) : std::nullopt)
            awaitVerdict(*id);
    }
    if (m_batched) {
        // The queue gets a pointer to this stack frame, so the function must not return before the
        // job is done. All waiting requests share m_jobsDone, and each looks at its own flag.
        std::unique_lock lock(m_queueMutex);
        m_queue.push_back(&job);
        m_queueReady.notify_one();
        m_jobsDone.wait(lock, [&] { return job.done; });
    } else {
        // A connection of its own for this request's transaction, on this thread.
        const StorePool::Lease db = m_store.acquire();
        Job* const one = &job;
        if (m_lost)
            job.status = 503;
        else
            runTransaction(db.db(), &one, 1);
    }
    // Writing the JSON text runs on this request's own thread, in parallel with the others.
    trace.uid = job.uid;
    if (job.status != 200)
        return status(job.status);
    // Committed: the verifier reads what this request stored.
    if (job.verifyFight != 0 && m_verifier)
        m_verifier->submit(job.verifyFight);
    trace.ret = job.body["ret"].asInt();
    return ok(job.body);
}

void GameServer::runDatabaseThread() {
    std::vector<Job*> batch;
    for (;;) {
        {
            // Takes everything that waits in one go. Requests arriving during the transaction form
            // the next batch, so under load more of them share one commit.
            std::unique_lock lock(m_queueMutex);
            m_queueReady.wait(lock, [this] { return m_queueStopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;  // stopping, and everything queued has been answered
            batch.assign(m_queue.begin(), m_queue.end());
            m_queue.clear();
        }
        {
            const StorePool::Lease db = m_store.acquire();
            // Asked before each batch, since a deleted file can still be written to through its
            // open handle and the data would vanish with it.
            if (m_lost || db->hasMoved()) {
                reportLost();
                for (Job* job : batch)
                    job->status = 503;
            } else {
                runTransaction(db.db(), batch.data(), batch.size());
                db->betweenBatches();
            }
        }
        {
            // Set after the transaction has ended, so a woken thread finds status and body
            // complete. Once the mutex is released a job may be gone, and the old pointers in
            // batch are not followed again.
            std::lock_guard lock(m_queueMutex);
            for (Job* job : batch)
                job->done = true;
        }
        m_jobsDone.notify_all();
    }
}

void GameServer::runTransaction(Database& db, Job* const* jobs, size_t count) {
    const auto started = std::chrono::steady_clock::now();
    try {
        Transaction tx(db);
        // A transaction of one request needs no savepoint: a failure rolls all of it back.
        const bool savepoints = m_batched;
        bool keep = false;
        for (size_t i = 0; i < count; ++i) {
            Job* job = jobs[i];
            // A savepoint per request undoes a failed one without touching its neighbours: if the
            // second of three jobs fails, the first and third are still committed.
            if (savepoints)
                db.prepare("SAVEPOINT request").run();
            try {
                runJob(db, *job);
            } catch (const BadRequest&) {
                job->status = 400;
            } catch (const Unauthorized&) {
                job->status = 401;
            } catch (const std::exception& e) {
                Log::error(std::string(job->endpoint->name) + ": " + e.what());
                job->status = 500;
            }
            // Counts just without savepoints, where the batch holds a single job.
            keep = keep || job->status == 200;
            // ROLLBACK TO undoes the work but leaves the savepoint in place, so the RELEASE below
            // is needed after a failure too.
            if (savepoints && job->status != 200)
                db.prepare("ROLLBACK TO request").run();
            if (savepoints)
                db.prepare("RELEASE request").run();
        }
        if (!savepoints && !keep)
            return;  // the transaction rolls back: nothing of it is kept or acknowledged
        tx.commit();
        m_metrics.transaction(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    } catch (const std::exception& e) {
        // Nothing of this batch was kept, so nothing of it may be acknowledged.
        Log::error(std::string("commit failed: ") + e.what());
        for (size_t i = 0; i < count; ++i)
            jobs[i]->status = 500;
    }
}

void GameServer::runJob(Database& db, Job& job) {
    // The shared clock is read first in the transaction, with the token's player when the
    // request has one.
    PlayerStore players(db);
    int64_t offset = 0;
    // One lookup gives both the player's uid and the clock offset, so a request with a token needs
    // no second query.
    const auto found = job.token ? players.uidByTokenHash(job.tokenHash, &offset) : std::nullopt;
    if (job.token && !found) {
        job.status = 401;
        return;
    }
    if (!job.token)
        offset = Clock::offset(db);
    // The time is the local clock plus the shared offset. It is read once, so the whole request
    // works with the same now.
    Session s{db,
              players,
              m_random,
              m_clock.local() + offset,
              job.peer,
              m_options.newAccountsPerHour,
              {},
              {},
              &m_metrics,
              job.requestBody,
              &m_options.verify,
              0};
    // Set before the handler runs, so the balance changes it causes are recorded under this
    // request.
    s.players.setReason(s.now, ledgerReason(*job.endpoint, job.params));
    if (found) {
        s.token = *job.token;
        s.player = *s.players.load(*found);
    }
    // The copy shows afterwards whether the handler changed the player. Its uid is 0 when the
    // request came without a token, as login does.
    const Player before = s.player;
    job.body = job.endpoint->handler(s, job.params);
    // An unchanged player costs no write. save() gets the earlier state to compare with, or
    // nullptr when the request began without a player.
    if (s.player.uid != 0 && !(s.player == before))
        s.players.save(s.player, before.uid != 0 ? &before : nullptr);
    job.uid = s.player.uid;
    job.verifyFight = s.verifyFight;
    // Set last, so that an exception on the way cannot leave a success behind.
    job.status = 200;
}

HttpReply GameServer::handleAdmin(const HttpRequest& request, std::string_view path,
                                  std::string_view query, Trace& trace) {
    // Off unless asked for, and then only for this machine.
    if (!m_options.adminLoopback)
        return status(404);
    // Behind a local proxy the connection itself always comes from this machine, so the address
    // the proxy passes on is judged instead.
    if (!isLoopback(peerOf(request)))
        return status(403);
    if (path != "credit_payment" && path != "advance_clock")
        return status(404);
    trace.what = path == "credit_payment" ? "admin/credit_payment" : "admin/advance_clock";
    if (request.method != "POST")
        return status(405);
    try {
        QueryString params = QueryString::parse(query);
        params.merge(QueryString::parse(request.body));
        Json::Value r(Json::objectValue);
        // Values are read before the lease, so a bad one gives 400 without touching the database.
        // The limit is 3,153,600,000 seconds, beyond 32 bits, hence the LL.
        const int64_t seconds =
            path == "advance_clock" ? params.integer("seconds", 0, 100LL * 365 * 86400) : 0;
        const int tier =
            path == "advance_clock" ? 0 : static_cast<int>(params.integer("tier", 0, 5));
        const StorePool::Lease db = m_store.acquire();
        if (m_lost)
            return status(503);
        if (path == "advance_clock") {
            r["ret"] = trace.ret = 0;
            r["now"] = Json::Value(static_cast<Json::Int64>(m_clock.advance(db.db(), seconds)));
            Log::info("admin: clock advanced by " + std::to_string(seconds) + " s");
            return ok(r);
        }
        Admin admin(db.db());
        std::optional<int64_t> uid;
        // A given uid wins; the device is looked up only without one.
        if (params.has("uid")) {
            uid = params.integer("uid", 1, INT32_MAX);
        } else {
            uid = admin.uidOfDevice(params.text("mac"));
        }
        // An unknown device and a refused credit both end as 404 below.
        const auto gems =
            uid ? admin.creditPayment(*uid, tier, m_clock.now(db.db())) : std::nullopt;
        if (!gems)
            return status(404);
        r["ret"] = trace.ret = 0;
        trace.uid = *uid;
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
