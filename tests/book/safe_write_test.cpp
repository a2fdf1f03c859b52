// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

using Writer = WriteOutcome (*)(const std::string&, const ArticleList&);

// The writers here take only a path, unlike the error-reporting ones.
struct NamedWriter {
    const char* name;
    Writer write;
};

// Every file the program writes goes through the same safe writer; each
// writer is checked so that none of them bypasses it.
void PrintTo(const NamedWriter& writer, std::ostream* out) { *out << writer.name; }

const NamedWriter kWriters[] = {
    {"WriteBook", &WriteBook},
    {"WriteRux", &WriteRux},
    {"WriteCustomText", &WriteCustomText},
};

// Written as the target before each case; any byte still differing after a failed save shows the
// old file was touched.
const std::string kOldBytes = "the old book, which must survive";

// stat follows links, so a symlink reports its target's mode. The mask keeps the setuid, setgid
// and sticky bits along with the permissions.
mode_t Permissions(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class SafeWrite : public ::testing::TestWithParam<NamedWriter> {
protected:
    // Saves a one-article list unless the test passes its own.
    WriteOutcome Write(const std::string& path, const ArticleList& articles = MakeList({{"t", "c"}})) {
        return GetParam().write(path, articles);
    }

    TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(AllWriters, SafeWrite, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the writer in a child whose file-size limit makes writes fail part
// way, as a full disk would.
WriteOutcome WriteWithSizeLimit(Writer write, const std::string& path, const ArticleList& articles,
                                rlim_t limit) {
    // Only the child runs the branch below, so the size limit never reaches the test process
    // itself.
    const pid_t child = fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        // The exit code carries the outcome: 0 for Ok, 1 for anything else.
        _exit(write(path, articles) == WriteOutcome::Ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    // Any outcome other than Ok comes back as CannotCreate.
    return WEXITSTATUS(status) == 0 ? WriteOutcome::Ok : WriteOutcome::CannotCreate;
}

TEST_P(SafeWrite, FailedWritesLeaveTheOldFileIntact) {
    struct Case {
        const char* name;
        std::size_t contentSize;
        rlim_t limit;
    };
    // Limits chosen to break the save at different points: 20 bytes stops even a small book in its
    // final flush; half of a 3 MiB content stops it after whole buffers went out; a limit equal to
    // the content size stops it near the end, since the file holds more than the content alone.
    const Case cases[] = {
        {"fails in the last flush", 100, 20},
        {"fails after whole buffers went out", 3 << 20, (3 << 20) / 2},
        {"fails on the last byte", 1000, 1000},
    };
    const std::string path = dir_.Path("book");
    for (const auto& c : cases) {
        // Each case starts again from the old bytes with mode 0640.
        WriteBytes(path, kOldBytes);
        ::chmod(path.c_str(), 0640);
        const auto articles = MakeList({{"title", std::string(c.contentSize, 'x')}});
        EXPECT_EQ(WriteWithSizeLimit(GetParam().write, path, articles, c.limit), WriteOutcome::CannotCreate)
            << c.name;
        EXPECT_EQ(ReadBytes(path), kOldBytes) << c.name;
        EXPECT_EQ(Permissions(path), 0640u) << c.name;
        // Only the target remains: the temporary must be removed after the failure.
        EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"book"}) << c.name << ": temporary file left";
    }
}

TEST_P(SafeWrite, RefusesTargetsItMustNotReplace) {
    std::filesystem::create_directory(dir_.Path("folder"));
    WriteBytes(dir_.Path("folder/inside"), "x");
    // Modes without the owner's write bit. The save must refuse them even though a rename over the
    // file would need only write access to the folder.
    for (mode_t readOnly : {0444, 0400, 0000, 0555}) {
        const std::string path = dir_.Path("read-only");
        WriteBytes(path, kOldBytes);
        ::chmod(path.c_str(), readOnly);
        EXPECT_EQ(Write(path), WriteOutcome::CannotCreate) << std::oct << readOnly;
        EXPECT_EQ(ReadBytes(path), kOldBytes);
        EXPECT_EQ(Permissions(path), readOnly);
        ::chmod(path.c_str(), 0600);
    }
    EXPECT_EQ(Write(dir_.Path("folder")), WriteOutcome::CannotCreate);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.Path("folder")));
    EXPECT_EQ(Write(dir_.Path("folder/")), WriteOutcome::CannotCreate);
    EXPECT_EQ(Write(dir_.Path("missing/book.qob")), WriteOutcome::CannotCreate);
    EXPECT_EQ(Write(""), WriteOutcome::CannotCreate);
    ASSERT_EQ(::mkfifo(dir_.Path("fifo").c_str(), 0666), 0);
    EXPECT_EQ(Write(dir_.Path("fifo")), WriteOutcome::CannotCreate);
    // The refusals created nothing, not even the missing folder or a file beside the fifo.
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"fifo", "folder", "read-only"}));
    EXPECT_EQ(ReadBytes(dir_.Path("folder/inside")), "x");
}

TEST_P(SafeWrite, ReplacesTheWholeFileAndKeepsItsPermissions) {
    const std::string path = dir_.Path("book");
    // The modes include write-only 0200 and executable 0755; each must survive the replacement
    // unchanged.
    for (mode_t mode : {0600, 0640, 0664, 0200, 0755}) {
        WriteBytes(path, std::string(100000, 'o'));
        ::chmod(path.c_str(), mode);
        // An empty list makes a file under 12 bytes, so any tail of the 100000 old bytes would
        // show.
        ASSERT_EQ(Write(path, {}), WriteOutcome::Ok) << std::oct << mode;
        EXPECT_LT(ReadBytes(path).size(), 12u) << "nothing of the longer old file may remain";
        EXPECT_EQ(Permissions(path), mode);
        EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"book"});
        ::chmod(path.c_str(), 0600);
    }
}

TEST_P(SafeWrite, NewFileFollowsTheUmask) {
    for (mode_t mask : {022, 077, 002}) {
        // The umask is restored straight after the write, before any check can end the iteration.
        const mode_t previous = ::umask(mask);
        const std::string path = dir_.Path("new" + std::to_string(mask));
        EXPECT_EQ(Write(path), WriteOutcome::Ok);
        ::umask(previous);
        // The new file gets 0666 minus the mask, e.g. 022 gives 0644 and 077 gives 0600.
        EXPECT_EQ(Permissions(path), 0666u & ~mask);
    }
}

TEST_P(SafeWrite, SymlinkedTargetStaysALink) {
    std::filesystem::create_directory(dir_.Path("real"));
    WriteBytes(dir_.Path("real/book"), kOldBytes);
    // A relative link, a chain whose first link is absolute, and a link to a file that does not
    // yet exist.
    std::filesystem::create_symlink("real/book", dir_.Path("relative"));
    std::filesystem::create_symlink(dir_.Path("relative"), dir_.Path("chain"));
    std::filesystem::create_symlink("real/new", dir_.Path("dangling"));
    // Each save must write the link's final target, not replace the link; through the dangling
    // link it creates real/new.
    for (const char* link : {"relative", "chain", "dangling"}) {
        const std::string before = ReadBytes(dir_.Path(link));
        ASSERT_EQ(Write(dir_.Path(link), MakeList({{link, "c"}})), WriteOutcome::Ok) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path(link))) << link;
        const std::string after = ReadBytes(dir_.Path(link));
        EXPECT_FALSE(after.empty()) << link;
        EXPECT_NE(after, before) << link;
    }
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"chain", "dangling", "real", "relative"}));
    // The only new name is new, created inside real through the dangling link.
    EXPECT_EQ(TempDir::EntriesOf(dir_.Path("real")), (std::vector<std::string>{"book", "new"}));
}

}  // namespace
}  // namespace qob
