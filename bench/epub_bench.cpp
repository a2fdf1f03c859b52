// SPDX-License-Identifier: GPL-3.0-or-later
// qob export epub and qob import of an EPUB against zip -r and unzip of the
// same text (one UTF-8 file per article), measured in the same run,
// alternating, three rounds, medians. Speed ratio = the yardstick's time /
// qob's time; the goal is at least 0.5.
//
//   qob-bench-epub [megabytes] [articles]     (default 100 5000)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "book_file.h"
#include "codec.h"

namespace {

namespace fs = std::filesystem;

// Each comparison runs three rounds, and Median takes the middle one, so a single slow round
// caused by other load on the machine does not move the result.
constexpr int kRounds = 3;

std::string CpuModel() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

// Any command that exits non-zero, or a shell that cannot start, ends the whole benchmark with
// status 1, so a failed zip or qob run is never timed as if it had worked.
void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Chinese prose in paragraphs, as a novel's chapters hold it: common
// characters in an unpredictable order, so that it compresses like real
// text rather than like one sentence repeated.
std::string ChapterText(std::size_t bytes, std::size_t number) {
    // Built once, on the first call: the GB18030 form of the character string, cut into two-byte
    // pieces. This relies on every one of these characters taking two bytes in GB18030.
    static const std::vector<std::string> characters = [] {
        const std::string common = qob::Utf8ToGb18030(
            "的一是不了人我在有他这中大来上个国到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可里后"
            "天小么心多心起发好看想样前开手用能没而只见明长所已头面水成将两些日问把话又事情老同无方正从知还天色渐"
            "晚书生合上中卷望窗外细雨想远故旧时光提笔写几行划风山江河月夜城门马车酒茶花树云");
        std::vector<std::string> list;
        // The n + 1 < size test leaves out a lone trailing byte rather than storing a half
        // character.
        for (std::size_t n = 0; n + 1 < common.size(); n += 2) list.push_back(common.substr(n, 2));
        return list;
    }();
    const std::string comma = qob::Utf8ToGb18030("，");
    const std::string stop = qob::Utf8ToGb18030("。");
    const std::string indent = qob::Utf8ToGb18030("　　");
    // The seed is mixed from the article number, so each article gets different text and every run
    // produces the same books.
    std::uint32_t seed = static_cast<std::uint32_t>(number) * 2654435761u + 1;
    std::string text = indent;
    while (text.size() < bytes) {
        // A linear congruential step. Bits 8 and up choose the character, and the top byte chooses
        // what punctuation follows it.
        seed = seed * 1664525u + 1013904223u;
        text += characters[(seed >> 8) % characters.size()];
        // mark is in 0..63. A value of 0 (1 in 64) ends the paragraph with a full stop, CRLF and a
        // new indent; 1-3 (3 in 64) add a comma; 4-5 (2 in 64) add a full stop; any other value
        // adds nothing.
        const std::uint32_t mark = (seed >> 24) % 64;
        if (mark == 0) text += stop + "\r\n" + indent;
        else if (mark < 4) text += comma;
        else if (mark < 6) text += stop;
    }
    return text;
}

struct Pair {
    const char* what;
    std::string yardstick;
    std::string ours;
};

void Compare(const Pair& pair, const fs::path& dir) {
    std::vector<double> yard;
    std::vector<double> ours;
    for (int round = 0; round < kRounds; ++round) {
        // Clearing the unzip target before each round means unzip always writes fresh files
        // instead of meeting the previous round's output.
        fs::remove_all(dir / "unzipped");
        // The yardstick and qob run alternately in each round, so a change in machine load falls
        // on both.
        yard.push_back(Seconds([&] { Run(pair.yardstick); }));
        ours.push_back(Seconds([&] { Run(pair.ours); }));
    }
    const double yardSeconds = Median(yard);
    const double ourSeconds = Median(ours);
    // The ratio is the yardstick's time over qob's, so higher is better: a yardstick at 1.0 s and
    // qob at 2.0 s give 0.50, which just meets the goal.
    std::printf("%-12s yardstick %.2f s, qob %.2f s: speed ratio %.2f (goal >= 0.5)\n", pair.what, yardSeconds,
                ourSeconds, yardSeconds / ourSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 100;
    const std::size_t articles = argc > 2 ? std::stoul(argv[2]) : 5000;
    const fs::path dir = fs::temp_directory_path() / "qob-bench-epub";
    fs::remove_all(dir);
    fs::create_directories(dir / "text");

    qob::ArticleList book;
    // With the defaults this is 100,000,000 / 5000 = 20,000 bytes of GB18030 content per article.
    // The division truncates.
    const std::size_t articleBytes = megabytes * 1000 * 1000 / articles;
    for (std::size_t n = 1; n <= articles; ++n) {
        qob::Article article{qob::Utf8ToGb18030("第" + std::to_string(n) + "章 细雨"), ChapterText(articleBytes, n)};
        // Each text file holds the title line, then the content in UTF-8 with CRLF turned into LF,
        // which is the yardstick's copy of the same article.
        std::ofstream((dir / "text" / (std::to_string(n) + ".txt")).string(), std::ios::binary)
            << qob::Gb18030ToUtf8(article.title) << '\n' << qob::CrlfToLf(qob::Gb18030ToUtf8(article.content));
        book.Append(std::move(article));
    }
    const std::string bookPath = (dir / "book.qob").string();
    if (qob::WriteBookWithKey(bookPath, book, 123456789) != qob::WriteOutcome::Ok) return 1;
    // The in-memory book is freed before timing starts, so it does not weigh on the processes
    // being timed.
    book.Clear();

    const std::string qob = QOB_TOOL_PATH;
    const std::string d = dir.string();
    std::printf("CPU: %s\nbook: %.1f MB, %zu articles; the same text as UTF-8 files: %.1f MB\n", CpuModel().c_str(),
                static_cast<double>(fs::file_size(bookPath)) / 1e6, articles, [&] {
                    std::uintmax_t total = 0;
                    for (const auto& entry : fs::directory_iterator(dir / "text")) total += entry.file_size();
                    return static_cast<double>(total) / 1e6;
                }());
    // The export comparison must run first, because it creates text.zip and book.epub, which the
    // import comparison reads. rm -f makes zip build a new archive each round instead of updating
    // the old one.
    Compare({"export epub", "cd " + d + " && rm -f text.zip && zip -q -r text.zip text",
             qob + " export epub " + bookPath + " " + d + "/book.epub"},
            dir);
    // The import output is discarded so that printing to the terminal is not part of qob's time.
    Compare({"import epub", "unzip -q -o " + d + "/text.zip -d " + d + "/unzipped",
             qob + " import " + d + "/book.epub " + d + "/back.qob >/dev/null"},
            dir);
    std::printf("sizes: book.epub %.1f MB, text.zip %.1f MB\n", static_cast<double>(fs::file_size(dir / "book.epub")) / 1e6,
                static_cast<double>(fs::file_size(dir / "text.zip")) / 1e6);
    fs::remove_all(dir);
    return 0;
}
