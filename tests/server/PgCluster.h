#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb in a temporary folder, the server on a
// free port of 127.0.0.1 (and a socket in that folder), stopped and removed when the test
// program ends. As root the cluster runs as the unprivileged user `nobody`, since initdb
// refuses root.

#include <filesystem>
#include <string>

#include "ServerHarness.h"

namespace skyserver::test {

class PgCluster {
public:
    /// The folder of initdb and pg_ctl, empty when PostgreSQL is not installed.
    static std::string binaries();
    /// The one cluster of this test program, started on first use; throws when it cannot start.
    static PgCluster& shared();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    /// A new empty database of this cluster; its connection URL.
    std::string newDatabase();
    int port() const { return m_port; }

private:
    PgCluster();
    std::string url(const std::string& database) const;
    TempDir m_dir;  // removed after the cluster stops (members go in reverse order)
    std::filesystem::path m_root;
    std::string m_bin;
    int m_port = 0;
    int m_databases = 0;
};

}  // namespace skyserver::test
