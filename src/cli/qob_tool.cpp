// SPDX-License-Identifier: GPL-3.0-or-later
#include "qob_tool.h"

#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

#include "commands.h"
#include "epub_commands.h"

namespace qob::cli {

namespace {

// Each entry ties a command word to its help text, its exact operand count, an optional operand
// check and one of two runners.
struct CommandEntry {
    std::string_view name;
    std::string_view operands;
    // This is an exact count; CheckOperandCount rejects both fewer and more operands.
    std::size_t operandCount;
    std::string_view summary;
    std::string_view details;
    // run is called only when runWithOption is null; import sets run to null and uses
    // runWithOption instead.
    int (*run)(const Operands&, Console&);
    // It may be null. When it is set, it runs only after the count has passed, so it may index
    // operands freely.
    std::string (*check)(const Operands&);
    // The one option with a value that a command may take, and the runner
    // that receives it (instead of `run`).
    std::string_view valueOption = {};
    // When valueOption is empty, the command accepts no option with a value, and a word like
    // "--heading" becomes an unknown option.
    int (*runWithOption)(const Operands&, const std::optional<std::string>&, Console&) = nullptr;
};

// This note, the next two and each command's details are appended to both the overview and every
// command's help.
constexpr std::string_view kTextNote =
    "Text on the terminal and in text files is UTF-8 with \"\\n\" line breaks;\n"
    "inside a book it is GB18030 with \"\\r\\n\".\n";

constexpr std::string_view kExitNote =
    "Exit status: 0 on success; 1 when a file cannot be opened or written, is not\n"
    "a book, or the book is damaged (what could be read is still written out);\n"
    "2 for a usage error.\n";

// The "-" operand reaches the commands as an operand because SplitCommandWords keeps a bare "-" as
// one.
constexpr std::string_view kStreamNote =
    "A BOOK or TEXT of \"-\" is standard input; an OUT, or the BOOK that pack and\n"
    "import write, of \"-\" is standard output (a pipe or a file, not a terminal).\n";

// One line per command; the order is the order of the overview.
const CommandEntry kCommands[] = {
    {"info", "BOOK", 1, "Prints the number of articles and the book's key",
     "The lines are \"articles: N\" and \"key: K\"; a damaged book adds\n"
     "\"damaged: yes (header says M)\", where M is the count its header announces.\n",
     RunInfo, nullptr},
    {"list", "BOOK", 1, "Prints one line per article: its number from 1, a tab, its title",
     "A line break inside a title is shown as a space.\n", RunList, nullptr},
    {"show", "BOOK N", 2, "Prints the content of article N, counted from 1",
     "Nothing is added after the content, not even a line break.\n", RunShow,
     CheckShowOperands},
    {"unpack", "BOOK DIR", 2, "Writes one text file per article into DIR",
     "DIR is created, or must be empty. The files are named 0001.txt, 0002.txt, ...\n"
     "(with more digits for books of 10000 articles or more). Each holds the title\n"
     "on its first line and the content after it. A book with a line break in a\n"
     "title is refused, since the first line could not keep it. An article whose\n"
     "bytes would not pack back unchanged (bytes that are not GB18030 text, line\n"
     "breaks other than \"\\r\\n\") is written with a warning that names it.\n",
     RunUnpack, nullptr},
    {"pack", "DIR BOOK", 2, "Writes a book made of the .txt files of DIR, in name order",
     "The first line of each file is the article's title, the rest its content;\n"
     "a file whose text does not end with a line break gives a content that does\n"
     "not end with one either. Files that are not UTF-8 or hold a NUL byte are\n"
     "refused. An existing BOOK is replaced only once the new one has been\n"
     "written whole.\n",
     RunPack, nullptr},
    {"export", "rux|custom|epub|txt BOOK OUT", 3, "Writes the book to OUT in another layout",
     "rux: the book's layout without key and cipher.\n"
     "custom: for each article a numbered heading with its title, then its content,\n"
     "each ending in \"\\r\\n\" and a NUL byte.\n"
     "epub: an EPUB 3 e-book for any e-reader: one chapter per article, the titles\n"
     "as its table of contents, each line of a content a paragraph; its title is\n"
     "BOOK's file name without the extension.\n"
     "txt: UTF-8 text, per article its title, a blank line, its content and a blank\n"
     "line; 'qob import' reads it back when the titles are chapter headings.\n"
     "epub and txt convert the texts from GB18030 and warn, naming the article, where\n"
     "bytes are not GB18030 text (they become U+FFFD).\n",
     RunExportAnyLayout, CheckExportAnyLayout},
    {"import", "TEXT|EPUB BOOK [--heading REGEX]", 2,
     "Writes a book made of a plain-text file or an EPUB, one article per chapter",
     "TEXT is read as UTF-8 when it is valid UTF-8 (a byte order mark is allowed),\n"
     "and as GB18030 otherwise. An article begins at each chapter heading: a line of\n"
     "at most 40 characters that begins like \"第一章\", \"第12回\", \"第3节\", \"卷一\",\n"
     "\"Chapter 3\" or \"CHAPTER IV\"; the heading, trimmed, is its title. Text before\n"
     "the first heading becomes an article titled \"前言\", a file without headings\n"
     "one article named after the file. Blank lines at the start and end of each\n"
     "article are dropped. Prints the number of articles and the encoding read; a\n"
     "file without text writes no book.\n"
     "--heading REGEX: the lines in which this regular expression is found (in\n"
     "the trimmed line, as characters; RE2 syntax, as in Perl without\n"
     "backreferences or lookaround) begin the articles instead.\n"
     "An EPUB (a .epub name, or a file that starts like a zip archive) gives one\n"
     "article per document of its reading order, titled as in its table of\n"
     "contents (else by its first heading, else its file name), each paragraph a\n"
     "line. Encrypted (DRM) EPUBs and damaged or oversized archives are refused;\n"
     "characters GB18030 cannot hold become '?' with a warning.\n",
     nullptr, nullptr, "--heading", RunImportTextOrEpub},
};

// Only these two spellings count as help; any other word starting with '-' goes through the option
// checks.
bool IsHelpFlag(std::string_view word) { return word == "--help" || word == "-h"; }

// The search is linear and case-sensitive; null tells Dispatch the word is not a command.
const CommandEntry* FindCommand(std::string_view name) {
    for (const CommandEntry& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// The summaries carry no final period; one is added here and in PrintCommandHelp.
void PrintOverview(std::ostream& out) {
    out << "usage: qob COMMAND OPERANDS...\n"
           "       qob --help | --version\n\n"
           "Reads, writes and converts qob e-books.\n\nCommands:\n";
    for (const CommandEntry& command : kCommands) {
        // Each command takes two lines: its usage on the first, and its summary indented below.
        out << "  " << command.name << ' ' << command.operands << "\n      " << command.summary << ".\n";
    }
    out << "\nRun 'qob COMMAND --help' for one command's details.\n\n"
        << kStreamNote << '\n' << kTextNote << '\n' << kExitNote;
}

void PrintCommandHelp(const CommandEntry& command, std::ostream& out) {
    out << "usage: qob " << command.name << ' ' << command.operands << "\n\n"
        << command.summary << ".\n\n" << command.details << '\n' << kStreamNote << '\n' << kTextNote << '\n'
        << kExitNote;
}

// With no command known, the generic usage line points to the overview instead of one command's
// operands.
int UsageError(Console& console, const CommandEntry* command, std::string_view problem) {
    console.err << "qob: " << problem << '\n';
    if (command) {
        console.err << "usage: qob " << command->name << ' ' << command->operands << '\n';
    } else {
        console.err << "usage: qob COMMAND OPERANDS... (see 'qob --help')\n";
    }
    return kUsageError;
}

// Only one of these outcomes stops the split early: a help flag, or a problem. Otherwise operands
// and optionValue hold everything that was parsed.
struct CommandWords {
    Operands operands;
    std::optional<std::string> optionValue;
    bool helpAsked = false;
    std::string problem;
};

// Operands, the command's value option ("--heading X" or "--heading=X"), a
// help flag, or the first unknown option; "--" ends the options so that a
// file name may start with "-".
CommandWords SplitCommandWords(const std::vector<std::string>& words, std::string_view valueOption) {
    CommandWords result;
    bool optionsEnded = false;
    // The prefix "--heading=" is built once so that each word can be matched against it.
    const std::string valueEquals = std::string(valueOption) + '=';
    for (auto word = words.begin(); word != words.end(); ++word) {
        // A bare "-" names a standard stream, so it is an operand, not an option. After "--",
        // every word is an operand, even one that starts with '-'.
        if (optionsEnded || *word == "-" || !word->starts_with('-')) {
            result.operands.push_back(*word);
        } else if (*word == "--") {
            optionsEnded = true;
        } else if (IsHelpFlag(*word)) {
            result.helpAsked = true;
            return result;
        } else if (!valueOption.empty() && *word == valueOption) {
            // Given as the last word, the option has nothing to take, and this is reported as a
            // usage problem.
            if (std::next(word) == words.end()) {
                result.problem = "option '" + *word + "' needs a value";
                return result;
            }
            // The next word is taken as the value even if it starts with '-'. When the option is
            // repeated, the last value wins.
            result.optionValue = *++word;
        } else if (!valueOption.empty() && word->starts_with(valueEquals)) {
            // "--heading=" alone gives an empty value, which still counts as given, unlike a
            // missing option.
            result.optionValue = word->substr(valueEquals.size());
        } else {
            // Only the first unknown option is reported, and the words after it are not examined.
            result.problem = "unknown option '" + *word + "'";
            return result;
        }
    }
    return result;
}

std::string CheckOperandCount(const CommandEntry& command, const Operands& operands) {
    // Example: "show BOOK" has 1 of 2 operands, so it is reported as missing operands.
    if (operands.size() < command.operandCount) return std::string(command.name) + ": missing operands";
    if (operands.size() > command.operandCount) return std::string(command.name) + ": too many operands";
    return {};
}

int RunCommand(const CommandEntry& command, const std::vector<std::string>& words, Console& console) {
    // Each command passes its own option name, so the same words can be valid for import and
    // unknown for the others.
    const CommandWords split = SplitCommandWords(words, command.valueOption);
    if (split.helpAsked) {
        PrintCommandHelp(command, console.out);
        return kSuccess;
    }
    std::string problem = split.problem;
    // The checks run in a fixed order: option errors, then the count, then the command's own
    // check. The first problem found is the one reported, and the later checks may rely on the
    // earlier ones having passed.
    if (problem.empty()) problem = CheckOperandCount(command, split.operands);
    if (problem.empty() && command.check) problem = command.check(split.operands);
    if (!problem.empty()) return UsageError(console, &command, problem);
    // Only the option-taking runner receives the value, which stays empty when the option was not
    // given.
    if (command.runWithOption) return command.runWithOption(split.operands, split.optionValue, console);
    return command.run(split.operands, console);
}

// Only the first word is tested for help or version, so "qob --help list" prints the overview, not
// the help for list.
int Dispatch(const std::vector<std::string>& args, Console& console) {
    if (args.empty()) return UsageError(console, nullptr, "missing command");
    if (IsHelpFlag(args[0])) {
        PrintOverview(console.out);
        return kSuccess;
    }
    if (args[0] == "--version") {
        // The version text is the QOB_VERSION macro, which is used here and never defined in this
        // file.
        console.out << "qob " << QOB_VERSION << '\n';
        return kSuccess;
    }
    const CommandEntry* command = FindCommand(args[0]);
    // An unknown command word gets the generic usage line, since there is no command whose
    // operands could be shown.
    if (!command) return UsageError(console, nullptr, "unknown command '" + args[0] + "'");
    // The command word is dropped, and the remaining words go to that command's own parsing.
    return RunCommand(*command, {args.begin() + 1, args.end()}, console);
}

}  // namespace

// Console holds references, so this copy writes to the caller's own streams.
int RunQob(const std::vector<std::string>& args, Console console) {
    const int status = Dispatch(args, console);
    // The flush brings out a write error that is still held in the buffer. The stream state
    // checked next then covers everything written.
    console.out.flush();
    // A failed write to standard output overrides the command's status, even a success, and is
    // reported on the error stream.
    if (!console.out) return Fail(console, "cannot write to standard output");
    return status;
}

}  // namespace qob::cli
