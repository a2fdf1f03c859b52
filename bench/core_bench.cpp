// SPDX-License-Identifier: GPL-3.0-or-later
// The book core inside one process: the RC4 loop against OpenSSL's RC4
// (libcrypto), and ReadBook and WriteBook on two generated books of 256 MiB
// against OpenSSL deciphering the same fields, each a median of rounds that
// run the contenders in turn. Whole processes are timed by qob-bench-tool.
//
//   qob-bench-core [DIR]   (DIR: where the books go; a fresh temporary
//                           directory by default)

#define OPENSSL_SUPPRESS_DEPRECATED  // RC4() is the plain cipher, fine for timing
#include <openssl/rc4.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "book_file.h"
#include "file_source.h"
#include "rc4.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kBookBytes = 256 * kMiB;
constexpr int kRounds = 7;

struct BookShape {
    const char* name;
    std::size_t articles;
    std::size_t contentBytes;
};

const BookShape kShapes[] = {
    {"novel (8192 x 32 KiB)", 8192, 32 * 1024},
    {"single article (256 MiB)", 1, kBookBytes},
};

qob::ArticleList Generate(const BookShape& shape) {
    qob::ArticleList list;
    list.Reserve(shape.articles);
    for (std::size_t n = 0; n < shape.articles; ++n) {
        list.Append({"\xB5\xDA" + std::to_string(n + 1) + "\xD5\xC2",
                     qob::bench::Filler(shape.contentBytes, static_cast<std::uint32_t>(n))});
    }
    return list;
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::int32_t LittleEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t n = 4; n-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + n]);
    return static_cast<std::int32_t>(value);
}

// Every field of the book's bytes deciphered in place, each from a fresh
// key schedule, as a book asks.
void OpenSslDecipher(std::string& book) {
    const std::string keyText = qob::KeyText(LittleEndian(book, 7));
    for (std::size_t at = 11; at + 4 <= book.size();) {
        const auto size = static_cast<std::size_t>(LittleEndian(book, at));
        RC4_KEY key;
        RC4_set_key(&key, static_cast<int>(keyText.size()), reinterpret_cast<const unsigned char*>(keyText.data()));
        auto* bytes = reinterpret_cast<unsigned char*>(book.data() + at + 4);
        RC4(&key, size, bytes, bytes);
        at += 4 + size;
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MBps(double bytes, double seconds) { return bytes / seconds / 1e6; }

// The generation loop alone, over the same length of keystream.
void TimeRc4Loop() {
    std::vector<unsigned char> ours(64 * kMiB), theirs(64 * kMiB);
    std::vector<double> oursSeconds, theirsSeconds;
    for (int round = 0; round < kRounds; ++round) {
        oursSeconds.push_back(Seconds([&] { qob::Rc4("123456789").Generate(ours.data(), ours.size()); }));
        theirsSeconds.push_back(Seconds([&] {
            RC4_KEY key;
            RC4_set_key(&key, 9, reinterpret_cast<const unsigned char*>("123456789"));
            std::fill(theirs.begin(), theirs.end(), 0);
            RC4(&key, theirs.size(), theirs.data(), theirs.data());
        }));
    }
    const double bytes = static_cast<double>(ours.size());
    std::printf("RC4 keystream, 64 MiB: OpenSSL %.0f MB/s, ours %.0f MB/s = %.2fx OpenSSL's time%s\n",
                MBps(bytes, Median(theirsSeconds)), MBps(bytes, Median(oursSeconds)),
                Median(oursSeconds) / Median(theirsSeconds), ours == theirs ? "" : " (DIFFERENT STREAMS)");
}

// Runs in its own process so that each book's memory is gone afterwards.
void TimeBook(const BookShape& shape, const std::string& path) {
    bool ok = qob::WriteBook(path, Generate(shape)) == qob::WriteOutcome::Ok;
    const qob::ArticleList written = qob::ReadBook(path).articles;
    std::vector<double> write, read, openssl;
    for (int round = 0; round < kRounds; ++round) {
        write.push_back(Seconds([&] { ok = ok && qob::WriteBook(path, written) == qob::WriteOutcome::Ok; }));
        qob::LoadedBook book;
        read.push_back(Seconds([&] { book = qob::ReadBook(path); }));
        ok = ok && !book.damaged && book.articles == written;
        std::string bytes = qob::ReadRegularFile(path).value_or("");
        openssl.push_back(Seconds([&] { OpenSslDecipher(bytes); }));
    }
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    std::printf("%s: %.1f MiB file%s\n", shape.name, bytes / kMiB, ok ? "" : " (FAILED)");
    std::printf("  OpenSSL RC4  %8.0f MB/s\n", MBps(bytes, Median(openssl)));
    std::printf("  ReadBook     %8.0f MB/s  %5.2fx OpenSSL's time\n", MBps(bytes, Median(read)),
                Median(read) / Median(openssl));
    std::printf("  WriteBook    %8.0f MB/s  %5.2fx OpenSSL's time (with fsync)\n", MBps(bytes, Median(write)),
                Median(write) / Median(openssl));
}

void RunInChild(const std::function<void()>& work) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : qob::bench::MakeTemporaryDirectory();
    if (dir.empty()) return 1;
    std::printf("qob-bench-core on %s, %ld CPUs, books in %s; medians of %d rounds\n",
                qob::bench::CpuName().c_str(), sysconf(_SC_NPROCESSORS_ONLN), dir.c_str(), kRounds);
    TimeRc4Loop();
    for (const auto& shape : kShapes) {
        const std::string path = dir + "/bench.qob";
        RunInChild([&] { TimeBook(shape, path); });
        std::filesystem::remove(path);
    }
    if (argc <= 1) std::filesystem::remove_all(dir);
    return 0;
}
