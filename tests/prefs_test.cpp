// The preference store on disk: what it keeps across a restart, what a transaction promises
// when a save fails or the process is killed, and what it does with files it cannot read.
#include "base/log.h"
#include "providers/prefs.h"
#include "providers/sqlite_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hd {
namespace {

namespace fs = std::filesystem;

constexpr int kSaveKeys = 17;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// "k<i>", built by appending: gcc 12 in Release warns falsely on the sum of the two.
std::string saveKey(int i) {
    return std::string("k").append(std::to_string(i));
}

// Everything a save writes, all at generation g: the game's save in miniature.
bool writeGeneration(PreferenceStore& s, int g) {
    return s.transaction([&] {
        for (int i = 0; i < kSaveKeys; ++i)
            s.setInt(saveKey(i), g);
        s.setString("name", "gen " + std::to_string(g));
    });
}

// The generation every key of a save holds: 0 when none is there, -1 when they disagree.
int generationOf(const PreferenceStore& s) {
    int present = s.hasKey("name");
    for (int i = 0; i < kSaveKeys; ++i)
        present += s.hasKey(saveKey(i));
    if (present == 0) return 0;
    if (present != kSaveKeys + 1) return -1;
    const int g = s.getInt("k0", -1);
    for (int i = 1; i < kSaveKeys; ++i)
        if (s.getInt(saveKey(i), -1) != g) return -1;
    return s.getString("name", "") == "gen " + std::to_string(g) ? g : -1;
}

// Runs fn in a child process, so it may change what holds for the whole process (resource
// limits, signals, stderr); returns what fn reported, "" when everything held.
std::string inChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string report = fn();
        ssize_t written = write(fds[1], report.data(), report.size());
        (void)written;
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
    return report;
}

// Every write to a file fails from here on (EFBIG), for root too: a disk that takes nothing.
void refuseFileWrites(bool refuse) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = refuse ? 0 : limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string stampAt(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

// Where a warning says the broken store went.
std::string movedTo(const std::string& warning) {
    std::smatch m;
    return std::regex_search(warning, m, std::regex("moved it to (\\S+) and started afresh"))
               ? m[1].str()
               : "";
}

class Prefs : public ::testing::Test {
public:
    std::string dir;

    void SetUp() override {
        char tmpl[] = "/tmp/huedrop-prefs-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string file() const { return dir + "/prefs.db"; }
    std::unique_ptr<PreferenceStore> open() const { return PreferenceStore::open(dir); }

    // A real store, closed, spanning a few pages, so a cut or a bad page lands inside it.
    std::string realStoreBytes() const {
        {
            auto s = open();
            s->transaction([&] {
                for (int i = 0; i < 200; ++i)
                    s->setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
            });
        }
        return readBytes(file());
    }
};

TEST(PrefsDefaults, AMissingKeyOrTheOtherKindGivesTheDefault) {
    PreferenceStore s;
    s.setInt("n", 3);
    s.setString("t", "x");
    EXPECT_EQ(s.getInt("missing", 7), 7);
    EXPECT_EQ(s.getString("missing", "d"), "d");
    EXPECT_EQ(s.getInt("t", 7), 7);
    EXPECT_EQ(s.getString("n", "d"), "d");
    EXPECT_FALSE(s.hasKey("missing"));
    EXPECT_TRUE(s.hasKey("n"));
}

TEST_F(Prefs, ValuesSurviveCloseAndReopen) {
    const std::pair<std::string, int> ints[] = {
        {"zero", 0}, {"minus", -1}, {"min", INT_MIN}, {"max", INT_MAX}};
    const std::pair<std::string, std::string> strings[] = {
        {"empty", ""},
        {"unicode", "Grüße, 色, 🎨"},
        {"long", std::string(200000, 'q') + "end"},
        {"nul inside", std::string("a\0b", 3)}};
    {
        auto s = open();
        ASSERT_EQ(s->warning(), "");
        EXPECT_EQ(s->path(), file());
        for (const auto& [key, value] : ints)
            s->setInt(key, value);
        for (const auto& [key, value] : strings)
            s->setString(key, value);
        // Keys are case-sensitive; a key written as the other kind holds that kind from then on.
        s->setInt("Coins", 1);
        s->setInt("coins", 2);
        s->setInt("kind", 5);
        s->setString("kind", "five");
        EXPECT_EQ(s->commits(), 12); // every write outside a transaction is a save of its own
    }
    auto s = open();
    EXPECT_EQ(s->warning(), "");
    EXPECT_EQ(s->commits(), 0);
    for (const auto& [key, value] : ints)
        EXPECT_EQ(s->getInt(key, 7), value) << key;
    for (const auto& [key, value] : strings)
        EXPECT_EQ(s->getString(key, "d"), value) << key;
    EXPECT_EQ(s->getInt("Coins", 0), 1);
    EXPECT_EQ(s->getInt("coins", 0), 2);
    EXPECT_FALSE(s->hasKey("COINS"));
    EXPECT_EQ(s->getString("kind", ""), "five");
    EXPECT_EQ(s->getInt("kind", 9), 9);
    EXPECT_EQ(s->keys().size(), 11u);
}

TEST_F(Prefs, ATransactionIsOneSaveAndNestedOnesJoinIt) {
    auto s = open();
    EXPECT_TRUE(s->transaction([&] {
        s->setInt("a", 1);
        EXPECT_TRUE(s->transaction([&] { s->setInt("b", 2); }));
        EXPECT_EQ(s->commits(), 0);
        s->setString("c", "3");
    }));
    EXPECT_EQ(s->commits(), 1);
    EXPECT_TRUE(s->transaction([] {}));
    EXPECT_EQ(s->commits(), 1); // nothing written, nothing saved

    // A throw still saves what was written, and leaves the store outside any transaction.
    EXPECT_THROW(s->transaction([&] {
        s->setInt("d", 4);
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_EQ(s->commits(), 2);
    s->setInt("e", 5);
    EXPECT_EQ(s->commits(), 3);

    s.reset();
    s = open();
    EXPECT_EQ(s->getInt("a", 0) + s->getInt("b", 0) + s->getInt("d", 0) + s->getInt("e", 0), 12);
    EXPECT_EQ(s->getString("c", ""), "3");
}

TEST_F(Prefs, AFailedSaveLeavesTheOldGenerationOnDiskAndGoesWithTheNextSave) {
    ASSERT_TRUE(writeGeneration(*open(), 1));

    EXPECT_EQ(inChild([&]() -> std::string {
                  int logPipe[2];
                  if (pipe(logPipe) != 0) return "no pipe";
                  dup2(logPipe[1], STDERR_FILENO);
                  close(logPipe[1]);
                  log::setEnabled(true);
                  auto s = open();
                  refuseFileWrites(true);
                  if (writeGeneration(*s, 2)) return "the save said it worked";
                  if (s->commits() != 0) return "a failed save was counted";
                  if (generationOf(*s) != 2) return "memory lost the new values";
                  close(STDERR_FILENO);
                  std::string logged;
                  char buf[512];
                  for (ssize_t n; (n = read(logPipe[0], buf, sizeof buf)) > 0;)
                      logged.append(buf, static_cast<size_t>(n));
                  if (logged.find(file()) == std::string::npos ||
                      logged.find('\n') != logged.size() - 1)
                      return "not one log line naming the file: " + logged;
                  return "";
              }),
              "");
    EXPECT_EQ(generationOf(*open()), 1);

    EXPECT_EQ(inChild([&]() -> std::string {
                  auto s = open();
                  refuseFileWrites(true);
                  writeGeneration(*s, 2);
                  refuseFileWrites(false);
                  s->setInt("later", 1);
                  return s->commits() == 1 ? "" : "the next save failed too";
              }),
              "");
    auto s = open();
    EXPECT_EQ(generationOf(*s), 2);
    EXPECT_EQ(s->getInt("later", 0), 1);
}

// Each kill lands at a random moment of a child saving generation after generation, on a
// store some earlier child left: opening must find one whole generation, never older than
// the last one seen.
TEST_F(Prefs, AKilledSaveLeavesOneWholeGeneration) {
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int last = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto s = PreferenceStore::open(dir);
            for (int g = std::max(generationOf(*s), 0) + 1;; ++g)
                writeGeneration(*s, g);
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        auto s = open();
        ASSERT_EQ(s->warning(), "") << "round " << round;
        const int g = generationOf(*s);
        ASSERT_GE(g, last) << "round " << round << ": a mixed or lost generation";
        last = g;
    }
    EXPECT_GT(last, 0);
}

struct Broken {
    const char* name;
    std::function<std::string(const Prefs&)> bytes; // what prefs.db holds
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class BrokenStore : public Prefs, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenStore, IsMovedAsideWhole) {
    const std::string bytes = GetParam().bytes(*this);
    fs::remove(file() + "-wal");
    fs::remove(file() + "-shm");
    writeBytes(file(), bytes);

    auto s = open();
    EXPECT_EQ(s->path(), file());
    EXPECT_NE(s->warning().find(file()), std::string::npos) << s->warning();
    EXPECT_EQ(s->warning().find('\n'), std::string::npos);
    const std::string aside = movedTo(s->warning());
    ASSERT_NE(aside, "") << s->warning();
    EXPECT_EQ(readBytes(aside), bytes);
    EXPECT_TRUE(s->keys().empty());

    s->setInt("fresh", 1);
    s.reset();
    s = open();
    EXPECT_EQ(s->warning(), "");
    EXPECT_EQ(s->getInt("fresh", 0), 1);
}

std::string cutInHalf(const Prefs& p) {
    const std::string real = p.realStoreBytes();
    return real.substr(0, real.size() / 2);
}

std::string lastPageJunk(const Prefs& p) {
    std::string real = p.realStoreBytes();
    std::fill(real.end() - 4096, real.end(), '\xa5');
    return real;
}

// Another program's database: our table renamed, so only the schema says it is not ours.
std::string otherSchema(const Prefs& p) {
    std::string real = p.realStoreBytes();
    for (size_t at = 0; (at = real.find("prefs", at)) != std::string::npos;)
        real[at + 4] = 'z';
    return real;
}

std::string garbage(const Prefs&) {
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStore,
    ::testing::Values(Broken{"garbage", garbage},
                      Broken{"text", [](const Prefs&) { return std::string("not a store\n"); }},
                      Broken{"headerOnly",
                             [](const Prefs& p) { return p.realStoreBytes().substr(0, 100); }},
                      Broken{"cutInHalf", cutInHalf}, Broken{"lastPageJunk", lastPageJunk},
                      Broken{"otherSchema", otherSchema}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prefs, MovingAsideTakesTheWalAlongAndReplacesNothing) {
    writeBytes(file(), "not a store");
    writeBytes(file() + "-wal", "its wal");
    // Earlier finds in this second and the next: the counter has to step in.
    const std::time_t now = std::time(nullptr);
    const std::string earlier[] = {file() + ".broken-" + stampAt(now),
                                   file() + ".broken-" + stampAt(now + 1)};
    for (const std::string& e : earlier)
        writeBytes(e, "earlier");

    auto s = open();
    const std::string aside = movedTo(s->warning());
    EXPECT_TRUE(std::regex_match(aside, std::regex(".*/prefs\\.db\\.broken-\\d{8}-\\d{6}-2")))
        << s->warning();
    EXPECT_EQ(readBytes(aside), "not a store");
    EXPECT_EQ(readBytes(aside + "-wal"), "its wal");
    for (const std::string& e : earlier)
        EXPECT_EQ(readBytes(e), "earlier");
}

// Both ways of moving a file aside, the one-step rename and the look-first one that a system
// without renameat2 (a browser's) uses: a free name takes the file, a taken one (a dangling
// link included) refuses with EEXIST and leaves both files as they were.
TEST_F(Prefs, MovingAsideNeverReplacesAFileEitherWay) {
    using Rename = bool (*)(const std::string&, const std::string&);
    for (Rename rename :
         {Rename(sqlite_file::renameNoReplace), Rename(sqlite_file::renameIfFree)}) {
        SCOPED_TRACE(rename == Rename(sqlite_file::renameIfFree) ? "look first" : "one step");
        const std::string from = dir + "/store", to = dir + "/aside", link = dir + "/link";
        writeBytes(from, "store");
        writeBytes(to, "earlier");
        errno = 0;
        EXPECT_FALSE(rename(from, to));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(readBytes(from), "store");
        EXPECT_EQ(readBytes(to), "earlier");

        fs::create_symlink(dir + "/nowhere", link);
        EXPECT_FALSE(rename(from, link));
        EXPECT_TRUE(fs::is_symlink(link));

        fs::remove(to);
        EXPECT_TRUE(rename(from, to));
        EXPECT_FALSE(fs::exists(from));
        EXPECT_EQ(readBytes(to), "store");
        fs::remove(to);
        fs::remove(link);
    }
}

// A value changed by hand to a kind or a size the game never writes: read as the default,
// and the rest of the store stays.
TEST_F(Prefs, AnEditedValueReadsAsTheDefault) {
    struct Edit {
        const char* what;
        char serialType; // of the record's value: 6 is a 64-bit integer, 7 a real
        std::string bytes;
        int asInt; // getInt(key, 7)
    };
    const Edit edits[] = {
        {"an integer beyond 32 bits", 6, std::string("\0\0\0\1\0\0\0\0", 8), 7},
        {"the least 64-bit integer", 6, std::string("\x80\0\0\0\0\0\0\0", 8), 7},
        {"an integer in range, in 8 bytes", 6, std::string("\0\0\0\0\0\0\0\x2a", 8), 42},
        {"a real", 7, std::string("\x40\x09\x21\xfb\x54\x44\x2d\x18", 8), 7},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const std::string sub = dir + "/" + std::to_string(&e - edits);
        {
            auto s = PreferenceStore::open(sub);
            s->setString("edited", e.bytes); // 8 bytes of text: the same size in the record
            s->setInt("kept", 1);
        }
        // The record header: its size, the key's type (text of 6), the value's (text of 8).
        std::string bytes = readBytes(sub + "/prefs.db");
        const size_t at = bytes.find("\x03\x19\x1d"
                                     "edited" +
                                     e.bytes);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 2] = e.serialType;
        writeBytes(sub + "/prefs.db", bytes);

        auto s = PreferenceStore::open(sub);
        EXPECT_EQ(s->warning(), "");
        EXPECT_TRUE(s->hasKey("edited"));
        // A value read as its default says so in the log, naming its key.
        log::setEnabled(true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(s->getInt("edited", 7), e.asInt);
        std::string said = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_EQ(s->getString("edited", "d"), "d");
        std::string saidText = testing::internal::GetCapturedStderr();
        log::setEnabled(false);
        if (e.asInt == 7)
            EXPECT_NE(said.find("prefs: 'edited' holds "), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        EXPECT_NE(saidText.find("prefs: 'edited' holds no text; read as 'd'"), std::string::npos)
            << saidText;
        EXPECT_EQ(s->getInt("kept", 0), 1);
    }
}

TEST_F(Prefs, AFolderThatCannotBeWrittenGivesAStoreInMemory) {
    struct Place {
        const char* what;
        std::function<std::string()> make; // the folder given to open
        bool rootWritesAnyway;
        int savedValue; // what the store finds there
    };
    const Place places[] = {
        {"a folder below a file",
         [&] {
             writeBytes(dir + "/file", "x");
             return dir + "/file/sub";
         },
         false, 0},
        {"a folder without write permission",
         [&] {
             fs::create_directory(dir + "/locked");
             fs::permissions(dir + "/locked", fs::perms(0500));
             return dir + "/locked";
         },
         true, 0},
        {"a read-only store",
         [&] {
             PreferenceStore::open(dir + "/ro")->setInt("saved", 5);
             fs::permissions(dir + "/ro/prefs.db", fs::perms(0400));
             return dir + "/ro";
         },
         true, 5},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        if (p.rootWritesAnyway && geteuid() == 0) continue;
        const std::string folder = p.make();
        auto s = PreferenceStore::open(folder);
        EXPECT_EQ(s->path(), "");
        EXPECT_NE(s->warning().find(folder), std::string::npos) << s->warning();
        EXPECT_EQ(s->warning().find('\n'), std::string::npos);
        EXPECT_EQ(s->getInt("saved", 0), p.savedValue);
        EXPECT_TRUE(s->transaction([&] { s->setInt("n", 3); }));
        EXPECT_EQ(s->getInt("n", 0), 3);
    }
}

TEST(DefaultDataDir, FollowsTheXdgRules) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() {
            if (saved)
                setenv(name, saved->c_str(), 1);
            else
                unsetenv(name);
        }
    } home("HOME"), xdg("XDG_DATA_HOME");
    const std::pair<const char*, std::string> cases[] = {
        {"/data", "/data/huedrop"},
        {nullptr, "/home/p/.local/share/huedrop"},
        {"", "/home/p/.local/share/huedrop"},
        {"relative/data", "/home/p/.local/share/huedrop"},
    };
    setenv("HOME", "/home/p", 1);
    for (const auto& [value, expected] : cases) {
        if (value)
            setenv("XDG_DATA_HOME", value, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(defaultDataDir(), expected) << (value ? value : "(unset)");
    }
}

} // namespace
} // namespace hd
