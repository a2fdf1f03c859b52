// SPDX-License-Identifier: GPL-3.0-or-later
// The pure part of the association: registry entries, directories, the
// desktop entry's Exec value and the mimeapps.list update.
#include "association.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qob::association;

TEST(RegistryEntries, FourEntriesInOrderWithTheCommandQuoted) {
    // The command quotes both the program path and %1, and the icon entry names resource 0 of the
    // program.
    const std::vector<RegistryEntry> expected = {
        {".qob", "qob.vark"},
        {"qob.vark\\shell\\open", "\xB4\xF2\xBF\xAA"},  // 打开 in code page 936
        {"qob.vark\\shell\\open\\command", "\"C:\\Program Files\\qob\\qob.exe\" \"%1\""},
        {"qob.vark\\DefaultIcon", "C:\\Program Files\\qob\\qob.exe,0"},
    };
    EXPECT_EQ(RegistryEntries("C:\\Program Files\\qob\\qob.exe"), expected);
    // Forward slashes in the path become backslashes, so both spellings give the same four
    // entries.
    EXPECT_EQ(RegistryEntries("C:/Program Files/qob/qob.exe"), expected);
}

// The registry layer is this loop with a writer that sets one key.
TEST(WriteUntilFirstFailure, StopsAtTheFirstFailingEntry) {
    const std::vector<RegistryEntry> entries = RegistryEntries("C:\\qob.exe");
    // failing runs from 0 to the entry count; the last value means no entry fails.
    for (std::size_t failing = 0; failing <= entries.size(); ++failing) {
        std::vector<std::string> attempted;
        const std::size_t written = WriteUntilFirstFailure(entries, [&](const RegistryEntry& entry) {
            attempted.push_back(entry.key);
            // The writer fails exactly on attempt failing + 1.
            return attempted.size() != failing + 1;
        });
        EXPECT_EQ(written, failing) << "failing entry " << failing;
        // With four entries and failing 4, min gives 4: every entry is tried and all succeed. For
        // smaller values, nothing after the failing entry is tried.
        const std::size_t tries = std::min(failing + 1, entries.size());
        ASSERT_EQ(attempted.size(), tries) << "failing entry " << failing;
        for (std::size_t i = 0; i < tries; ++i) EXPECT_EQ(attempted[i], entries[i].key);
    }
}

// One environment for XdgDirsFrom and the directories expected from it; a nullptr field is an
// unset variable.
struct DirsCase {
    const char* name;
    const char* dataHome;
    const char* configHome;
    const char* home;
    std::optional<XdgDirs> expected;
};

void PrintTo(const DirsCase& c, std::ostream* out) { *out << c.name; }

// Empty or relative values count as unset and fall back under home. Home is needed only for a
// fallback, and a missing or relative home then gives nothing.
const DirsCase kDirsCases[] = {
    {"both set", "/d", "/c", "/home/u", XdgDirs{"/d", "/c"}},
    {"defaults under home", nullptr, nullptr, "/home/u", XdgDirs{"/home/u/.local/share", "/home/u/.config"}},
    {"empty values are unset", "", "", "/home/u", XdgDirs{"/home/u/.local/share", "/home/u/.config"}},
    {"relative values are ignored", "data", "./c", "/home/u", XdgDirs{"/home/u/.local/share", "/home/u/.config"}},
    {"no home needed when both set", "/d", "/c", nullptr, XdgDirs{"/d", "/c"}},
    {"no home and one unset", "/d", nullptr, nullptr, std::nullopt},
    {"relative home", nullptr, nullptr, "home", std::nullopt},
};

class XdgDirsTest : public testing::TestWithParam<DirsCase> {};

TEST_P(XdgDirsTest, FollowTheBaseDirectoryRules) {
    const DirsCase& c = GetParam();
    const std::optional<XdgDirs> dirs = XdgDirsFrom(c.dataHome, c.configHome, c.home);
    // A missing result must match an expected nullopt before any field is compared.
    ASSERT_EQ(dirs.has_value(), c.expected.has_value());
    if (!dirs) return;
    EXPECT_EQ(dirs->dataHome, c.expected->dataHome);
    EXPECT_EQ(dirs->configHome, c.expected->configHome);
}

INSTANTIATE_TEST_SUITE_P(Environment, XdgDirsTest, testing::ValuesIn(kDirsCases));

TEST(XdgDataDirs, AbsoluteEntriesInOrderOrTheDefault) {
    const std::vector<std::string> fallback = {"/usr/local/share", "/usr/share"};
    EXPECT_EQ(XdgDataDirsFrom(nullptr), fallback);
    EXPECT_EQ(XdgDataDirsFrom(""), fallback);
    EXPECT_EQ(XdgDataDirsFrom("relative:also/relative"), fallback);
    // Entries are split on ':', empty and relative ones are dropped, and the rest are kept in
    // order. The fallback is used only when none is left.
    EXPECT_EQ(XdgDataDirsFrom("/a::rel:/b/c:"), (std::vector<std::string>{"/a", "/b/c"}));
}

// What the databases' cache files say about us.
TEST(DatabaseCaches, GlobsKnowOurTypeOnlyForOurGlobAndType) {
    // A line reads weight:type:glob, with an optional flags field as the :cs line shows. It counts
    // only when type and glob are exactly ours.
    EXPECT_TRUE(GlobsKnowOurType("50:text/plain:*.txt\n50:application/x-qob:*.qob\n"));
    // Comment lines are skipped, and a last line without a newline still counts.
    EXPECT_TRUE(GlobsKnowOurType("# comment\n80:application/x-qob:*.qob:cs"));
    EXPECT_FALSE(GlobsKnowOurType(""));
    EXPECT_FALSE(GlobsKnowOurType("50:application/x-qob:*.qobx\n"));
    EXPECT_FALSE(GlobsKnowOurType("50:application/octet-stream:*.qob\n"));
    EXPECT_FALSE(GlobsKnowOurType("50:application/x-qobx:*.qob\n"));
    // Extra fields before the type move it out of the second field, so this line does not count.
    EXPECT_FALSE(GlobsKnowOurType("50:x:y:application/x-qob:*.qob\n"));
}

TEST(DatabaseCaches, MimeInfoCacheNamesUsAmongOtherHandlers) {
    // Our desktop file must be one whole item of the application/x-qob list. A trailing semicolon
    // or newline is optional, and a name that merely ends in ours is no match.
    EXPECT_TRUE(MimeInfoCacheNamesUs("[MIME Cache]\napplication/x-qob=qob-editor.desktop;\n"));
    EXPECT_TRUE(MimeInfoCacheNamesUs("[MIME Cache]\ntext/plain=a.desktop;\napplication/x-qob=b.desktop;qob-editor.desktop;\n"));
    EXPECT_TRUE(MimeInfoCacheNamesUs("[MIME Cache]\napplication/x-qob=qob-editor.desktop"));
    EXPECT_FALSE(MimeInfoCacheNamesUs("[MIME Cache]\napplication/x-qob=other-qob-editor.desktop;\n"));
    EXPECT_FALSE(MimeInfoCacheNamesUs("[MIME Cache]\ntext/plain=qob-editor.desktop;\n"));
    EXPECT_FALSE(MimeInfoCacheNamesUs(""));
}

// The databases are refreshed when a file of theirs changed, and also when
// they do not know us yet (the install wrote the same files, but nothing
// rebuilt the caches), as long as that file is in place.
struct RefreshCase {
    const char* name;
    // Steps of the registration that succeeded, in the order of FreedesktopEntries.
    std::size_t done;
    // Databases whose files the run changed.
    std::vector<Refresh> changed;
    // Whether the caches already know our type and our handler, in that order.
    DatabasesKnow know;
    std::vector<Refresh> expected;
};

void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

// A database is listed when its file changed or it does not know us, but only if its file is in
// place. With done 1 only the MIME package exists, so only the MIME refresh runs although neither
// database knows us. With done 0 nothing runs.
const RefreshCase kRefreshCases[] = {
    {"nothing changed, both known", 4, {}, {true, true}, {}},
    {"both changed and known", 4, {Refresh::MimeDatabase, Refresh::DesktopDatabase}, {true, true},
     {Refresh::MimeDatabase, Refresh::DesktopDatabase}},
    {"nothing changed, type unknown", 4, {}, {false, true}, {Refresh::MimeDatabase}},
    {"nothing changed, handler unknown", 4, {}, {true, false}, {Refresh::DesktopDatabase}},
    {"nothing known", 4, {}, {false, false}, {Refresh::MimeDatabase, Refresh::DesktopDatabase}},
    {"desktop entry failed", 1, {}, {false, false}, {Refresh::MimeDatabase}},
    {"MIME package failed", 0, {}, {false, false}, {}},
};

class RefreshesTest : public testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshesTest, RunWhenChangedOrUnknown) {
    const RefreshCase& c = GetParam();
    const std::vector<FileEntry> entries = FreedesktopEntries("/usr/bin/qob-editor", {"/d", "/c"});
    // {c.done, c.changed} builds the FilesOutcome that a file run returns.
    EXPECT_EQ(RefreshesToRun(entries, {c.done, c.changed}, c.know), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RefreshesTest, testing::ValuesIn(kRefreshCases));

struct ExecCase {
    const char* name;
    const char* path;
    const char* exec;
};

void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.name; }

// Written as they appear in the file: \\" is the string-escaped \" that the
// arguments parser turns into a quote. Only paths with a reserved character
// are quoted: some xdg-open fallbacks cannot run a quoted program.
const ExecCase kExecCases[] = {
    {"plain", "/usr/bin/qob-editor", R"(/usr/bin/qob-editor %f)"},
    {"dots, dashes, plus, comma, equals, at", "/opt/qob-1.2+b,c=d@e/qob_editor", R"(/opt/qob-1.2+b,c=d@e/qob_editor %f)"},
    {"chinese", "/home/用户/电子书/qob-editor", R"(/home/用户/电子书/qob-editor %f)"},
    {"percent is not a field code", "/opt/100%f/qob", R"(/opt/100%%f/qob %f)"},
    {"spaces", "/opt/My Books/qob editor", R"("/opt/My Books/qob editor" %f)"},
    {"double quote", "/opt/a\"b/qob", R"("/opt/a\\"b/qob" %f)"},
    {"backtick and dollar", "/opt/`x`/$HOME/qob", R"("/opt/\\`x\\`/\\$HOME/qob" %f)"},
    {"backslash", "/opt/a\\b/qob", R"("/opt/a\\\\b/qob" %f)"},
    {"single quote", "/opt/it's/qob", R"("/opt/it's/qob" %f)"},
    {"percent inside quotes", "/opt/100% sure/qob", R"("/opt/100%% sure/qob" %f)"},
    {"control characters", "/opt/a\tb\nc\rd/qob", R"("/opt/a\tb\nc\rd/qob" %f)"},
    {"shell characters", "/opt/a>b<c~d|e&f;g*h?i#j(k)/qob", R"("/opt/a>b<c~d|e&f;g*h?i#j(k)/qob" %f)"},
};

class DesktopExecTest : public testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExecTest, QuotesAndEscapesThePath) {
    EXPECT_EQ(DesktopExecValue(GetParam().path), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(Paths, DesktopExecTest, testing::ValuesIn(kExecCases));

TEST(DesktopEntry, NamesTheProgramTheTypeAndTheIcon) {
    // The space in the path makes the Exec value quoted.
    const std::string entry = DesktopEntry("/opt/My Books/qob");
    EXPECT_NE(entry.find("\n[Desktop Entry]\n"), std::string::npos);
    for (const char* line : {"\nType=Application\n", "\nName=QOB E-book Editor\n", "\nName[zh_CN]=QOB电子书编辑器\n",
                             "\nExec=\"/opt/My Books/qob\" %f\n",
                             "\nMimeType=application/x-qob;\n", "\nIcon=qob-editor\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    // The finished entry must keep no @EXEC@ marker.
    EXPECT_EQ(entry.find("@EXEC@"), std::string::npos);
}

TEST(MimePackage, DeclaresTheTypeWithItsGlobAndComment) {
    // The icon named in the package matches the desktop entry's Icon=qob-editor.
    for (const char* part : {"<mime-type type=\"application/x-qob\">", "<glob pattern=\"*.qob\"/>",
                             "<comment xml:lang=\"zh_CN\">qob电子书</comment>", "<icon name=\"qob-editor\"/>"})
        EXPECT_NE(kMimePackage.find(part), std::string_view::npos) << part;
}

struct MimeAppsCase {
    const char* name;
    const char* before;
    const char* after;
};

void PrintTo(const MimeAppsCase& c, std::ostream* out) { *out << c.name; }

// Our line lands right under the Default Applications header when it exists, or in a new group at
// the end otherwise, with a newline added where missing. An application/x-qob key already in that
// group is replaced in place, even with spaces around it. CRLF endings, other groups, comment
// lines and longer keys are left alone.
const MimeAppsCase kMimeAppsCases[] = {
    {"missing file", "", "[Default Applications]\napplication/x-qob=qob-editor.desktop\n"},
    {"other groups only", "[Added Associations]\ntext/plain=gedit.desktop;\n",
     "[Added Associations]\ntext/plain=gedit.desktop;\n"
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\n"},
    {"no final newline", "[Added Associations]\ntext/plain=a.desktop",
     "[Added Associations]\ntext/plain=a.desktop\n[Default Applications]\napplication/x-qob=qob-editor.desktop\n"},
    {"group without our line", "[Default Applications]\ntext/plain=a.desktop\n",
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\ntext/plain=a.desktop\n"},
    {"group header last without newline", "[Default Applications]",
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\n"},
    {"another handler replaced in place",
     "# mine\n[Default Applications]\ntext/plain=a.desktop\napplication/x-qob=other.desktop;\nimage/png=b.desktop\n",
     "# mine\n[Default Applications]\ntext/plain=a.desktop\napplication/x-qob=qob-editor.desktop\nimage/png=b.desktop\n"},
    {"spaces around the key", "[Default Applications]\n  application/x-qob = other.desktop\n",
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\n"},
    {"line ending kept", "[Default Applications]\r\napplication/x-qob=other.desktop\r\nx/y=z\r\n",
     "[Default Applications]\r\napplication/x-qob=qob-editor.desktop\r\nx/y=z\r\n"},
    {"already ours", "[Default Applications]\napplication/x-qob=qob-editor.desktop\n",
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\n"},
    {"same key in another group untouched",
     "[Added Associations]\napplication/x-qob=other.desktop;\n[Default Applications]\nx/y=z\n[Removed Associations]\n",
     "[Added Associations]\napplication/x-qob=other.desktop;\n[Default Applications]\n"
     "application/x-qob=qob-editor.desktop\nx/y=z\n[Removed Associations]\n"},
    {"commented line is not the key", "[Default Applications]\n#application/x-qob=old.desktop\n",
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\n#application/x-qob=old.desktop\n"},
    {"longer type is another key", "[Default Applications]\napplication/x-qobx=a.desktop\n",
     "[Default Applications]\napplication/x-qob=qob-editor.desktop\napplication/x-qobx=a.desktop\n"},
};

class MimeAppsTest : public testing::TestWithParam<MimeAppsCase> {};

TEST_P(MimeAppsTest, UpdatesOnlyOurLine) {
    const std::string after = WithDefaultHandler(GetParam().before);
    EXPECT_EQ(after, GetParam().after);
    // Applying the update to its own output must change nothing, so repeated registrations never
    // pile up lines.
    EXPECT_EQ(WithDefaultHandler(after), after) << "a second update must change nothing";
}

INSTANTIATE_TEST_SUITE_P(Lists, MimeAppsTest, testing::ValuesIn(kMimeAppsCases));

TEST(FreedesktopEntries, InOrderUnderTheUserDirectories) {
    const std::vector<FileEntry> entries = FreedesktopEntries("/usr/bin/qob-editor", {"/d", "/c"});
    // The order is MIME package, desktop entry, mimeapps.list and icon, each under the given data
    // or config home.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].path, "/d/mime/packages/x-qob.xml");
    EXPECT_EQ(entries[1].path, "/d/applications/qob-editor.desktop");
    EXPECT_EQ(entries[2].path, "/c/mimeapps.list");
    EXPECT_EQ(entries[3].path, "/d/icons/hicolor/scalable/apps/qob-editor.svg");
    EXPECT_EQ(entries[0].refresh, Refresh::MimeDatabase);
    EXPECT_EQ(entries[1].refresh, Refresh::DesktopDatabase);
    // Given "old" as the present content, the desktop entry's content is still the whole fresh
    // entry.
    EXPECT_EQ(entries[1].contentFor("old"), DesktopEntry("/usr/bin/qob-editor"));
}

TEST(FreedesktopEntries, OnlyMimeAppsListIsSharedWithOtherPrograms) {
    const std::vector<FileEntry> entries = FreedesktopEntries("/usr/bin/qob-editor", {"/d", "/c"});
    for (const FileEntry& entry : entries) EXPECT_EQ(entry.shared, entry.path == "/c/mimeapps.list") << entry.path;
}

TEST(FreedesktopEntries, NoneForAPathThatIsNotAbsolute) {
    // An empty or relative program path gives no entries at all, so nothing would be written.
    for (const char* path : {"", "qob-editor", "./qob-editor"})
        EXPECT_TRUE(FreedesktopEntries(path, {"/d", "/c"}).empty()) << path;
}

}  // namespace
