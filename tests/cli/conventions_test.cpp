// SPDX-License-Identifier: GPL-3.0-or-later
// What a Unix tool is expected to do: "-" for standard input and output,
// the system's reason in every error, characters rather than bytes in
// patterns, and no escape sequence of a book reaching the terminal.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "codec.h"
#include "exports.h"
#include "qob_test_support.h"

namespace qob::test {
namespace {

namespace fs = std::filesystem;

// Feeds these bytes to the tool through a pipe on standard input.
RunOptions StdinPipe(const std::string& bytes) {
    RunOptions options;
    options.stdinPipe = bytes;
    return options;
}

// Makes the tool's standard output look like a terminal.
RunOptions TerminalOutput() {
    RunOptions options;
    options.stdoutTerminal = true;
    return options;
}

// Holds a two-article book, a UTF-8 text of one heading and one line, and a folder of two numbered
// article files, all under one temporary folder.
struct StreamsFixture {
    TempDir temp;
    std::string book = temp / "book.qob";
    std::string text = temp / "novel.txt";
    fs::path dir = temp.Path() / "articles";
    const ArticleList articles = MakeList({{"one", "first"}, {"two", "second"}});

    // The files are written in the constructor, so every parameterised test deriving from this
    // fixture starts with them present.
    StreamsFixture() {
        WriteTestBook(book, articles);
        WriteBytes(text, "one\nfirst\n");
        fs::create_directory(dir);
        WriteBytes(dir / "0001.txt", "one\nfirst");
        WriteBytes(dir / "0002.txt", "two\nsecond");
    }

    // Writes the expected export with the library's own writer, to compare with what the tool sent
    // to standard output.
    std::string Exported(WriteOutcome (*write)(const std::string&, const ArticleList&)) {
        const std::string path = temp / "expected";
        EXPECT_EQ(write(path, articles), WriteOutcome::Ok);
        return ReadBytes(path);
    }

    // Stores standard output as a file so that ReadBook can parse it.
    ArticleList BookFromBytes(const std::string& bytes) {
        const std::string path = temp / "from-stdout.qob";
        WriteBytes(path, bytes);
        return ReadBook(path).articles;
    }
};

// Selects how standard input is given: not at all, the book through a pipe, the book file
// redirected, or the text through a pipe.
enum class Input { None, BookPipe, BookFile, TextPipe };

struct StreamCase {
    const char* name;
    std::vector<std::string> args;  // "BOOK", "DIR" and "UNPACKED" stand for the fixture's paths
    Input input;
    // Gets the fixture so that it can rebuild expected exports and read files the command wrote.
    std::function<void(StreamsFixture&, const QobRun&)> check;
};

// Lets the test framework name a case by its name instead of printing its members.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StandardStreamsTest : public StreamsFixture, public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreamsTest, DashMeansStandardInputOrOutput) {
    const StreamCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // Placeholders become real paths only here, because the paths depend on each test's temporary
    // folder.
    for (std::string& arg : args) {
        if (arg == "BOOK") arg = book;
        if (arg == "DIR") arg = dir.string();
        if (arg == "UNPACKED") arg = temp / "unpacked";
    }
    RunOptions options;
    if (c.input == Input::BookPipe) options.stdinPipe = ReadBytes(book);
    if (c.input == Input::TextPipe) options.stdinPipe = ReadBytes(text);
    if (c.input == Input::BookFile) options.stdinPath = book;
    const QobRun run = RunQob(args, options);
    EXPECT_EQ(run.status, 0) << run.err;
    c.check(*this, run);
    // A "-" taken as a file name would leave a file called "-" in the working folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StandardStreamsTest,
    testing::Values(
        StreamCase{"ListFromPipe", {"list", "-"}, Input::BookPipe,
                   [](StreamsFixture&, const QobRun& run) { EXPECT_EQ(run.out, "1\tone\n2\ttwo\n"); }},
        StreamCase{"InfoFromRedirectedFile", {"info", "-"}, Input::BookFile,
                   [](StreamsFixture&, const QobRun& run) { EXPECT_EQ(run.out, "articles: 2\nkey: 123456789\n"); }},
        StreamCase{"ShowFromPipe", {"show", "-", "2"}, Input::BookPipe,
                   [](StreamsFixture&, const QobRun& run) { EXPECT_EQ(run.out, "second"); }},
        StreamCase{"ExportRuxToStdout", {"export", "rux", "BOOK", "-"}, Input::None,
                   [](StreamsFixture& f, const QobRun& run) { EXPECT_EQ(run.out, f.Exported(&WriteRux)); }},
        StreamCase{"ExportCustomPipeToStdout", {"export", "custom", "-", "-"}, Input::BookPipe,
                   [](StreamsFixture& f, const QobRun& run) { EXPECT_EQ(run.out, f.Exported(&WriteCustomText)); }},
        StreamCase{"PackToStdout", {"pack", "DIR", "-"}, Input::None,
                   [](StreamsFixture& f, const QobRun& run) { EXPECT_EQ(f.BookFromBytes(run.out), f.articles); }},
        StreamCase{"ImportPipeToStdout", {"import", "-", "-"}, Input::TextPipe,
                   [](StreamsFixture& f, const QobRun& run) {
                       // Text from standard input gets a fixed title in GB18030. Its "\n" breaks
                       // become "\r\n", and the final break is dropped.
                       EXPECT_EQ(f.BookFromBytes(run.out), MakeList({{Utf8ToGb18030("标准输入"), "one\r\nfirst"}}));
                       // The summary goes to standard error because standard output carries the
                       // book.
                       EXPECT_EQ(run.err, "articles: 1\nencoding: UTF-8\n");
                   }},
        StreamCase{"UnpackFromPipe", {"unpack", "-", "UNPACKED"}, Input::BookPipe,
                   [](StreamsFixture& f, const QobRun&) {
                       // Each unpacked file holds the title, a line feed, then the content.
                       EXPECT_EQ(ReadBytes(f.temp.Path() / "unpacked" / "0002.txt"), "two\nsecond");
                   }}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// The book arguments are resolved in the fixture; the message must name the
// file and give the system's reason, on one line.
struct ReasonCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // "T/" stands for the temporary folder
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class ReasonTest : public StreamsFixture, public testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonTest, NamesTheFileAndTheReason) {
    // Gives the write-failure cases a read-only target and a folder to stand in for a file.
    WriteBytes(temp / "read-only.rux", "old");
    ::chmod((temp / "read-only.rux").c_str(), 0444);
    fs::create_directory(temp.Path() / "folder");
    // The search goes on after each folder put in: the folder's own name
    // may end in "T" and so bring a "T/" of its own.
    const auto resolve = [this](std::string text) {
        // The folder is given a trailing slash so that "T/x" becomes a full path.
        const std::string folder = temp.Path().string() + "/";
        for (std::size_t at = 0; (at = text.find("T/", at)) != std::string::npos; at += folder.size()) {
            text.replace(at, 2, folder);
        }
        return text;
    };
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) arg = resolve(arg);
    // Standard input holds a text that is not a book, for the NotABookOnStdin case.
    const QobRun run = RunQob(args, StdinPipe("not a book"));
    EXPECT_EQ(run.status, 1);
    // The expected message is resolved too, so the paths in it match the arguments exactly.
    EXPECT_EQ(run.err, "qob: " + resolve(GetParam().message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReasonTest,
    testing::Values(
        ReasonCase{"ReadOnlyTarget", {"export", "rux", "T/book.qob", "T/read-only.rux"},
                   "cannot write T/read-only.rux: Permission denied"},
        ReasonCase{"MissingFolder", {"pack", "T/articles", "T/missing/out.qob"},
                   "cannot write T/missing/out.qob: No such file or directory"},
        ReasonCase{"FolderAsTarget", {"import", "T/novel.txt", "T/folder"}, "cannot write T/folder: Is a directory"},
        ReasonCase{"MissingBook", {"list", "T/missing.qob"}, "cannot open T/missing.qob: No such file or directory"},
        ReasonCase{"FolderAsBook", {"info", "T/folder"}, "cannot open T/folder: Is a directory"},
        ReasonCase{"MissingText", {"import", "T/missing.txt", "T/out.qob"},
                   "cannot open T/missing.txt: No such file or directory"},
        ReasonCase{"NotABookOnStdin", {"list", "-"}, "standard input is not a qob book"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

TEST(VersionTest, NamesTheProgramAndItsVersion) {
    // QOB_VERSION is joined to the literals by string literal concatenation.
    const QobRun run = RunQob({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "qob " QOB_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(TerminalTest, BinaryOutputIsNotWrittenToATerminal) {
    TempDir temp;
    WriteTestBook(temp / "book.qob", MakeList({{"t", "c"}}));
    // Binary output to "-" is refused before anything is written.
    const QobRun run = RunQob({"export", "rux", temp / "book.qob", "-"}, TerminalOutput());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("standard output is a terminal"), std::string::npos) << run.err;
}

// A book's texts may hold escape sequences: an OSC 52 clipboard write in a
// title, a screen clear and a C1 CSI in a content. A terminal sees them
// escaped; a pipe gets the bytes as they are.
struct EscapeCase {
    const char* name;
    std::vector<std::string> args;
    std::string onTerminal;
    std::string onPipe;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class TerminalEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalEscapeTest, EscapesControlsOnlyForATerminal) {
    TempDir temp;
    // U+009B (CSI) is 81 30 83 37 in GB18030.
    WriteTestBook(temp / "book.qob",
                  MakeList({{"evil\x1b]52;c;cHduZWQ=\x07", "a\x1b[2Jb\tc\r\nd\x81\x30\x83\x37[31m\x7f"}}));
    // The book path goes after the command word, so {"show", "1"} becomes show BOOK 1.
    std::vector<std::string> args = GetParam().args;
    args.insert(args.begin() + 1, temp / "book.qob");
    const QobRun terminal = RunQob(args, TerminalOutput());
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_EQ(terminal.out, GetParam().onTerminal);
    const QobRun pipe = RunQob(args);
    // Through a pipe the text is UTF-8 with "\r\n" made "\n" but controls left raw. Info shows no
    // book text, so both forms are equal.
    EXPECT_EQ(pipe.out, GetParam().onPipe);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TerminalEscapeTest,
    testing::Values(EscapeCase{"List", {"list"}, "1\tevil\\x1b]52;c;cHduZWQ=\\x07\n", "1\tevil\x1b]52;c;cHduZWQ=\x07\n"},
                    EscapeCase{"Show", {"show", "1"}, "a\\x1b[2Jb\tc\nd\\u009b[31m\\x7f",
                               "a\x1b[2Jb\tc\nd\xc2\x9b[31m\x7f"},
                    EscapeCase{"Info", {"info"}, "articles: 1\nkey: 123456789\n", "articles: 1\nkey: 123456789\n"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Heading patterns match characters, on UTF-8 and GB18030 novels alike.
struct HeadingCase {
    const char* name;
    std::string pattern;
    bool gb18030;
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class HeadingPatternTest : public testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingPatternTest, MatchesCharacters) {
    TempDir temp;
    const std::string novel = "第一章 甲\n正文一\n第二章 乙\n正文二\n第三章 丙\n正文三\n";
    const std::string textPath = temp / "novel.txt";
    WriteBytes(textPath, GetParam().gb18030 ? Utf8ToGb18030(novel) : novel);
    // The pattern is UTF-8 on the command line. Its "." must match one character, which is three
    // bytes in UTF-8 but two in GB18030.
    const QobRun run = RunQob({"import", textPath, temp / "out.qob", "--heading", GetParam().pattern});
    ASSERT_EQ(run.status, 0) << run.err;
    // Import reports on standard output the encoding it detected in the novel.
    EXPECT_EQ(run.out, std::string("articles: 3\nencoding: ") + (GetParam().gb18030 ? "GB18030" : "UTF-8") + "\n");
    // Titles are listed in UTF-8 whatever encoding the novel had.
    EXPECT_EQ(RunQob({"list", temp / "out.qob"}).out, "1\t第一章 甲\n2\t第二章 乙\n3\t第三章 丙\n");
}

INSTANTIATE_TEST_SUITE_P(Patterns, HeadingPatternTest,
                         testing::Values(HeadingCase{"AnyCharacterUtf8", "^第.章", false},
                                         HeadingCase{"AnyCharacterGb18030", "^第.章", true},
                                         HeadingCase{"BracketUtf8", "^第[一二三]章", false},
                                         HeadingCase{"BracketGb18030", "^第[一二三]章", true}),
                         [](const testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

// Patterns that crash or never finish in a backtracking engine: the tool
// ends normally, with a book or a usage error.
TEST(HeadingPatternLimits, HostilePatternsEndNormally) {
    TempDir temp;
    // The run of 60 "a"s lets the nested quantifiers blow up in a backtracking engine.
    WriteBytes(temp / "a.txt", std::string(60, 'a') + "\n" + "第一章\n");
    // 20000 nested groups; a recursive parser would run out of stack on it.
    const std::string deep = std::string(20000, '(') + "a" + std::string(20000, ')');
    for (const std::string& pattern : {deep, std::string("(a|aa)*b"), std::string("(((a*)*)*)*$x")}) {
        const QobRun run = RunQob({"import", temp / "a.txt", temp / "out.qob", "--heading", pattern});
        // 0 means a book was written and 2 a usage error; a crash gives neither.
        EXPECT_TRUE(run.status == 0 || run.status == 2) << run.status << run.err.substr(0, 200);
    }
}

}  // namespace
}  // namespace qob::test
