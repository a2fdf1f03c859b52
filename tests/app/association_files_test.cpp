// SPDX-License-Identifier: GPL-3.0-or-later
// The association's files on disk, under temporary XDG directories.
#include "association.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace qob::association;

// The space and the two double quotes force the desktop entry's Exec value to be quoted and
// escaped, which the first test checks.
constexpr const char* kProgram = "/opt/My \"Books\"/qob-editor";

// Each fixture gets its own fresh tree from the mkdtemp pattern, and the tree is removed whole on
// destruction with errors ignored.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qob-association-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A missing file gives an empty string, because the stream then reads nothing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Every file below `root` (temporaries included), relative to it.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    // Directories are skipped, so an empty directory made as a blocker never shows. The sort makes
    // the result comparable with the sorted expected lists.
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (!item.is_directory()) files.push_back(fs::relative(item.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

class AssociationFiles : public testing::Test {
protected:
    XdgDirs Dirs() const { return {(temp_.Path() / "data").string(), (temp_.Path() / "config").string()}; }
    fs::path Data(const char* relative) const { return temp_.Path() / "data" / relative; }
    fs::path Config(const char* relative) const { return temp_.Path() / "config" / relative; }
    // Runs the registration steps for `program` against the temporary directories only, and
    // returns how many steps succeeded and which databases changed.
    FilesOutcome Write(const char* program = kProgram) const {
        return WriteFreedesktopFiles(FreedesktopEntries(program, Dirs()));
    }

    TempDir temp_;
};

// There are five files for four steps: the mimeapps.list update also leaves its lock file, and
// FilesUnder lists it like any other. This is also why done is 4 and not 5.
const std::vector<std::string> kAllFiles = {
    "config/.mimeapps.list.lock",
    "config/mimeapps.list",
    "data/applications/qob-editor.desktop",
    "data/icons/hicolor/scalable/apps/qob-editor.svg",
    "data/mime/packages/x-qob.xml",
};

TEST_F(AssociationFiles, FirstRunWritesEveryFileAndAsksForBothRefreshes) {
    const FilesOutcome outcome = Write();
    EXPECT_EQ(outcome.done, 4u);
    // Both the MIME package and the desktop entry are new, so both databases are listed, the MIME
    // one first.
    EXPECT_EQ(outcome.refreshes, (std::vector<Refresh>{Refresh::MimeDatabase, Refresh::DesktopDatabase}));
    EXPECT_EQ(FilesUnder(temp_.Path()), kAllFiles);
    EXPECT_EQ(ReadFile(Data("mime/packages/x-qob.xml")), kMimePackage);
    EXPECT_EQ(ReadFile(Data("icons/hicolor/scalable/apps/qob-editor.svg")), kIcon);
    const std::string entry = ReadFile(Data("applications/qob-editor.desktop"));
    // In the file, the path sits in double quotes and each inner quote is written as \\". The C++
    // literal doubles every backslash once more.
    EXPECT_NE(entry.find("\nExec=\"/opt/My \\\\\"Books\\\\\"/qob-editor\" %f\n"), std::string::npos) << entry;
    EXPECT_EQ(ReadFile(Config("mimeapps.list")), "[Default Applications]\napplication/x-qob=qob-editor.desktop\n");
    EXPECT_EQ(fs::status(Data("applications/qob-editor.desktop")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(AssociationFiles, SecondRunRewritesNothing) {
    Write();
    // Every file is dated a year back, so any rewrite would move its time to now and fail the
    // check at the end.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const std::string& file : kAllFiles) fs::last_write_time(temp_.Path() / file, past);

    const FilesOutcome outcome = Write();
    EXPECT_EQ(outcome.done, 4u);
    EXPECT_TRUE(outcome.refreshes.empty());
    for (const std::string& file : kAllFiles) EXPECT_EQ(fs::last_write_time(temp_.Path() / file), past) << file;
}

TEST_F(AssociationFiles, AMovedProgramRewritesOnlyTheDesktopEntry) {
    Write();
    const FilesOutcome outcome = Write("/usr/local/bin/qob-editor");
    EXPECT_EQ(outcome.done, 4u);
    // Only the desktop entry holds the program's path, so only the desktop database is listed. The
    // new path has no reserved character, so it is written unquoted.
    EXPECT_EQ(outcome.refreshes, std::vector<Refresh>{Refresh::DesktopDatabase});
    EXPECT_NE(ReadFile(Data("applications/qob-editor.desktop")).find("\nExec=/usr/local/bin/qob-editor %f\n"),
              std::string::npos);
    EXPECT_EQ(FilesUnder(temp_.Path()), kAllFiles) << "no temporary file may be left";
}

// A step that cannot be done stops the registration there: later files are
// neither written nor created.
struct FailureCase {
    const char* name;
    const char* blocker;  // made a file where a directory is needed, or the reverse
    bool blockerIsDirectory;
    std::size_t done;
    // Every file expected afterwards, sorted as FilesUnder returns them; the blocker appears only
    // when it is a file.
    std::vector<std::string> files;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Steps run as MIME package, desktop entry, mimeapps.list, icon. For "applications is a file", the
// package is written (done 1), the desktop entry cannot be created, and neither the list, its lock
// nor the icon appears. "mimeapps.list is a directory" fails after its lock file was made, while
// "config is a file" fails before any lock can exist.
const FailureCase kFailureCases[] = {
    {"mime packages is a file", "data/mime/packages", false, 0, {"data/mime/packages"}},
    {"mime is a file", "data/mime", false, 0, {"data/mime"}},
    {"package is a directory", "data/mime/packages/x-qob.xml", true, 0, {}},
    {"applications is a file", "data/applications", false, 1, {"data/applications", "data/mime/packages/x-qob.xml"}},
    {"mimeapps.list is a directory", "config/mimeapps.list", true, 2,
     {"config/.mimeapps.list.lock", "data/applications/qob-editor.desktop", "data/mime/packages/x-qob.xml"}},
    {"config is a file", "config", false, 2,
     {"config", "data/applications/qob-editor.desktop", "data/mime/packages/x-qob.xml"}},
    {"icons is a file", "data/icons", false, 3,
     {"config/.mimeapps.list.lock", "config/mimeapps.list", "data/applications/qob-editor.desktop", "data/icons",
      "data/mime/packages/x-qob.xml"}},
};

class AssociationFailure : public AssociationFiles, public testing::WithParamInterface<FailureCase> {};

TEST_P(AssociationFailure, StopsAtTheFailingStep) {
    const FailureCase& c = GetParam();
    const fs::path blocker = temp_.Path() / c.blocker;
    if (c.blockerIsDirectory)
        fs::create_directories(blocker);
    else
        WriteFile(blocker, "in the way");

    EXPECT_EQ(Write().done, c.done);
    EXPECT_EQ(FilesUnder(temp_.Path()), c.files);
    // A blocker file must come through unchanged: the failed step may neither replace nor truncate
    // it.
    if (!c.blockerIsDirectory) {
        EXPECT_EQ(ReadFile(blocker), "in the way");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, AssociationFailure, testing::ValuesIn(kFailureCases));

TEST_F(AssociationFiles, KeepsTheUsersOtherDefaultsAndTheirFileMode) {
    const std::string mine = "[Default Applications]\ntext/plain=gedit.desktop\n\n[Added Associations]\nx/y=z;\n";
    WriteFile(Config("mimeapps.list"), mine);
    // The list is made owner-only (0600), and the update must keep that mode.
    fs::permissions(Config("mimeapps.list"), fs::perms::owner_read | fs::perms::owner_write);

    Write();
    // Our line goes right under the existing Default Applications header; the other default and
    // the Added Associations group stay as they were.
    EXPECT_EQ(ReadFile(Config("mimeapps.list")),
              "[Default Applications]\napplication/x-qob=qob-editor.desktop\ntext/plain=gedit.desktop\n"
              "\n[Added Associations]\nx/y=z;\n");
    EXPECT_EQ(fs::status(Config("mimeapps.list")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AssociationFiles, WritesThroughASymbolicLinkAndKeepsIt) {
    WriteFile(temp_.Path() / "dotfiles/mimeapps.list", "[Added Associations]\n");
    fs::create_directories(Config(""));
    fs::create_symlink(temp_.Path() / "dotfiles/mimeapps.list", Config("mimeapps.list"));

    Write();
    // The update goes to the link's target and the link stays a link; replacing the path by a
    // rename would have left a regular file there.
    EXPECT_TRUE(fs::is_symlink(Config("mimeapps.list")));
    EXPECT_EQ(ReadFile(temp_.Path() / "dotfiles/mimeapps.list"),
              "[Added Associations]\n[Default Applications]\napplication/x-qob=qob-editor.desktop\n");
}

TEST_F(AssociationFiles, ADanglingLinkIsLeftAloneAndStopsThere) {
    fs::create_directories(Config(""));
    fs::create_symlink(temp_.Path() / "nowhere/mimeapps.list", Config("mimeapps.list"));

    // done 2: the package and desktop entry are written, the list step fails on the dangling link,
    // and the icon is never written, so no icons directory exists.
    EXPECT_EQ(Write().done, 2u);
    EXPECT_TRUE(fs::is_symlink(Config("mimeapps.list")));
    EXPECT_FALSE(fs::exists(Data("icons")));
}

// A mimeapps.list that is not a small regular file is never opened in a way
// that can block, read whole or replaced: the step fails and the icon after
// it is not written.
class OddMimeAppsList : public AssociationFiles {
protected:
    // Shared check: the list step, the third, fails, so done is 2. The run ends within five
    // seconds, so nothing blocked, and the icon after it was not written.
    void ExpectLeftAloneAndStopped() {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Write().done, 2u);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_FALSE(fs::exists(Data("icons")));
    }
};

TEST_F(OddMimeAppsList, AFifoDoesNotHangTheStart) {
    fs::create_directories(Config(""));
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so a
    // plain open would hang the run.
    ASSERT_EQ(mkfifo(Config("mimeapps.list").c_str(), 0600), 0);
    ExpectLeftAloneAndStopped();
    EXPECT_TRUE(fs::is_fifo(Config("mimeapps.list")));
}

TEST_F(OddMimeAppsList, AHugeSparseListIsNeitherReadNorRewritten) {
    WriteFile(Config("mimeapps.list"), "[Added Associations]\n");
    // 2 << 30 bytes is 2 GiB. resize_file extends the file without writing data, so it stays
    // sparse where the filesystem allows.
    constexpr std::uintmax_t kHuge = std::uintmax_t{2} << 30;
    fs::resize_file(Config("mimeapps.list"), kHuge);
    ExpectLeftAloneAndStopped();
    struct stat info {};
    ASSERT_EQ(stat(Config("mimeapps.list").c_str(), &info), 0);
    EXPECT_EQ(static_cast<std::uintmax_t>(info.st_size), kHuge);
    EXPECT_LT(info.st_blocks * 512, 1 << 20) << "still sparse";
}

TEST_F(OddMimeAppsList, JustOverTheLimitIsLeftAlone) {
    const std::string big(kMaxFileSize + 1, '#');
    WriteFile(Config("mimeapps.list"), big);
    ExpectLeftAloneAndStopped();
    EXPECT_EQ(fs::file_size(Config("mimeapps.list")), big.size());
}

TEST_F(OddMimeAppsList, AReadOnlyListIsLeftAlone) {
    const std::string mine = "[Default Applications]\ntext/plain=gedit.desktop\n";
    WriteFile(Config("mimeapps.list"), mine);
    // The list is read-only and lacks our line, so the update would have to write; the step fails
    // instead.
    fs::permissions(Config("mimeapps.list"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectLeftAloneAndStopped();
    EXPECT_EQ(ReadFile(Config("mimeapps.list")), mine);
}

TEST_F(AssociationFiles, AReadOnlyListThatAlreadyNamesUsIsFine) {
    const std::string mine = "[Default Applications]\napplication/x-qob=qob-editor.desktop\n";
    WriteFile(Config("mimeapps.list"), mine);
    // The list is read-only, but our line is already there, so no write is needed and all four
    // steps count as done.
    fs::permissions(Config("mimeapps.list"), fs::perms::owner_read);
    EXPECT_EQ(Write().done, 4u);
    EXPECT_EQ(ReadFile(Config("mimeapps.list")), mine);
}

TEST_F(AssociationFiles, OtherOddFilesAreLeftAloneToo) {
    fs::create_directories(Data("mime/packages"));
    // The FIFO stands where the MIME package, the first step, goes, so that step fails and done
    // stays 0.
    ASSERT_EQ(mkfifo(Data("mime/packages/x-qob.xml").c_str(), 0600), 0);
    EXPECT_EQ(Write().done, 0u);
    EXPECT_TRUE(fs::is_fifo(Data("mime/packages/x-qob.xml")));
}

// Another program that updates mimeapps.list holds the same lock.
class LockedMimeAppsList : public AssociationFiles {
protected:
    // Holds the exclusive flock on the lock file the update uses, as another program in the middle
    // of an update would. The lock is kept until Unlock or until close in TearDown.
    void SetUp() override {
        WriteFile(Config("mimeapps.list"), "[Added Associations]\n");
        lock_ = open(Config(".mimeapps.list.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(flock(lock_, LOCK_EX), 0);
    }
    void TearDown() override { close(lock_); }
    void Unlock() { flock(lock_, LOCK_UN); }

    int lock_ = -1;
};

TEST_F(LockedMimeAppsList, AnUpdateInProgressIsNotLost) {
    std::size_t done = 0;
    // The update runs on its own thread because it waits on the lock; done is read only after
    // join.
    std::thread editor([&] { done = Write().done; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ReadFile(Config("mimeapps.list")), "[Added Associations]\n") << "written while locked";
    // While still holding the lock, the test changes the list as the other program would. The
    // update must read the list only after it gets the lock, so the new x/y line survives in the
    // result.
    WriteFile(Config("mimeapps.list"), "[Added Associations]\nx/y=z.desktop;\n");
    Unlock();
    editor.join();
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(ReadFile(Config("mimeapps.list")),
              "[Added Associations]\nx/y=z.desktop;\n[Default Applications]\napplication/x-qob=qob-editor.desktop\n");
}

TEST_F(LockedMimeAppsList, ALockThatIsNeverReleasedFailsTheStepSoon) {
    const auto started = std::chrono::steady_clock::now();
    // The lock is never released during the test, so the update must give up within five seconds:
    // done 2, list untouched.
    EXPECT_EQ(Write().done, 2u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(ReadFile(Config("mimeapps.list")), "[Added Associations]\n");
}

// Sets environment variables for one test and puts them back.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    // Restoring in reverse order leaves a name that was set twice at the value recorded by its
    // first Set, which is its value before the test.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AssociationFiles, RegisterUsesTheXdgDirectoriesOfTheEnvironment) {
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", Dirs().dataHome);
    environment.Set("XDG_CONFIG_HOME", Dirs().configHome);
    environment.Set("XDG_DATA_DIRS", (temp_.Path() / "system").string());
    environment.Set("PATH", (temp_.Path() / "no-tools").string());  // nothing to refresh with

    // The registration finds its directories from these variables alone: the five files land in
    // the temporary tree and nothing under system.
    RegisterFileAssociation(kProgram);
    EXPECT_EQ(FilesUnder(temp_.Path()), kAllFiles);
}

// Polls every 10 ms, up to 500 times (about five seconds), and reports whether the path showed up.
bool WaitFor(const fs::path& path) {
    for (int tries = 0; tries < 500 && !fs::exists(path); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

// The install may have written the very same files without rebuilding the
// caches: the databases are refreshed until they know us.
TEST_F(AssociationFiles, RefreshesUntilTheCachesKnowUs) {
    const fs::path tools = temp_.Path() / "tools";
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
        // Each fake tool is a shell script that only creates an empty ran-<tool> marker; owner_all
        // makes it executable for the PATH lookup.
        WriteFile(tools / tool, std::string("#!/bin/sh\n: > \"") + (temp_.Path() / "ran-").string() + tool + "\"\n");
        fs::permissions(tools / tool, fs::perms::owner_all);
    }
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", Dirs().dataHome);
    environment.Set("XDG_CONFIG_HOME", Dirs().configHome);
    environment.Set("XDG_DATA_DIRS", (temp_.Path() / "system").string());
    environment.Set("PATH", tools.string());
    const fs::path ranMime = temp_.Path() / "ran-update-mime-database";
    const fs::path ranDesktop = temp_.Path() / "ran-update-desktop-database";

    Write();  // as the install did: same files, no caches
    // The files are unchanged but no cache files exist, so both tools must run.
    RegisterFileAssociation(kProgram);
    EXPECT_TRUE(WaitFor(ranMime));
    EXPECT_TRUE(WaitFor(ranDesktop));

    fs::remove(ranMime);
    fs::remove(ranDesktop);
    // A globs2 under the user's data directory and a mimeinfo.cache under an XDG_DATA_DIRS entry
    // both name our type and handler.
    WriteFile(Data("mime/globs2"), "50:application/x-qob:*.qob\n");
    WriteFile(temp_.Path() / "system/applications/mimeinfo.cache", "[MIME Cache]\napplication/x-qob=qob-editor.desktop;\n");
    RegisterFileAssociation(kProgram);
    // A tool that should not run cannot be waited for, so the test waits a fixed 300 ms before
    // checking that no marker appeared.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(ranMime));
    EXPECT_FALSE(fs::exists(ranDesktop));
}

// The tool blocks on a FIFO that the test opens only after RunDetached has
// returned, so a RunDetached that waited would never return.
TEST(RunDetached, ReturnsBeforeTheToolEndsAndLeavesNoChild) {
    TempDir temp;
    const fs::path fifo = temp.Path() / "go";
    const fs::path done = temp.Path() / "done";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // With sh -c, the arguments after the script become $0 and $1: the script waits for a line on
    // the FIFO, then creates the done file.
    ASSERT_TRUE(RunDetached({"/bin/sh", "-c", "read line < \"$0\"; : > \"$1\"", fifo.string(), done.string()}));
    // waitpid(-1, WNOHANG) failing with ECHILD means the test process has no child at all, not
    // even a finished one to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(fs::exists(done));

    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "go\n", 3), 3);
    close(writer);
    EXPECT_TRUE(WaitFor(done));
}

}  // namespace
