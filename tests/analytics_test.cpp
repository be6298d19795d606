// The local analytics provider: one JSON object a line for each call, appended whole, and a
// file that cannot be written costs one log line and nothing else.
#include "base/log.h"
#include "providers/analytics.h"
#include "providers/device.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hd {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// 1970-01-01 00:00:01.5, local.
uint64_t fixedClock() {
    // Multiplying by 15 before dividing by 10 keeps the half second in integer arithmetic; 15 / 10
    // taken first would truncate to 1 and the lines would end in .000 instead of .500.
    return kUnixEpochTicks + 15 * kTicksPerSecond / 10;
}

// Gives each test its own directory, so providers append to a file no other test has touched.
// SetUp only names events.jsonl and does not create it: a test either seeds it first or leaves
// that to the provider.
struct Analytics : ::testing::Test {
    fs::path dir;
    fs::path file;

    void SetUp() override {
        // mkdtemp overwrites the X's in place and returns the same buffer, so the template has to
        // be a writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/huedrop-analytics-XXXXXX";
        dir = mkdtemp(tmpl);
        file = dir / "events.jsonl";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The clock is replaced before the provider is handed out, so every line a test causes carries
    // the fixed time. The path is a parameter because the failure test passes places that cannot
    // be written.
    std::unique_ptr<LocalAnalytics> provider(const fs::path& path) {
        auto a = std::make_unique<LocalAnalytics>(path.string());
        a->setClock(fixedClock);
        return a;
    }
    // Reads the file afresh from its start on each call. getline strips the newline and also
    // returns a last piece that has none, so a line cut short counts as a line here.
    std::vector<std::string> lines() const {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
};

struct LineCase {
    const char* name;
    std::function<void(LocalAnalytics&)> call;
    const char* kind;
    // ordered_json keeps keys as inserted and compares them in that order, so a line with the
    // right fields in another order fails.
    Json expected; // the whole line, its keys in order
};

// The calls run in this order on one provider, and entry i is matched with line i. A new entry
// also changes the totals by kind that the test expects, now three progressions and two resources.
const LineCase kLines[] = {
    {"UserId", [](LocalAnalytics& a) { a.setCustomUserId("player \"7\"\n"); }, "userId",
     Json{{"time", "1970-01-01T00:00:01.500"}, {"kind", "userId"}, {"id", "player \"7\"\n"}}},
    {"Initialize", [](LocalAnalytics& a) { a.initialize(); }, "initialize",
     Json{{"time", "1970-01-01T00:00:01.500"}, {"kind", "initialize"}}},
    {"ProgressionStart",
     [](LocalAnalytics& a) { a.progression(ProgressionStatus::Start, "run", 0); }, "progression",
     Json{{"time", "1970-01-01T00:00:01.500"},
          {"kind", "progression"},
          {"status", "start"},
          {"name", "run"},
          {"score", 0}}},
    {"ProgressionFail",
     [](LocalAnalytics& a) { a.progression(ProgressionStatus::Fail, "Zone \u00e9t\u00e9", -3); },
     "progression",
     Json{{"time", "1970-01-01T00:00:01.500"},
          {"kind", "progression"},
          {"status", "fail"},
          {"name", "Zone \u00e9t\u00e9"},
          {"score", -3}}},
    {"ProgressionComplete",
     [](LocalAnalytics& a) { a.progression(ProgressionStatus::Complete, "run", 1234567); },
     "progression",
     Json{{"time", "1970-01-01T00:00:01.500"},
          {"kind", "progression"},
          {"status", "complete"},
          {"name", "run"},
          {"score", 1234567}}},
    {"ResourceSource",
     [](LocalAnalytics& a) { a.resource(ResourceFlow::Source, "coin", 2.5f, "reward", "video"); },
     "resource",
     Json{{"time", "1970-01-01T00:00:01.500"},
          {"kind", "resource"},
          {"flow", "source"},
          {"currency", "coin"},
          {"amount", 2.5},
          {"itemType", "reward"},
          {"itemId", "video"}}},
    // A bad byte from a name becomes U+FFFD; the line stays JSON.
    {"ResourceSinkBadUtf8",
     [](LocalAnalytics& a) { a.resource(ResourceFlow::Sink, "gem", 10, "skin", "ball\xff"); },
     "resource",
     Json{{"time", "1970-01-01T00:00:01.500"},
          {"kind", "resource"},
          {"flow", "sink"},
          {"currency", "gem"},
          {"amount", 10.0},
          {"itemType", "skin"},
          {"itemId", "ball\xef\xbf\xbd"}}},
};

TEST_F(Analytics, EachCallIsOneLineWithEveryArgumentByName) {
    auto a = provider(file);
    for (const LineCase& c : kLines)
        c.call(*a);
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), std::size(kLines));
    for (size_t i = 0; i < got.size(); ++i) {
        const LineCase& c = kLines[i];
        // With exceptions off, a malformed line comes back as a discarded value, so the failure
        // can name the case and show the text.
        Json parsed = Json::parse(got[i], nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << c.name << ": " << got[i];
        EXPECT_EQ(parsed, c.expected) << c.name << ": " << got[i];
    }
    EXPECT_EQ(a->lastLine(), got.back());
    // Calls are counted by kind alone: start, fail and complete add up to progression 3, source
    // and sink to resource 2.
    EXPECT_EQ(a->counts(),
              (std::map<std::string, int>{
                  {"userId", 1}, {"initialize", 1}, {"progression", 3}, {"resource", 2}}));
}

TEST_F(Analytics, TwoProvidersAppendToOneFileAndNeitherReplacesIt) {
    std::ofstream(file) << "{\"kind\":\"earlier run\"}\n";
    // Both providers exist before either writes, and their calls alternate. If one truncated the
    // file or wrote at a position remembered from opening, a line would be lost and the count
    // would fall below four.
    auto first = provider(file);
    auto second = provider(file);
    first->initialize();
    second->setCustomUserId("b");
    first->progression(ProgressionStatus::Start, "run", 1);
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "{\"kind\":\"earlier run\"}");
    EXPECT_EQ(Json::parse(got[1])["kind"], "initialize");
    EXPECT_EQ(Json::parse(got[2])["kind"], "userId");
    EXPECT_EQ(Json::parse(got[3])["kind"], "progression");
}

TEST_F(Analytics, ALineCutShortByAnEarlierRunDoesNotSwallowTheNextOne) {
    // The seed ends in the middle of a line, with no newline. The provider has to end that
    // fragment before its own line; otherwise the file would hold two lines, the second of them
    // unreadable.
    std::ofstream(file) << "{\"kind\":\"whole\"}\n{\"time\":\"19";
    provider(file)->initialize();
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], "{\"time\":\"19");
    EXPECT_EQ(Json::parse(got[2])["kind"], "initialize");
}

TEST_F(Analytics, AFileThatCannotBeWrittenIsOneLogLineAndTheCountsStillCount) {
    fs::create_directory(dir / "folder");
    // A FIFO in the file's place would take lines until its buffer filled, then hold the game
    // in a write for good.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Four different failures: a directory, a parent that does not exist, a device that opens but
    // answers writes with "no space left", and a pipe nobody reads.
    const fs::path paths[] = {dir / "folder", dir / "missing" / "events.jsonl", "/dev/full",
                              dir / "fifo"};
    for (const fs::path& path : paths) {
        auto a = provider(path);
        log::setEnabled(true);
        testing::internal::CaptureStderr();
        a->initialize();
        a->setCustomUserId("x");
        a->progression(ProgressionStatus::Start, "run", 0);
        std::string said = testing::internal::GetCapturedStderr();
        log::setEnabled(false);
        // Three calls fail but only one newline reaches stderr, so a provider reports its broken
        // file once and not at each call. The counts and lastLine() go on as if the writes had
        // worked.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << path << ": " << said;
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
        EXPECT_EQ(a->counts().at("progression"), 1);
        EXPECT_EQ(Json::parse(a->lastLine())["kind"], "progression");
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // O_NONBLOCK lets the open return although the FIFO has no writer. The read then gives 0 or
    // -1; a result of 1 would mean a byte was waiting.
    int fifo = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    char byte;
    EXPECT_LE(read(fifo, &byte, 1), 0) << "nothing was written into the FIFO";
    close(fifo);
}

} // namespace
} // namespace hd
