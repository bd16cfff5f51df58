// GET /metrics on the console's own address: text that follows the exposition format's rules,
// read back by a small parser of its own, and counters that grow with the requests served.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "ConsoleServer.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

// Scrapes a ConsoleServer that runs on its own thread and is built on the game of a ServerHarness,
// so requests sent to the harness show up in the console's text. The fixture's scrape fetches the
// page and hands it to parseExposition, which checks the lines while turning them into Samples and
// fills the fixture's types map; value then finds one sample by its name and labels. The counter
// test scrapes before and after its requests and compares the two.
struct Sample {
    std::string name;
    std::map<std::string, std::string> labels;
    double value = 0;
};

/// Reads the text format: "# HELP"/"# TYPE" lines, one TYPE per family before its samples,
/// samples `name{label="value",...} number`, label values with \\, \" and \n escapes.
/// Fails the test on any line that breaks the rules.
std::vector<Sample> parseExposition(const std::string& text,
                                    std::map<std::string, std::string>& types) {
    // Metric names may contain colons, label names may not.
    static const std::regex metricName("[a-zA-Z_:][a-zA-Z0-9_:]*");
    static const std::regex labelName("[a-zA-Z_][a-zA-Z0-9_]*");
    std::vector<Sample> out;
    // Families that have had a sample, so that a TYPE line arriving too late is caught.
    std::set<std::string> seenSampleOf;
    std::istringstream in(text);
    std::string line;
    // getline returns a last line without its line break just the same, so this has to be checked
    // on the whole text.
    EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the text ends with a line break";
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] == '#') {
            std::istringstream words(line.substr(1));
            std::string kind, name, rest;
            words >> kind >> name;
            std::getline(words, rest);
            if (kind == "TYPE") {
                EXPECT_TRUE(std::regex_match(name, metricName)) << line;
                EXPECT_FALSE(types.count(name)) << "second TYPE for " << name;
                EXPECT_FALSE(seenSampleOf.count(name)) << "TYPE after samples of " << name;
                // rest still begins with the blank after the name: " counter" becomes "counter".
                const std::string type = rest.substr(rest.find_first_not_of(' '));
                EXPECT_TRUE(type == "counter" || type == "gauge" || type == "histogram" ||
                            type == "summary" || type == "untyped")
                    << line;
                types[name] = type;
            }
            continue;
        }
        Sample s;
        // i is the read position on the line. For a_total{code="200"} 3 it stops at 7, the brace;
        // the label is read from 8 to the '=' at 12, its value from 14 to the quote at 17, and i
        // ends on the blank at 19, with the number after it.
        size_t i = 0;
        while (i < line.size() && line[i] != '{' && line[i] != ' ')
            ++i;
        s.name = line.substr(0, i);
        EXPECT_TRUE(std::regex_match(s.name, metricName)) << line;
        if (i < line.size() && line[i] == '{') {
            ++i;
            while (i < line.size() && line[i] != '}') {
                const size_t eq = line.find('=', i);
                EXPECT_NE(eq, std::string::npos) << line;
                // EXPECT_NE records the failure but carries on, and with eq at npos the positions
                // computed below would be meaningless.
                if (eq == std::string::npos)
                    return out;
                const std::string label = line.substr(i, eq - i);
                EXPECT_TRUE(std::regex_match(label, labelName)) << line;
                EXPECT_EQ(line[eq + 1], '"') << line;
                std::string value;
                size_t j = eq + 2;
                // Inside the quotes a comma or a closing brace is plain text; only an unescaped
                // quote ends the value.
                for (; j < line.size() && line[j] != '"'; ++j) {
                    if (line[j] == '\\') {
                        // Stepping over the backslash keeps an escaped quote from ending the
                        // value. The pair \n becomes one line break, the other two escapes stand
                        // for their second character.
                        ++j;
                        EXPECT_TRUE(j < line.size() &&
                                    (line[j] == '\\' || line[j] == '"' || line[j] == 'n'))
                            << line;
                        value += line[j] == 'n' ? '\n' : line[j];
                    } else {
                        value += line[j];
                    }
                }
                EXPECT_LT(j, line.size()) << "unterminated label value: " << line;
                // Checked before the assignment, which would silently replace the first value.
                EXPECT_FALSE(s.labels.count(label)) << "label twice: " << line;
                s.labels[label] = value;
                i = j + 1;
                // A comma after the last label passes too, since the loop then meets the closing
                // brace.
                if (i < line.size() && line[i] == ',')
                    ++i;
            }
            EXPECT_LT(i, line.size()) << line;
            ++i;
        }
        EXPECT_TRUE(i < line.size() && line[i] == ' ') << line;
        const std::string number = line.substr(i + 1);
        if (number == "+Inf" || number == "-Inf" || number == "NaN") {
            s.value = number == "NaN" ? NAN : number == "+Inf" ? INFINITY : -INFINITY;
        } else {
            size_t used = 0;
            // stod stops at the first character it can't use: "12 x" gives 12 with used at 2,
            // against a length of 4. A timestamp after the value would fail here for the same
            // reason.
            s.value = std::stod(number, &used);
            EXPECT_EQ(used, number.size()) << "trailing text after the value: " << line;
        }
        // A histogram's samples carry the family's name with a suffix.
        std::string family = s.name;
        for (const char* suffix : {"_bucket", "_sum", "_count"}) {
            const std::string sfx = suffix;
            // Looking for the full name first leaves a metric alone that is itself declared with
            // such an ending. Otherwise x_seconds_bucket is looked up as x_seconds.
            if (!types.count(family) && family.size() > sfx.size() &&
                family.compare(family.size() - sfx.size(), sfx.size(), sfx) == 0) {
                family = family.substr(0, family.size() - sfx.size());
            }
        }
        EXPECT_TRUE(types.count(family)) << "sample without TYPE: " << line;
        seenSampleOf.insert(family);
        out.push_back(std::move(s));
    }
    return out;
}

class Metrics : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, which scrape asks for through console.port().
        // Binding comes before the thread starts, so the address is settled when run begins.
        ASSERT_TRUE(console.bind("127.0.0.1", 0));
        thread = std::thread([this] { console.run(); });
        std::atomic<bool> never{false};
        console.waitUntilReady(never);
    }
    void TearDown() override {
        // The thread is inside run, so stop has to come first or join would wait for it forever.
        console.stop();
        thread.join();
    }
    std::vector<Sample> scrape() {
        httplib::Client client("127.0.0.1", console.port());
        const auto res = client.Get("/metrics");
        EXPECT_TRUE(res);
        // The ASSERT macros return without a value and can't be used in a function that returns
        // one, hence the check by hand.
        if (!res)
            return {};
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
        // parseExposition reports a family already in the map as a second TYPE, so leftovers from
        // an earlier scrape would fail the next one.
        types.clear();
        return parseExposition(res->body, types);
    }
    // The labels must match as a whole, not in part: asking for the endpoint alone doesn't find a
    // sample that also has a code.
    static double value(const std::vector<Sample>& samples, const std::string& name,
                        const std::map<std::string, std::string>& labels = {}) {
        for (const Sample& s : samples) {
            if (s.name == name && s.labels == labels)
                return s.value;
        }
        return 0;  // a series not yet written counts as zero
    }

    ServerHarness server;
    // Declared after server because it is built from it; members are destroyed in reverse order,
    // so the console also goes first.
    ConsoleServer console{server.game(), server.dbPath().string()};
    std::thread thread;
    std::map<std::string, std::string> types;
};

TEST_F(Metrics, TextFollowsTheFormatAndHistogramsAreCumulative) {
    server.login("metrics-format");
    server.get("no_such_endpoint", {});
    const auto samples = scrape();
    EXPECT_EQ(types["skyserver_http_requests_total"], "counter");
    EXPECT_EQ(types["skyserver_http_request_duration_seconds"], "histogram");
    EXPECT_EQ(types["skyserver_db_transaction_duration_seconds"], "histogram");
    EXPECT_EQ(types["skyserver_open_connections"], "gauge");
    EXPECT_EQ(types["skyserver_players_created_total"], "counter");
    EXPECT_EQ(types["skyserver_settlements_refused_total"], "counter");
    // Every histogram series: buckets never shrink as `le` grows, +Inf equals _count.
    std::map<std::map<std::string, std::string>, std::vector<std::pair<double, double>>> buckets;
    for (const Sample& s : samples) {
        // 7 is the length of "_bucket".
        if (s.name.size() > 7 && s.name.compare(s.name.size() - 7, 7, "_bucket") == 0) {
            auto labels = s.labels;
            // Without le, the buckets of one series share a key and stay in the order of the text.
            // Adding the name keeps two histograms with the same other labels apart.
            labels.erase("le");
            labels["__name__"] = s.name;
            const std::string le = s.labels.at("le");
            buckets[labels].push_back({le == "+Inf" ? INFINITY : std::stod(le), s.value});
        }
    }
    ASSERT_FALSE(buckets.empty());
    for (auto& [labels, series] : buckets) {
        for (size_t i = 1; i < series.size(); ++i) {
            // The bounds must rise strictly, while the counts may stand still: a bucket that adds
            // nothing repeats the one before, as in 0, 2, 2.
            EXPECT_LT(series[i - 1].first, series[i].first);
            EXPECT_LE(series[i - 1].second, series[i].second);
        }
        ASSERT_TRUE(std::isinf(series.back().first));
        auto countLabels = labels;
        std::string name = countLabels["__name__"];
        countLabels.erase("__name__");
        // Turns x_bucket into x_count; that sample has the same labels apart from le.
        name = name.substr(0, name.size() - 7) + "_count";
        EXPECT_EQ(series.back().second, value(samples, name, countLabels));
    }
    // The unknown endpoint is counted under a fixed label, not under the name the request asked
    // for.
    EXPECT_EQ(
        value(samples, "skyserver_http_requests_total", {{"endpoint", "unknown"}, {"code", "404"}}),
        1);
}

TEST_F(Metrics, CountersGrowWithRequests) {
    const auto before = scrape();
    server.login("metrics-grow");
    const std::string token = server.login("metrics-grow");  // the same account: none created
    server.get("get_tili_info", {{"utoken", "not-a-token"}});
    // A run that ends at once claiming a fortune: refused as implausible.
    const Answer start =
        server.get("game_start",
                   {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
    const int fight = start.body["userInfo"]["fightID"].asInt();
    const Answer over = server.get("game_over", {{"fightID", std::to_string(fight)},
                                                 {"gold", "50000"},
                                                 {"item0_count", "0"},
                                                 {"item1_count", "0"},
                                                 {"item2_count", "0"},
                                                 {"maxRange", "50000"},
                                                 {"record", "50000"},
                                                 {"utoken", token}});
    // 27 is the refusal; a plausible run settled through the same endpoint answers 26.
    EXPECT_EQ(over.body["ret"].asInt(), 27);
    const auto after = scrape();

    // Differences leave out whatever was counted before the first scrape. A series that first
    // appears in between grows from 0.
    const auto grew = [&](const std::string& name, const std::map<std::string, std::string>& l) {
        return value(after, name, l) - value(before, name, l);
    };
    EXPECT_EQ(grew("skyserver_http_requests_total", {{"endpoint", "login"}, {"code", "200"}}), 2);
    EXPECT_EQ(
        grew("skyserver_http_requests_total", {{"endpoint", "get_tili_info"}, {"code", "401"}}), 1);
    EXPECT_EQ(grew("skyserver_http_request_duration_seconds_count",
                   {{"endpoint", "login"}, {"code", "200"}}),
              2);
    // The sum is measured time, so no exact figure can be expected, only that it grew.
    EXPECT_GT(grew("skyserver_http_request_duration_seconds_sum",
                   {{"endpoint", "login"}, {"code", "200"}}),
              0);
    EXPECT_EQ(grew("skyserver_players_created_total", {}), 1);
    EXPECT_EQ(grew("skyserver_settlements_refused_total", {{"endpoint", "game_over"}}), 1);
    // A lower bound for the five requests sent between the scrapes, so the test doesn't depend on
    // the exact number of transactions each one takes.
    EXPECT_GE(grew("skyserver_db_transaction_duration_seconds_count", {}), 4);
    // The harness's client keeps its connection open between requests.
    EXPECT_GE(value(after, "skyserver_open_connections"), 1);
}

TEST_F(Metrics, TheConsoleAnswersOnlyToLoopbackHostNames) {
    httplib::Client client("127.0.0.1", console.port());
    for (const auto& [host, status] :
         std::vector<std::pair<std::string, int>>{{"127.0.0.1:9100", 200},
                                                  {"localhost", 200},
                                                  {"[::1]:9100", 200},
                                                  {"evil.example:9100", 403},
                                                  {"127.0.0.1.evil.example", 403},
                                                  {"", 403}}) {
        const auto res = client.Get("/metrics", {{"Host", host}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status) << host;
    }
}

TEST_F(Metrics, TheGameAddressDoesNotServeThem) {
    // The harness's raw request goes to the game's own port, where the path is answered with 404
    // like an unknown endpoint.
    EXPECT_EQ(server.raw("GET", "/metrics").status, 404);
    EXPECT_FALSE(console.bind("0.0.0.0", 0)) << "the console binds to loopback only";
}

}  // namespace
}  // namespace skyserver::test
