// SPDX-License-Identifier: GPL-3.0-or-later
// unpack and pack against folders that someone else prepared: links planted
// before or while files are written, folders of another user, links and
// FIFOs among the files to pack.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "qob_test_support.h"

namespace qob::test {
namespace {

namespace fs = std::filesystem;

// An owner other than the test user, used only when the test runs as root.
constexpr uid_t kStranger = 54321;
// The contents that links point at; any change means the tool wrote through a link.
const std::string kVictimBytes = "export PATH=/usr/bin\n";

class HostileFolderTest : public testing::Test {
protected:
    TempDir temp;
    std::string book = temp / "book.qob";
    fs::path dir = temp.Path() / "unpacked";
    std::string victim = temp / "profile";

    void SetUp() override { WriteBytes(victim, kVictimBytes); }
};

struct ExistingFolderCase {
    const char* name;
    mode_t mode;
    uid_t owner;
    std::string message;
};

TEST_F(HostileFolderTest, UnpackRefusesFoldersOthersControl) {
    const bool root = ::geteuid() == 0;
    WriteTestBook(book, MakeList({{"t", "c"}}));
    const ExistingFolderCase cases[] = {
        {"world-writable", 0777, ::geteuid(), " may be written by other users"},
        {"sticky like /tmp", 01777, ::geteuid(), " may be written by other users"},
        {"group-writable", 0770, ::geteuid(), " may be written by other users"},
        {"another user's", 0755, kStranger, " belongs to another user"},
    };
    for (const ExistingFolderCase& c : cases) {
        if (c.owner != ::geteuid() && !root) continue;  // only root can give a folder away
        fs::remove_all(dir);
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        // For the cases owned by the test user this chown changes nothing.
        ASSERT_EQ(::chown(dir.c_str(), c.owner, c.owner), 0);
        const QobRun run = RunQob({"unpack", book, dir.string()});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "qob: " + dir.string() + c.message + "\n") << c.name;
        // The refusal must come before any article file is written.
        EXPECT_TRUE(fs::is_empty(dir)) << c.name;
    }
}

TEST_F(HostileFolderTest, UnpackDoesNotWriteThroughALinkedFolder) {
    WriteTestBook(book, MakeList({{"t", "c"}}));
    fs::create_directory(temp.Path() / "real");
    // The target path itself is a symbolic link to a real folder.
    fs::create_directory_symlink(temp.Path() / "real", dir);
    const QobRun run = RunQob({"unpack", book, dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(" is a symbolic link"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(temp.Path() / "real"));
}

// While unpack writes, a watcher plants a link to the victim under every
// name it will use, as soon as the folder appears. On a busy machine unpack
// may finish before the watcher plants anything, so the race is run again
// until it did.
TEST_F(HostileFolderTest, UnpackNeverWritesThroughLinksPlantedMeanwhile) {
    constexpr int kArticles = 300;
    constexpr int kAttempts = 20;
    std::vector<Article> articles;
    for (int n = 0; n < kArticles; ++n) articles.push_back({"title", std::string(4000, 'x')});
    WriteTestBook(book, MakeList(articles));

    int planted = 0;
    for (int attempt = 0; attempt < kAttempts && planted == 0; ++attempt) {
        fs::remove_all(dir);
        // inotify reports entries created in the temporary folder, so the planter wakes as soon as
        // the output folder appears. IN_NONBLOCK keeps read from waiting; poll does the waiting.
        const int watch = ::inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, temp.Path().c_str(), IN_CREATE), 0);
        std::atomic<int> plantedNow = 0;
        std::thread planter([&] {
            pollfd wait{watch, POLLIN, 0};
            // A poll timeout also ends the wait, and then each symlink simply fails because the
            // folder is missing.
            while (::poll(&wait, 1, 10000) > 0 && !fs::exists(dir)) {
                char events[4096];
                if (::read(watch, events, sizeof events) < 0) return;
            }
            // Names are planted from the highest number down, so the names unpack writes last are
            // linked first.
            for (int n = kArticles; n >= 1; --n) {
                char name[16];
                std::snprintf(name, sizeof name, "%04d.txt", n);
                // symlink returns 0 only when it made the link, so each success adds one.
                plantedNow += ::symlink(victim.c_str(), (dir / name).c_str()) == 0;
            }
        });
        const QobRun run = RunQob({"unpack", book, dir.string()});
        planter.join();
        ::close(watch);
        planted = plantedNow.load();
        // The victim must keep its bytes whether or not anything was planted in this attempt.
        EXPECT_EQ(ReadBytes(victim), kVictimBytes);
        if (run.status != 0) {
            // A failed run must have failed on a name already taken, not by following the link.
            EXPECT_NE(run.err.find(": File exists"), std::string::npos) << run.err;
        }
    }
    EXPECT_GT(planted, 0) << "the race was never run";
}

TEST_F(HostileFolderTest, PackRefusesLinksAndSkipsWhatIsNotAFile) {
    const fs::path source = temp.Path() / "source";
    fs::create_directory(source);
    WriteBytes(source / "0001.txt", "one\nfirst");
    // A FIFO and a folder sit under article names, to be skipped with warnings.
    ASSERT_EQ(::mkfifo((source / "0002.txt").c_str(), 0600), 0);
    fs::create_directory(source / "0003.txt");
    const std::string out = temp / "out.qob";

    QobRun run = RunQob({"pack", source.string(), out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "qob: warning: skipped " + (source / "0002.txt").string() + ": not a regular file\n" +
                           "qob: warning: skipped " + (source / "0003.txt").string() + ": not a regular file\n");
    // Only the regular file is packed.
    EXPECT_EQ(ReadBook(out).articles, MakeList({{"one", "first"}}));

    fs::remove(out);
    // A symbolic link is not skipped; it makes the whole pack fail, and no book is written.
    fs::create_symlink(victim, source / "0004.txt");
    run = RunQob({"pack", source.string(), out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qob: " + (source / "0004.txt").string() +
                           " is a symbolic link, which pack does not follow; no book was written\n");
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace qob::test
