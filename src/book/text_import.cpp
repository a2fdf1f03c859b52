// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_import.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "codec.h"

namespace qob {

namespace {

// Byte order marks are checked only at the very start of the file. Decode strips the UTF-8 and
// GB18030 ones, and IsPlainText rejects a file that opens with either UTF-16 one.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kGb18030Bom = "\x84\x31\x95\x33";
constexpr std::string_view kUtf16LittleEndianBom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";

// Counted in characters by CharacterCount, not in bytes, and checked on the trimmed line.
constexpr std::size_t kLongestChapterHeading = 40;
// Means no length limit. IsHeading skips the count entirely when it is set, so rules from
// FromPattern never pay for counting.
constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();

// Besides ASCII white space, the ideographic space (indenting Chinese
// paragraphs) and the no-break space, as UTF-8.
constexpr std::string_view kWideSpaces[] = {"\xE3\x80\x80", "\xC2\xA0"};

// Line breaks need no check here because SplitLines has already removed them.
bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Gives the byte length of one space at the front, or 0 when there is none, so Trim removes a
// three- or two-byte wide space whole and never cuts one in half.
std::size_t SpaceAtFront(std::string_view text) {
    if (!text.empty() && IsAsciiSpace(text.front())) return 1;
    for (std::string_view space : kWideSpaces) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

std::size_t SpaceAtBack(std::string_view text) {
    if (!text.empty() && IsAsciiSpace(text.back())) return 1;
    for (std::string_view space : kWideSpaces) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

// Peels off one space at a time from each end until none is left. The result views the same bytes,
// so it lives only as long as the text behind `line`.
std::string_view Trim(std::string_view line) {
    while (const std::size_t n = SpaceAtFront(line)) line.remove_prefix(n);
    while (const std::size_t n = SpaceAtBack(line)) line.remove_suffix(n);
    return line;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), which equals the number of
// characters in valid UTF-8. "第1章" has 3+1+3 = 7 bytes, of which 3 are leads.
std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The pattern is anchored with ^, so the heading word must open the line. The Latin form needs a
// space or tab before an Arabic or Roman number and then a word boundary, so "Chapter 3a" fails
// while "Chapter 3: x" matches.
std::string ChapterPattern() {
    const std::string space = "[ \\t　]*";
    const std::string number = "[0-9０-９零〇○一二两三四五六七八九十百千万]+";
    return "^(?:第" + space + number + space + "[章回节節卷集部篇]|卷" + space + number +
           "|chapter[ \\t]+(?:[0-9]+|[ivxlcdm]+)\\b)";
}

// UTF-8, so that "." and bracket expressions take whole characters; no
// captures, since only whether a line matches counts; no logging, since a
// bad pattern is reported by the caller.
RE2::Options PatternOptions() {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_never_capture(true);
    options.set_log_errors(false);
    return options;
}

struct DecodedText {
    TextEncoding encoding;
    std::string utf8;
};

// A byte order mark decides first. A file without one that is valid UTF-8, plain ASCII included,
// is taken as UTF-8; anything else is converted from GB18030.
DecodedText Decode(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) return {TextEncoding::Utf8, std::string(bytes.substr(kUtf8Bom.size()))};
    if (bytes.starts_with(kGb18030Bom)) {
        return {TextEncoding::Gb18030, Gb18030ToUtf8(bytes.substr(kGb18030Bom.size()))};
    }
    if (IsValidUtf8(bytes)) return {TextEncoding::Utf8, std::string(bytes)};
    return {TextEncoding::Gb18030, Gb18030ToUtf8(bytes)};
}

// A NUL byte anywhere, or a leading UTF-16 byte order mark, rejects the file before any decoding
// is tried.
bool IsPlainText(std::string_view bytes) {
    return bytes.find('\0') == std::string_view::npos && !bytes.starts_with(kUtf16LittleEndianBom) &&
           !bytes.starts_with(kUtf16BigEndianBom);
}

// Lines end at "\r\n", "\n" or a lone "\r"; the breaks are dropped. The
// next of each break byte is found with memchr and kept until passed, so the
// text is scanned once at memchr's speed.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const char* const start = text.data();
    const char* const end = start + text.size();
    const auto next = [end](const char* from, char byte) {
        const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* lineFeed = next(start, '\n');
    const char* carriageReturn = next(start, '\r');
    // Tracing "a\r\nb\rc\n" gives "a", "b", "c" and a final empty line. The "\r\n" pair counts as
    // one break, and a break at the very end still starts a new line.
    for (const char* begin = start;;) {
        if (lineFeed < begin) lineFeed = next(begin, '\n');
        if (carriageReturn < begin) carriageReturn = next(begin, '\r');
        const char* lineEnd = std::min(lineFeed, carriageReturn);
        lines.emplace_back(begin, static_cast<std::size_t>(lineEnd - begin));
        // The line is pushed before this check, so an empty text still yields one empty line.
        if (lineEnd == end) return lines;
        // The end test comes first because a "\r" in the last byte has no following byte to read.
        const bool crlf = *lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n';
        begin = lineEnd + (crlf ? 2 : 1);
    }
}

// An article still as lines: its title and the range [first, end) of its
// content lines.
struct Draft {
    std::string_view title;
    std::size_t first;
    std::size_t end;
};

// Each heading closes the previous draft at its own index and opens one starting on the next line.
// Lines ["intro", "第一章 A", "text"] give {前言, 0, 1} and {第一章 A, 2, 3}. Titles view the lines' text,
// so that text must outlive the drafts.
std::vector<Draft> Drafts(const std::vector<std::string_view>& lines, const HeadingRule& rule) {
    std::vector<Draft> drafts{{kForewordTitle, 0, 0}};
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = Trim(lines[n]);
        // Blank lines are skipped before the rule is asked, so a pattern that matches empty text
        // can never produce an empty title.
        if (line.empty() || !rule.IsHeading(line)) continue;
        drafts.back().end = n;
        drafts.push_back({line, n + 1, 0});
    }
    // The last draft runs to the end of the text, and the foreword draft always exists, even when
    // it is empty.
    drafts.back().end = lines.size();
    return drafts;
}

// The lines joined with "\r\n", without the blank lines at both ends.
std::string ContentOf(const std::vector<std::string_view>& lines, std::size_t first, std::size_t end) {
    while (first < end && IsBlank(lines[first])) ++first;
    while (end > first && IsBlank(lines[end - 1])) --end;
    std::string content;
    for (std::size_t n = first; n < end; ++n) {
        // Separators go only between lines, so the content has no trailing break. Inner blank
        // lines and each line's own spaces are kept.
        if (n > first) content += "\r\n";
        content += lines[n];
    }
    return content;
}

}  // namespace

HeadingRule::HeadingRule(std::shared_ptr<const re2::RE2> pattern, std::size_t longestLine,
                         std::vector<std::string_view> openings)
    : pattern_(std::move(pattern)), longestLine_(longestLine), openings_(std::move(openings)) {}

HeadingRule HeadingRule::Chapters() {
    // The pattern is built once on the first call, thread-safely as a function-local static, and
    // shared by every rule returned.
    static const auto pattern = [] {
        RE2::Options options = PatternOptions();
        // Ignoring case lets "chapter", "Chapter" and "CHAPTER" all match.
        options.set_case_sensitive(false);
        return std::make_shared<const RE2>(ChapterPattern(), options);
    }();
    // The openings are the first characters the pattern allows. Both cases of "c" are listed
    // because the pattern ignores case while starts_with does not.
    return HeadingRule(pattern, kLongestChapterHeading, {"第", "卷", "c", "C"});
}

std::optional<HeadingRule> HeadingRule::FromPattern(const std::string& pattern, std::string* problem) {
    // The pattern keeps case sensitivity and has neither a length limit nor openings, so every
    // non-blank line is tested against it in full.
    auto compiled = std::make_shared<const RE2>(pattern, PatternOptions());
    if (!compiled->ok()) {
        // `problem` may be null when the caller only needs to know whether the pattern is valid.
        if (problem) *problem = compiled->error();
        return std::nullopt;
    }
    return HeadingRule(std::move(compiled), kAnyLength, {});
}

bool HeadingRule::IsHeading(std::string_view line) const {
    const auto opens = [line](std::string_view opening) { return line.starts_with(opening); };
    // The cheapest checks run first: the byte prefix, then the character count, and the regular
    // expression only after both pass.
    if (!openings_.empty() && std::none_of(openings_.begin(), openings_.end(), opens)) return false;
    if (longestLine_ != kAnyLength && CharacterCount(line) > longestLine_) return false;
    return RE2::PartialMatch(line, *pattern_);
}

ImportedText ImportPlainText(std::string_view fileBytes, std::string_view untitledTitle, const HeadingRule& rule) {
    // A rejected file yields no articles and reports UTF-8 as its encoding.
    if (!IsPlainText(fileBytes)) return {ImportOutcome::NotText, TextEncoding::Utf8, {}};
    const DecodedText decoded = Decode(fileBytes);
    ImportedText imported{ImportOutcome::Ok, decoded.encoding, {}};
    // The line views point into decoded.utf8, which outlives them within this call.
    const std::vector<std::string_view> lines = SplitLines(decoded.utf8);
    std::vector<Draft> drafts = Drafts(lines, rule);
    // With no heading found, the foreword draft holds the whole text and takes the caller's title.
    if (drafts.size() == 1) drafts.front().title = untitledTitle;
    for (const Draft& draft : drafts) {
        std::string content = ContentOf(lines, draft.first, draft.end);
        // The first draft is found by its address. Dropping it when blank is how a blank file
        // yields no article at all.
        const bool isForeword = &draft == &drafts.front();
        if (isForeword && content.empty()) continue;
        // Titles and contents always leave as GB18030, so UTF-8 input is re-encoded as well.
        imported.articles.Append({Utf8ToGb18030(draft.title), Utf8ToGb18030(content)});
    }
    return imported;
}

}  // namespace qob
