/*
 * Runs one private PostgreSQL server per process and hands out a newly created database on each
 * request. The constructor finds the binaries, prepares the folder, runs initdb and then starts
 * the server, in that order. The one shared instance keeps the port and the database counter from
 * which connection URLs are built.
 */
#include "PgCluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "PgDatabase.h"
#include "ServerHarness.h"

namespace skyserver::test {

namespace {

/// Runs a command line of the tests' own making, as `nobody` when we are root.
void run(const std::string& command) {
    // Setup, start and stop all pass through here, so they act as the same user, which must also
    // own the data folder.
    const std::string line = ::geteuid() == 0 ? "runuser -u nobody -- " + command : command;
    if (std::system((line + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

}  // namespace

std::string PgCluster::binaries() {
    const std::filesystem::path base = "/usr/lib/postgresql";
    std::error_code ec;
    // With `ec` passed, a missing base folder gives an empty range instead of an exception, so the
    // result is an empty string.
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        if (std::filesystem::exists(entry.path() / "bin" / "initdb"))
            return (entry.path() / "bin").string();
    }
    return {};
}

PgCluster& PgCluster::shared() {
    static PgCluster cluster;
    return cluster;
}

PgCluster::PgCluster() : m_bin(binaries()) {
    if (m_bin.empty())
        throw std::runtime_error("PostgreSQL is not installed");
    m_root = m_dir.path();
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(m_root.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            throw std::runtime_error("cannot hand the cluster folder to nobody");
    }
    m_port = freePort();
    const std::string data = (m_root / "data").string();
    // No durability needed for a cluster that lives as long as one test program.
    run(m_bin + "/initdb -D " + data + " -A trust -U sky --no-sync -E UTF8 --locale=C.UTF-8");
    // `-w` waits until the server is ready, so newDatabase() can connect as soon as the
    // constructor returns.
    run(m_bin + "/pg_ctl -D " + data + " -w -l " + (m_root / "log").string() + " -o \"-p " +
        std::to_string(m_port) + " -k " + m_root.string() +
        " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
        " -c full_page_writes=off -c max_connections=200\" start");
}

PgCluster::~PgCluster() {
    // A destructor must not let an exception out, even when the stop command fails.
    try {
        run(m_bin + "/pg_ctl -D " + (m_root / "data").string() + " -m immediate -w stop");
    } catch (const std::exception&) {
        // The folder goes anyway.
    }
}

std::string PgCluster::url(const std::string& database) const {
    return "postgresql://sky@127.0.0.1:" + std::to_string(m_port) + "/" + database;
}

std::string PgCluster::newDatabase() {
    std::string error;
    auto admin = PgDatabase::open(url("postgres"), &error);
    if (!admin)
        throw std::runtime_error(error);
    // The counter rises before use: sky1, sky2 and so on.
    const std::string name = "sky" + std::to_string(++m_databases);
    admin->exec(("CREATE DATABASE " + name).c_str());
    return url(name);
}

}  // namespace skyserver::test
