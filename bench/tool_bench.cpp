// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole `qob info` processes on three generated books against
// `openssl enc -rc4` and `cat` on the same files, run in turn in the same
// rounds so that a busy machine slows them alike, and reports medians, ratios
// and the peak memory of `qob info`.
//
//   qob-bench-tool [QOB [DIR]]   (QOB: the qob tool to time, the one built
//                                 beside this program by default; DIR: where
//                                 the books go, a fresh temporary directory
//                                 by default)
//
// Every process but the threaded `qob info` runs pinned to one CPU, so the
// figures compare single-threaded work; the threaded one may use two CPUs.

#define OPENSSL_SUPPRESS_DEPRECATED  // RC4() is the plain cipher, used to write the books
#include <openssl/rc4.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kRounds = 7;
constexpr std::int32_t kKey = 123456789;
// "123456789" padded to the 16 bytes that openssl enc takes for RC4
constexpr const char* kKeyHex = "31323334353637383900000000000000";

struct BookShape {
    const char* name;
    std::size_t articles;
    std::size_t contentBytes;
    bool threaded;  // also time qob with the keystream thread
};

const BookShape kShapes[] = {
    {"one article of 256 MiB", 1, 256 * kMiB, true},
    {"novel, 8192 articles of 32 KiB", 8192, 32 * 1024, false},
    {"10,000,000 empty articles", 10'000'000, 0, false},
};

void PutNumber(std::ofstream& out, std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    const char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 24)};
    out.write(bytes, 4);
}

// Enciphers with libcrypto, so the books do not depend on the code timed.
void PutField(std::ofstream& out, std::string text) {
    PutNumber(out, static_cast<std::int32_t>(text.size()));
    if (text.empty()) return;
    RC4_KEY key;
    const std::string keyText = std::to_string(kKey);
    RC4_set_key(&key, static_cast<int>(keyText.size()), reinterpret_cast<const unsigned char*>(keyText.data()));
    auto* bytes = reinterpret_cast<unsigned char*>(text.data());
    RC4(&key, text.size(), bytes, bytes);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteBook(const BookShape& shape, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("qob", 3);
    PutNumber(out, static_cast<std::int32_t>(shape.articles));
    PutNumber(out, kKey);
    const std::string content = qob::bench::Filler(shape.contentBytes, 7);
    for (std::size_t n = 0; n < shape.articles; ++n) {
        PutField(out, shape.contentBytes == 0 ? std::string() : "\xB5\xDA" + std::to_string(n + 1) + "\xD5\xC2");
        PutField(out, content);
    }
}

struct Run {
    double seconds = 0;
    double peakBytes = 0;
    bool ok = false;
};

// Runs `argv` with its output on /dev/null, pinned to the first `cpus` CPUs.
Run Time(const std::vector<std::string>& argv, int cpus) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0; cpu < cpus; ++cpu) CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct Contender {
    const char* label;
    std::vector<std::string> argv;
    int cpus;
    std::vector<Run> runs;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MedianSeconds(const Contender& contender) {
    std::vector<double> seconds;
    for (const Run& run : contender.runs) seconds.push_back(run.seconds);
    return Median(seconds);
}

double MedianPeak(const Contender& contender) {
    std::vector<double> peaks;
    for (const Run& run : contender.runs) peaks.push_back(run.peakBytes);
    return Median(peaks);
}

void TimeBook(const BookShape& shape, const std::string& qob, const std::string& path) {
    WriteBook(shape, path);
    const auto fileBytes = static_cast<double>(std::filesystem::file_size(path));
    std::vector<Contender> contenders = {
        {"qob info", {qob, "info", path}, 1, {}},
        {"openssl enc -rc4", {"openssl", "enc", "-rc4", "-provider", "legacy", "-provider", "default", "-K", kKeyHex,
                              "-in", path, "-out", "/dev/null"}, 1, {}},
        {"cat", {"cat", path}, 1, {}},
    };
    if (shape.threaded) contenders.push_back({"qob info, 2 CPUs", {qob, "info", path}, 2, {}});
    Time({"cat", path}, 1);  // the file into the page cache
    for (int round = 0; round < kRounds; ++round) {
        for (Contender& contender : contenders) contender.runs.push_back(Time(contender.argv, contender.cpus));
    }
    const double openssl = MedianSeconds(contenders[1]);
    const double cat = MedianSeconds(contenders[2]);
    std::printf("%s: %.1f MiB file\n", shape.name, fileBytes / kMiB);
    for (const Contender& contender : contenders) {
        const double seconds = MedianSeconds(contender);
        const bool ok = std::all_of(contender.runs.begin(), contender.runs.end(), [](const Run& r) { return r.ok; });
        std::printf("  %-18s %7.3f s  %5.2fx openssl  %6.2fx cat  peak %7.1f MiB = %4.2fx file%s\n",
                    contender.label, seconds, seconds / openssl, seconds / cat, MedianPeak(contender) / kMiB,
                    MedianPeak(contender) / fileBytes, ok ? "" : "  (FAILED)");
    }
    std::filesystem::remove(path);
}

// One line of Chinese prose in UTF-8.
const std::string kProseLine = "\xE5\xA4\xA9\xE8\x89\xB2\xE6\xB8\x90\xE6\x99\x9A\xEF\xBC\x8C"
                               "\xE4\xB9\xA6\xE7\x94\x9F\xE5\x90\x88\xE4\xB8\x8A\xE4\xB9\xA6"
                               "\xE5\x8D\xB7\xE3\x80\x82\n";

// `qob pack` of a directory of UTF-8 article files: its time and peak
// memory against the book it writes.
void TimePack(const std::string& qob, const std::string& dir) {
    constexpr int kFiles = 64;
    constexpr std::size_t kFileBytes = 4 * kMiB;
    const std::string texts = dir + "/texts";
    std::filesystem::create_directory(texts);
    std::string body;
    while (body.size() < kFileBytes) body += kProseLine;
    for (int n = 0; n < kFiles; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "/%04d.txt", n + 1);
        std::ofstream(texts + name, std::ios::binary) << "Chapter " << n + 1 << '\n' << body;
    }
    const std::string book = dir + "/packed.qob";
    std::vector<Run> runs;
    for (int round = 0; round < 3; ++round) runs.push_back(Time({qob, "pack", texts, book}, 1));
    std::vector<double> seconds, peaks;
    for (const Run& run : runs) {
        seconds.push_back(run.seconds);
        peaks.push_back(run.peakBytes);
    }
    const auto bookBytes = static_cast<double>(std::filesystem::file_size(book));
    std::printf("qob pack of %d UTF-8 files of %.0f MiB into a %.1f MiB book:\n", kFiles,
                static_cast<double>(kFileBytes) / kMiB, bookBytes / kMiB);
    std::printf("  qob pack           %7.3f s  peak %7.1f MiB = %4.2fx book%s\n", Median(seconds),
                Median(peaks) / kMiB, Median(peaks) / bookBytes, runs.back().ok ? "" : "  (FAILED)");
    std::filesystem::remove_all(texts);
    std::filesystem::remove(book);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string qob = argc > 1 ? argv[1] : QOB_TOOL_PATH;
    const std::string dir = argc > 2 ? argv[2] : qob::bench::MakeTemporaryDirectory();
    if (dir.empty()) return 1;
    std::printf("qob-bench-tool on %s; medians of %d alternated runs of %s\n", qob::bench::CpuName().c_str(),
                kRounds, qob.c_str());
    for (const BookShape& shape : kShapes) TimeBook(shape, qob, dir + "/bench.qob");
    TimePack(qob, dir);
    if (argc <= 2) std::filesystem::remove_all(dir);
    return 0;
}
