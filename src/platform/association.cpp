// SPDX-License-Identifier: GPL-3.0-or-later
#include "association.h"

#include <algorithm>
#include <iterator>

namespace qob::association {

namespace {

// The mimeapps.list group that WithDefaultHandler adds or edits.
constexpr std::string_view kDefaultGroup = "[Default Applications]";
// The marker in kDesktopEntryTemplate that DesktopEntry replaces with the Exec value.
constexpr std::string_view kExecPlaceholder = "@EXEC@";
constexpr const char* kOpenVerbCaption = "\xB4\xF2\xBF\xAA";  // 打开, code page 936

// Example: "  ab \r\n" gives "ab"; a line of only blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Each line with its terminator; a last line without one is kept too.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // With no newline left, npos clamps to size - 1 so the rest is one line; "a\nb" gives
        // "a\n" and "b", and empty text gives no lines.
        const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

bool IsGroupHeader(std::string_view line) { return Trim(line).starts_with('['); }

// A line without = has an empty key; "text/x = a" has the key "text/x", spaces trimmed.
std::string_view KeyOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, equals));
}

// Keeps a replaced line's CRLF; a line ending in LF or in nothing gets LF.
std::string_view TerminatorOf(std::string_view line) { return line.ends_with("\r\n") ? "\r\n" : "\n"; }

void EndLine(std::string& text) {
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
}

// Content that ignores what the file holds now, for entries written whole.
std::function<std::string(std::string_view)> Fixed(std::string content) {
    return [content = std::move(content)](std::string_view) { return content; };
}

// A null or relative value counts as unset.
std::optional<std::string> AbsoluteDir(const char* value) {
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// The variable if absolute, else home plus underHome: an unset data home with home /home/u gives
// /home/u/.local/share.
std::optional<std::string> BaseDir(const char* value, const std::optional<std::string>& home,
                                   std::string_view underHome) {
    if (auto dir = AbsoluteDir(value)) return dir;
    if (!home) return std::nullopt;
    return *home + std::string(underHome);
}

}  // namespace

std::vector<std::string> XdgDataDirsFrom(const char* dataDirs) {
    std::vector<std::string> dirs;
    std::string_view rest = dataDirs ? dataDirs : "";
    while (!rest.empty()) {
        // Splits on colons; empty and relative entries are dropped, so "/a::rel:/b" gives /a and
        // /b, and with none left the defaults below apply.
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string_view dir = rest.substr(0, colon);
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        if (dir.starts_with('/')) dirs.emplace_back(dir);
    }
    if (dirs.empty()) return {"/usr/local/share", "/usr/share"};
    return dirs;
}

std::vector<RegistryEntry> RegistryEntries(std::string_view programPath) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    // The command quotes both the program and %1, the opened file, so paths with spaces stay
    // whole; the icon is the program's icon at index 0.
    return {
        {".qob", "qob.vark"},
        {"qob.vark\\shell\\open", kOpenVerbCaption},
        {"qob.vark\\shell\\open\\command", "\"" + path + "\" \"%1\""},
        {"qob.vark\\DefaultIcon", path + ",0"},
    };
}

std::optional<XdgDirs> XdgDirsFrom(const char* dataHome, const char* configHome, const char* home) {
    const std::optional<std::string> homeDir = AbsoluteDir(home);
    std::optional<std::string> data = BaseDir(dataHome, homeDir, "/.local/share");
    std::optional<std::string> config = BaseDir(configHome, homeDir, "/.config");
    // Both directories must resolve; if either is missing, no directories are returned.
    if (!data || !config) return std::nullopt;
    return XdgDirs{std::move(*data), std::move(*config)};
}

bool ExecArgumentNeedsQuoting(std::string_view argument) {
    // The reserved characters of the desktop entry's Exec key; control
    // characters are quoted too, so that only plain text stays bare.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    // Example: "/opt/q reader" needs quotes for its space; "/opt/qob" does not.
    return argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos ||
           std::any_of(argument.begin(), argument.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F; });
}

std::string DesktopExecValue(std::string_view programPath) {
    // Some xdg-open fallbacks cannot run a quoted program, so a path is
    // quoted only when the rules ask for it. Inside quotes the arguments
    // parser wants \ before " ` $ and \; the whole value is then escaped
    // once more as a string, which doubles every backslash. A literal % is
    // written %% either way.
    const bool quoted = ExecArgumentNeedsQuoting(programPath);
    // Example: /opt/q$x is quoted for its $ and becomes "/opt/q\\$x" %f, while /opt/50% stays bare
    // as /opt/50%% %f.
    std::string exec = quoted ? "\"" : "";
    for (const char byte : programPath) {
        switch (byte) {
        case '"':
        case '`':
        case '$': exec += "\\\\"; exec += byte; break;
        // One backslash becomes four: two for the arguments parser, each doubled again by the
        // string escape.
        case '\\': exec += "\\\\\\\\"; break;
        case '%': exec += "%%"; break;
        // Control characters go out as backslash escapes, which the desktop entry's string
        // escaping turns back into the bytes.
        case '\n': exec += "\\n"; break;
        case '\t': exec += "\\t"; break;
        case '\r': exec += "\\r"; break;
        default: exec += byte;
        }
    }
    if (quoted) exec += '"';
    return exec + " %f";
}

std::string DesktopEntry(std::string_view programPath) {
    std::string entry(kDesktopEntryTemplate);
    const std::size_t at = entry.find(kExecPlaceholder);
    // Only the first marker is replaced; a template without one is returned as it is.
    if (at != std::string::npos) entry.replace(at, kExecPlaceholder.size(), DesktopExecValue(programPath));
    return entry;
}

std::string WithDefaultHandler(std::string_view mimeAppsList) {
    const std::string handler = std::string(kMimeType) + '=' + std::string(kDesktopFileName);
    const std::vector<std::string_view> lines = LinesOf(mimeAppsList);
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](std::string_view line) { return Trim(line) == kDefaultGroup; });
    // No such group: the text is kept, ended with a newline if needed, and the group with our line
    // follows at the end.
    if (header == lines.end()) {
        std::string result(mimeAppsList);
        EndLine(result);
        return result + std::string(kDefaultGroup) + '\n' + handler + '\n';
    }
    // The group runs until the next header line; the key is looked for only inside it.
    const auto groupEnd = std::find_if(std::next(header), lines.end(), IsGroupHeader);
    const auto found = std::find_if(std::next(header), groupEnd,
                                    [](std::string_view line) { return KeyOf(line) == kMimeType; });
    const auto existing = found == groupEnd ? lines.end() : found;
    std::string result;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        // Only the first line with our key is replaced, keeping its terminator; later ones stay.
        if (line == existing) {
            result += handler;
            result += TerminatorOf(*line);
            continue;
        }
        result += *line;
        // A header that was the file's last line without a newline gets one before the handler
        // line.
        if (line == header && existing == lines.end()) {
            EndLine(result);
            result += handler + '\n';
        }
    }
    return result;
}

bool GlobsKnowOurType(std::string_view globs2) {
    // Lines are weight:type:pattern, optionally followed by :flags.
    const std::string wanted = ':' + std::string(kMimeType) + ":*.qob";
    for (std::string_view line : LinesOf(globs2)) {
        line = Trim(line);
        const std::size_t at = line.find(wanted);
        // A colon before the match means it does not sit in the type field just after the weight.
        if (at == std::string_view::npos || line.substr(0, at).find(':') != std::string_view::npos) continue;
        const std::string_view after = line.substr(at + wanted.size());
        if (after.empty() || after.starts_with(':')) return true;
    }
    return false;
}

bool MimeInfoCacheNamesUs(std::string_view mimeInfoCache) {
    for (const std::string_view line : LinesOf(mimeInfoCache)) {
        if (KeyOf(line) != kMimeType) continue;
        // The value is a ; separated list; each name is compared whole with kDesktopFileName, so a
        // longer name containing it does not match.
        std::string_view ids = Trim(line.substr(line.find('=') + 1));
        while (!ids.empty()) {
            const std::size_t semicolon = std::min(ids.find(';'), ids.size());
            if (ids.substr(0, semicolon) == kDesktopFileName) return true;
            ids.remove_prefix(std::min(semicolon + 1, ids.size()));
        }
    }
    return false;
}

std::vector<Refresh> RefreshesToRun(const std::vector<FileEntry>& entries, const FilesOutcome& outcome,
                                    DatabasesKnow know) {
    std::vector<Refresh> refreshes;
    // Only the entries counted in outcome.done are considered, clamped to the list's length.
    const std::size_t inPlace = std::min(outcome.done, entries.size());
    for (std::size_t i = 0; i < inPlace; ++i) {
        const Refresh refresh = entries[i].refresh;
        // The mime database answers for the type, the desktop database for the handler.
        const bool known = refresh == Refresh::MimeDatabase ? know.ourType : know.ourHandler;
        const bool changed =
            std::find(outcome.refreshes.begin(), outcome.refreshes.end(), refresh) != outcome.refreshes.end();
        // A refresh runs when outcome.refreshes lists it or its database does not yet know our
        // entry; entries with Nothing never add one.
        if (refresh != Refresh::Nothing && (changed || !known)) refreshes.push_back(refresh);
    }
    return refreshes;
}

std::vector<FileEntry> FreedesktopEntries(const std::string& programPath, const XdgDirs& dirs) {
    // A relative program path yields nothing to write.
    if (!programPath.starts_with('/')) return {};
    // The order matters to RefreshesToRun, which looks only at the first outcome.done entries;
    // mimeapps.list alone is rewritten from its current text.
    return {
        {dirs.dataHome + "/mime/packages/x-qob.xml", Fixed(std::string(kMimePackage)), Refresh::MimeDatabase},
        {dirs.dataHome + "/applications/" + std::string(kDesktopFileName), Fixed(DesktopEntry(programPath)),
         Refresh::DesktopDatabase},
        {dirs.configHome + "/mimeapps.list", [](std::string_view current) { return WithDefaultHandler(current); },
         Refresh::Nothing, true},
        {dirs.dataHome + "/icons/hicolor/scalable/apps/qob-editor.svg", Fixed(std::string(kIcon)), Refresh::Nothing},
    };
}

}  // namespace qob::association
