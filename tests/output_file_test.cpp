// Output files: a failed write leaves what was there whole, and nothing the game did not make
// is ever replaced or removed.
#include "data/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hd {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder under /tmp with small helpers to fill it, read it back and list
// it. A test calls write, which hands the text to writeFileSafely, then judges the outcome by
// contents, file type, permissions and the set of names left. The other helpers take names inside
// the folder, but write takes a full path, so tests wrap names in at() and can also aim at device
// files.
class OutputFile : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/huedrop-out-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array and dir
        // can be copied from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string at(const std::string& name) const { return dir + "/" + name; }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(at(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, just like an empty file; names()
        // tells the two apart.
        std::ifstream in(at(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every name in the folder, dot files too: a temporary file left behind shows here.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.insert(e.path().filename().string());
        return out;
    }
    static bool write(const std::string& path, const std::string& text, std::string* error) {
        return writeFileSafely(path, text.data(), text.size(), error);
    }

    std::string dir;
};

TEST_F(OutputFile, ReplacesAFileWholeAndKeepsItsPermissions) {
    put("report.json", "an older report, longer than the new one\n");
    // 0640 is not what a new file gets under the common umask of 022 (0644), so finding it again
    // shows that the mode was carried over.
    ASSERT_EQ(chmod(at("report.json").c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(write(at("report.json"), "{}\n", &error)) << error;
    EXPECT_EQ(read("report.json"), "{}\n");
    struct stat st {};
    ASSERT_EQ(stat(at("report.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(), std::set<std::string>{"report.json"});
}

TEST_F(OutputFile, ANewFileGetsTheUsualPermissionsNotThoseOfATemporaryFile) {
    // The umask belongs to the whole process, so it is put back before any ASSERT can leave the
    // test. With 022 the usual 0666 becomes 0644.
    mode_t before = umask(022);
    std::string error;
    bool written = write(at("new.png"), "picture", &error);
    umask(before);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(read("new.png"), "picture");
    struct stat st {};
    ASSERT_EQ(stat(at("new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(OutputFile, ALinkStaysALinkAndTheFileItNamesIsWritten) {
    put("real.txt", "old");
    fs::create_symlink("real.txt", at("link.txt"));
    // The target does not exist yet, so this write has to create it. Both targets are relative and
    // count from the link's folder, not from the working directory.
    fs::create_symlink("made.txt", at("dangling.txt"));
    std::string error;
    ASSERT_TRUE(write(at("link.txt"), "new", &error)) << error;
    ASSERT_TRUE(write(at("dangling.txt"), "made", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(at("link.txt")));
    EXPECT_TRUE(fs::is_symlink(at("dangling.txt")));
    EXPECT_EQ(read("real.txt"), "new");
    EXPECT_EQ(read("made.txt"), "made");
    EXPECT_EQ(names(), (std::set<std::string>{"real.txt", "link.txt", "dangling.txt", "made.txt"}));
}

// The kernel's protected-symlinks rule, kept whatever the machine's setting: in a shared
// sticky folder such as /tmp, another user's link is not followed, ours and the folder
// owner's are.
TEST_F(OutputFile, ALinkAnotherUserLeftInASharedFolderIsNotFollowed) {
    // The id needs no account behind it, it only has to differ from ours.
    const uid_t stranger = geteuid() + 4242;
    fs::create_directory(at("shared"));
    // The sticky bit and write access for everyone, as /tmp has them. The mode is set by chmod
    // because the umask would take bits away at creation.
    ASSERT_EQ(chmod(at("shared").c_str(), 01777), 0);
    put("mine.txt", "keep me");
    fs::create_symlink("../mine.txt", at("shared/planted"));
    fs::create_symlink("../mine.txt", at("shared/own"));
    fs::create_symlink("mine.txt", at("plain"));
    // lchown changes the link itself, where chown would follow it and change mine.txt. A group of
    // -1 leaves the group as it is.
    if (lchown(at("shared/planted").c_str(), stranger, static_cast<gid_t>(-1)) != 0 ||
        lchown(at("plain").c_str(), stranger, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a link to another user here";

    std::string error;
    EXPECT_FALSE(write(at("shared/planted"), "overwritten", &error));
    EXPECT_EQ(error, "cannot write " + at("shared/planted") +
                         ": it leads through a link another user left in a shared folder, which "
                         "is not followed");
    EXPECT_EQ(read("mine.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(at("shared/planted")));

    // Refusal takes both conditions at once: our own link in the sticky folder is followed, and so
    // is the stranger's link in a folder that is not shared.
    EXPECT_TRUE(write(at("shared/own"), "ours", &error)) << error;
    EXPECT_EQ(read("mine.txt"), "ours");
    EXPECT_TRUE(write(at("plain"), "not shared", &error)) << "a folder of ours: " << error;
    EXPECT_EQ(read("mine.txt"), "not shared");
}

TEST_F(OutputFile, DevicesAndFifosAreWrittenIntoAndNeverReplaced) {
    std::string error;
    EXPECT_TRUE(write("/dev/null", "gone", &error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // /dev/full opens normally and fails each write with ENOSPC, so this checks that an error from
    // writing, not just from opening, reaches the message.
    EXPECT_FALSE(write("/dev/full", "no room", &error));
    EXPECT_EQ(error, std::string("cannot write /dev/full: ") + std::strerror(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // A reader that is already there lets the write open the FIFO without waiting.
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    int reader = open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(write(at("pipe"), "through", &error)) << error;
    // Zeroed and larger than the 7 bytes expected, so the text ends in a null for EXPECT_STREQ.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    close(reader);
    EXPECT_TRUE(fs::is_fifo(at("pipe")));
}

TEST_F(OutputFile, AFailedWriteNamesPathAndReasonAndChangesNothing) {
    put("file.txt", "keep me");
    fs::create_directory(at("folder"));
    // A link that names itself can never be resolved, which gives ELOOP.
    fs::create_symlink("loop", at("loop"));
    struct Case {
        std::string name;
        int reason;
        std::string shown; // the path as the message shows it
    } cases[] = {
        {"missing/x.txt", ENOENT, at("missing/x.txt")},
        {"file.txt/x.txt", ENOTDIR, at("file.txt/x.txt")},
        {"folder", EISDIR, at("folder")},
        {"loop", ELOOP, at("loop")},
        {"new\nline/x.txt", ENOENT, at("new\\nline/x.txt")},
    };
    // Taken after the setup and compared after the last case, so a temporary file left by any of
    // the failures shows.
    const std::set<std::string> before = names();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(write(at(c.name), "new", &error)) << c.name;
        EXPECT_EQ(error, "cannot write " + c.shown + ": " + std::strerror(c.reason));
        EXPECT_FALSE(write(at(c.name), "new", nullptr)) << "callers may not want the message";
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(read("file.txt"), "keep me");
    EXPECT_TRUE(fs::is_directory(at("folder")));
}

// A file size limit makes a write fail halfway, as a full disk would, even for root.
class OutputFileWithSizeLimit : public OutputFile {
protected:
    void SetUp() override {
        // The folder is made first, while the process still has its normal limit.
        OutputFile::SetUp();
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit goes down. The hard limit stays, so TearDown can raise the soft one
        // again without being root.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        // Ignored, the signal becomes EFBIG from write(): the error the writer must handle.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override {
        // The limit goes back before the handler does, since exceeding it with the default action
        // in place would end the whole test program.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        OutputFile::TearDown();
    }
    rlimit saved{};
    void (*oldHandler)(int) = SIG_DFL;
};

TEST_F(OutputFileWithSizeLimit, AWriteThatFailsHalfwayLeavesTheOldFileAndNoTemporaryOne) {
    put("shot.png", "the old picture");
    std::string error;
    // 64 KiB is sixteen times the limit of 4096 bytes, so the write can start but not finish; the
    // short old picture fits under it.
    EXPECT_FALSE(write(at("shot.png"), std::string(64 * 1024, 'x'), &error));
    EXPECT_EQ(error, "cannot write " + at("shot.png") + ": " + std::strerror(EFBIG));
    EXPECT_EQ(read("shot.png"), "the old picture");
    EXPECT_EQ(names(), std::set<std::string>{"shot.png"});
}

} // namespace
} // namespace hd
