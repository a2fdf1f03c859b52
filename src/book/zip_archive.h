// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;
struct zip_source;

namespace qob {

// A zip archive read from bytes in memory (which must outlive it), through
// libzip.
class ZipReader {
public:
    // Nothing, with the reason in `problem`, when the bytes are not a
    // consistent zip archive.
    static std::optional<ZipReader> Open(std::string_view bytes, std::string& problem);

    std::uint64_t Count() const;
    std::string Name(std::uint64_t index) const;
    // The uncompressed size the archive states for the member.
    std::uint64_t StatedSize(std::uint64_t index) const;
    std::optional<std::uint64_t> Find(const std::string& name) const;

    // The member's bytes; nothing, with the reason in `problem`, when it
    // cannot be read or yields more than its stated size (which callers
    // have checked against their limits), so a member that lies about its
    // size is never inflated past what it promised.
    std::optional<std::string> Read(std::uint64_t index, std::string& problem) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    explicit ZipReader(zip* archive) : archive_(archive) {}

    std::unique_ptr<zip, Closer> archive_;
};

// Builds a zip archive in memory, then hands its bytes over in pieces.
class ZipWriter {
public:
    // Every member gets `modified` as its time.
    explicit ZipWriter(std::time_t modified);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter();

    // A member stored as it is, without compression.
    void AddStored(const std::string& name, std::string_view staticBytes);
    void AddCompressed(const std::string& name, std::string bytes);
    // A member whose bytes are made only while the archive is written and
    // dropped right after, so that no more than one is held at a time.
    void AddMade(const std::string& name, std::function<std::string()> make);

    // Writes the archive and passes its bytes to `sink` in order. False
    // when anything failed on the way, here or in an Add.
    bool Finish(const std::function<void(std::string_view)>& sink);

private:
    bool AddSource(const std::string& name, zip_source* source, bool compress);

    std::time_t modified_;
    zip_source* output_ = nullptr;
    zip* archive_ = nullptr;
    bool healthy_ = false;
};

}  // namespace qob
