// SPDX-License-Identifier: GPL-3.0-or-later
// Saving where someone else may be watching or planting links: the attacks
// of another local user, played by a child process under another uid or by
// files chown'ed to one. Those need root and are skipped without it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "book_file.h"
#include "book_test_support.h"
#include "exports.h"

namespace qob {
namespace {

using test::MakeList;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A uid other than root's that test files, folders and links are chown'ed to. chown and lchown
// take any numeric uid, so no account with this uid is needed.
constexpr uid_t kStranger = 54321;
// The uid and gid the watcher child switches to. From then on, it can open a file in the test
// folder only through the mode bits granted to others.
constexpr uid_t kNobody = 65534;
// Written into the victim before a save. A victim that still reads back as exactly these bytes
// shows the save did not write through the link.
const std::string kVictimBytes = "the victim's own file";

// Skips the test unless the effective uid is 0, because chown to another uid, lchown and the
// watcher's setuid all need root. It expands to a bare if statement, so it belongs as the first
// full statement of a test body.
#define REQUIRE_ROOT()                                                             \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user"

// Uses lstat, so for a symlink it reports the link itself rather than its target. A failed call is
// recorded as a non-fatal failure, and the zeroed struct is returned.
struct stat StatusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

using ReportingWriter = WriteOutcome (*)(const WriteTarget&, const ArticleList&, std::error_code&);

struct NamedWriter {
    const char* name;
    ReportingWriter write;
};

// gtest calls this to print the parameter in failure messages, showing the writer's name instead
// of raw bytes.
void PrintTo(const NamedWriter& writer, std::ostream* out) { *out << writer.name; }

// Every HostileWrite test runs once for each writer, so all three exporters are held to the same
// rules.
const NamedWriter kWriters[] = {
    {"WriteBookTo", &WriteBookTo},
    {"WriteRuxTo", &WriteRuxTo},
    {"WriteCustomTextTo", &WriteCustomTextTo},
};

class HostileWrite : public ::testing::TestWithParam<NamedWriter> {
protected:
    // Saves a fixed one-article list. The reason for a failure lands in error, which the caller
    // supplies.
    WriteOutcome Write(const std::string& path, std::error_code& error) {
        return GetParam().write(WriteTarget{path}, MakeList({{"secret title", "secret content"}}), error);
    }
    // For tests that check only the outcome; the reason for a failure is dropped.
    WriteOutcome Write(const std::string& path) {
        std::error_code ignored;
        return Write(path, ignored);
    }

    // A fresh temporary folder for each test, owned by the user running it.
    TempDir dir_;
};

// Names each instance after its writer, e.g.
// AllWriters/HostileWrite.KeepsTheTargetsOwnerAndMode/WriteBookTo.
INSTANTIATE_TEST_SUITE_P(AllWriters, HostileWrite, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// A child under another uid watches the folder with inotify and opens
// every temporary as soon as it appears, keeping it to read the book once it
// is written. It exits with the number it could open.
pid_t StartWatcher(const std::string& folder, int readyPipe, int stopPipe) {
    // The parent gets the child's pid, or -1 if fork failed, and returns at once; only the child
    // runs the rest.
    const pid_t child = ::fork();
    if (child != 0) return child;
    // The gid is dropped first, because after setuid to a non-root uid the process could no longer
    // change its gid. Setup failures exit with 253 to 255, which can never equal a count, since
    // counts are capped at 250.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    const int watch = ::inotify_init1(IN_NONBLOCK);
    // IN_CREATE alone is enough: each new name in the folder raises one event at the moment the
    // temporary first appears.
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) ::_exit(254);
    // The byte tells the parent the watch is in place, so every save made after the parent reads
    // it will be seen.
    if (::write(readyPipe, "r", 1) != 1) ::_exit(253);
    int opened = 0;
    // Blocks on both the inotify descriptor and the stop pipe. The loop ends once the stop pipe is
    // readable, or when poll fails.
    pollfd waits[] = {{watch, POLLIN, 0}, {stopPipe, POLLIN, 0}};
    while (::poll(waits, 2, -1) > 0 && !(waits[1].revents & POLLIN)) {
        // Aligned so the event headers can be read in place through the cast below.
        alignas(inotify_event) char events[4096];
        // The descriptor is non-blocking. A read with nothing queued returns -1, and the inner
        // loop then does nothing.
        const ssize_t size = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // Adds 1 for each successful open. The descriptors are never closed, so the child
            // holds every temporary it got into. A temporary created readable by its owner only
            // makes this open fail for nobody.
            opened += ::open((folder + "/" + event->name).c_str(), O_RDONLY) >= 0;
            // Each record is a header followed by len bytes of padded name, so the next record
            // starts right after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::_exit(opened > 250 ? 250 : opened);
}

TEST_P(HostileWrite, NobodyElseCanOpenTheTemporary) {
    REQUIRE_ROOT();
    ::chmod(dir_.Path().c_str(), 0755);
    // The target exists beforehand with mode 0600, inside a folder that others can search and
    // list, so only the temporary's own mode can keep them out.
    const std::string path = dir_.Path("private.qob");
    WriteBytes(path, "");
    ::chmod(path.c_str(), 0600);
    // ready carries the watcher's one start-up byte to the parent; stop tells the watcher to
    // finish and report.
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t watcher = StartWatcher(dir_.Path(), ready[1], stop[0]);
    // Only the watcher holds this end now, so a watcher that failed to start
    // ends the read below instead of leaving it waiting for ever.
    ::close(ready[1]);
    // read gets 1 only if the watcher wrote its byte. It gets 0 at end of file when the child
    // exited first, because no other write end remains open.
    char byte = 0;
    const bool watching = ::read(ready[0], &byte, 1) == 1;
    // 300 saves give the watcher many chances to open a temporary between its creation and its
    // rename. If the watcher never started, no save is made.
    for (int save = 0; watching && save < 300; ++save) EXPECT_EQ(Write(path), WriteOutcome::Ok);
    // Wakes the watcher's poll so that it exits with its count.
    EXPECT_EQ(::write(stop[1], "s", 1), 1);
    for (int fd : {ready[0], stop[0], stop[1]}) ::close(fd);
    int status = 0;
    ::waitpid(watcher, &status, 0);
    // Asserted only after the child is reaped, so a failed start never leaves a child behind.
    ASSERT_TRUE(watching) << "the watcher did not start, status " << status;
    ASSERT_TRUE(WIFEXITED(status));
    // Zero means every attempt to open a temporary was refused.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "temporaries the watcher could open";
    // After 300 replacements the target still has exactly 0600.
    EXPECT_EQ(StatusOf(path).st_mode & 07777, 0600u);
}

TEST_P(HostileWrite, KeepsTheTargetsOwnerAndMode) {
    REQUIRE_ROOT();
    const std::string path = dir_.Path("theirs.qob");
    WriteBytes(path, "old");
    // The old file belongs to kStranger, and the save runs as root. A new file simply renamed over
    // it would leave root as owner and the process's default mode, so both must be carried over.
    ASSERT_EQ(::chown(path.c_str(), kStranger, kStranger), 0);
    ::chmod(path.c_str(), 0640);
    ASSERT_EQ(Write(path), WriteOutcome::Ok);
    const struct stat info = StatusOf(path);
    EXPECT_EQ(info.st_uid, kStranger);
    EXPECT_EQ(info.st_gid, kStranger);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Who owns the link and the sticky folder it sits in, and whether the save
// may follow it, as the kernel's protected_symlinks rule says.
struct LinkCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    // True when the save must succeed through the link and change the victim; false when it must
    // be refused with permission_denied.
    bool followed;
};

TEST_P(HostileWrite, FollowsOnlyLinksTheKernelRuleAllows) {
    REQUIRE_ROOT();
    // The cases encode the rule: in a folder that is both sticky and world-writable, a link is
    // followed only if it is owned by the follower (root here) or by the folder's owner. Without
    // the sticky bit, or without write access for others, the link is always followed.
    const LinkCase cases[] = {
        {"stranger's link in /tmp-like folder", 01777, 0, kStranger, false},
        {"our link in /tmp-like folder", 01777, 0, 0, true},
        {"folder owner's link in sticky folder", 01777, kStranger, kStranger, true},
        {"stranger's link in a folder without sticky bit", 0777, 0, kStranger, true},
        {"stranger's link in a sticky folder only its owner writes", 01755, 0, kStranger, true},
    };
    // Each case rebuilds the shared folder and rewrites the victim, so one case's changes never
    // show in the next.
    for (const LinkCase& c : cases) {
        const std::string victim = dir_.Path("victim");
        const std::string shared = dir_.Path("shared");
        std::filesystem::remove_all(shared);
        WriteBytes(victim, kVictimBytes);
        // Created 0700 and then chmod'ed, because mkdir's mode is masked by the umask and could
        // drop the sticky or world-write bits.
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        const std::string link = shared + "/book.qob";
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
        // lchown changes the link's own owner, which is what the rule looks at; the victim keeps
        // its owner.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        std::error_code error;
        EXPECT_EQ(Write(link, error) == WriteOutcome::Ok, c.followed) << c.name;
        EXPECT_EQ(ReadBytes(victim) != kVictimBytes, c.followed) << c.name;
        // In both outcomes the link must remain a link: a followed save writes through it, and a
        // refused one must not replace it.
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
        if (!c.followed) {
            EXPECT_EQ(error, std::errc::permission_denied) << c.name << ": " << error.message();
        }
        // Neither a followed nor a refused save may leave a temporary or any other file beside the
        // link.
        EXPECT_EQ(TempDir::EntriesOf(shared), std::vector<std::string>{"book.qob"}) << c.name;
    }
}

TEST_P(HostileWrite, AChainIsCheckedAtEveryLink) {
    REQUIRE_ROOT();
    const std::string victim = dir_.Path("victim");
    const std::string shared = dir_.Path("shared");
    WriteBytes(victim, kVictimBytes);
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string planted = shared + "/planted";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), kStranger, kStranger), 0);
    const std::string ours = dir_.Path("mine.qob");
    // Our own link sits in a plain folder, so that hop is allowed, but it points at a stranger's
    // link in a sticky world-writable folder. Refusing the second hop must refuse the whole save.
    ASSERT_EQ(::symlink(planted.c_str(), ours.c_str()), 0);

    std::error_code error;
    EXPECT_EQ(Write(ours, error), WriteOutcome::CannotCreate);
    EXPECT_EQ(error, std::errc::permission_denied) << error.message();
    EXPECT_EQ(ReadBytes(victim), kVictimBytes);
}

// Sets access and modification time to now minus age, in whole seconds. AT_SYMLINK_NOFOLLOW would
// set a link's own times. The ASSERT returns only from this helper, and the test carries on.
void SetAge(const std::string& path, std::chrono::seconds age) {
    const auto then = std::chrono::system_clock::now() - age;
    const timespec time{std::chrono::system_clock::to_time_t(then), 0};
    const timespec times[] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Needs no root: every leftover is owned by the user running the test.
TEST_P(HostileWrite, RemovesItsOwnStaleTemporariesOfThatFile) {
    using std::chrono::seconds;
    struct Leftover {
        const char* name;
        seconds age;
        bool removed;
    };
    // From the cases: .book.qob.<hex>.tmp is removed once it is 120 seconds old but kept at 5
    // seconds, and a single digit like 0 counts as hex. A non-hex middle, an extra suffix or
    // another file's base name keeps the file whatever its age.
    const Leftover leftovers[] = {
        {".book.qob.1a2b3c4d.tmp", seconds(120), true},
        {".book.qob.0.tmp", seconds(3600), true},
        {".book.qob.1a2b3c4e.tmp", seconds(5), false},     // a save still running
        {".other.qob.1a2b3c4d.tmp", seconds(120), false},  // another file's
        {".book.qob.notours.tmp", seconds(120), false},
        {".book.qob.1a2b3c4d.tmp.keep", seconds(120), false},
    };
    for (const Leftover& leftover : leftovers) {
        WriteBytes(dir_.Path(leftover.name), "an old book");
        SetAge(dir_.Path(leftover.name), leftover.age);
    }
    ASSERT_EQ(Write(dir_.Path("book.qob")), WriteOutcome::Ok);
    for (const Leftover& leftover : leftovers) {
        // Each leftover must be gone exactly when it is marked removed.
        EXPECT_EQ(!std::filesystem::exists(dir_.Path(leftover.name)), leftover.removed) << leftover.name;
    }
}

TEST_P(HostileWrite, LeavesOthersStaleTemporaries) {
    REQUIRE_ROOT();
    // Well named and an hour old, so by name and age alone it would be removed; only its owner,
    // kStranger, must save it.
    const std::string theirs = dir_.Path(".book.qob.1a2b3c4d.tmp");
    WriteBytes(theirs, "their old book");
    ASSERT_EQ(::chown(theirs.c_str(), kStranger, kStranger), 0);
    SetAge(theirs, std::chrono::seconds(3600));
    // A link with a matching name, pointing at a victim path that does not exist. It must still be
    // a link after the save, neither replaced nor written through.
    const std::string planted = dir_.Path(".book.qob.5e6f.tmp");
    ASSERT_EQ(::symlink(dir_.Path("victim").c_str(), planted.c_str()), 0);
    ASSERT_EQ(Write(dir_.Path("book.qob")), WriteOutcome::Ok);
    EXPECT_TRUE(std::filesystem::exists(theirs));
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
}

TEST_P(HostileWrite, SaysWhyItFailed) {
    std::filesystem::create_directory(dir_.Path("folder"));
    WriteBytes(dir_.Path("read-only"), kVictimBytes);
    ::chmod(dir_.Path("read-only").c_str(), 0444);
    // The relative link points at its own name, so resolving it never ends and the system reports
    // too many link levels.
    ASSERT_EQ(::symlink("loop", dir_.Path("loop").c_str()), 0);
    // Each path fails in its own way, and the error code must name that way, not just the
    // CannotCreate outcome.
    const struct {
        std::string path;
        std::errc reason;
    } cases[] = {
        {dir_.Path("folder"), std::errc::is_a_directory},
        {dir_.Path("folder/"), std::errc::is_a_directory},
        {dir_.Path("missing/book.qob"), std::errc::no_such_file_or_directory},
        {"", std::errc::no_such_file_or_directory},
        {dir_.Path("read-only"), std::errc::permission_denied},
        {dir_.Path("loop"), std::errc::too_many_symbolic_link_levels},
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_EQ(Write(c.path, error), WriteOutcome::CannotCreate) << c.path;
        EXPECT_EQ(error, c.reason) << c.path << ": " << error.message();
    }
    // A successful save must leave error cleared.
    std::error_code error;
    EXPECT_EQ(Write(dir_.Path("fine"), error), WriteOutcome::Ok);
    EXPECT_FALSE(error) << error.message();
}

}  // namespace
}  // namespace qob
