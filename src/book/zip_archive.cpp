// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace qob {

namespace {

// 64 KiB, read through a stack buffer in ZipReader::Read and ZipWriter::Finish.
constexpr std::size_t kReadPiece = std::size_t{1} << 16;
// What is reserved up front at most: a stated size is only a claim.
constexpr std::uint64_t kLargestReservation = std::uint64_t{16} << 20;
// zlib's own default: what `zip` uses, and far faster than libzip's
// default of the best compression for a few per cent.
constexpr zip_uint32_t kDeflateLevel = 6;

// The message is copied before zip_error_fini releases the error that holds it.
std::string LibzipMessage(zip_error_t* error) {
    std::string message = zip_error_strerror(error);
    zip_error_fini(error);
    return message;
}

// A member made on demand by libzip's callback source: made when libzip
// first asks for its size or opens it, dropped when libzip closes it.
class MadeMember {
public:
    MadeMember(std::function<std::string()> make, std::time_t modified)
        : make_(std::move(make)), modified_(modified) {
        zip_error_init(&error_);
    }
    ~MadeMember() { zip_error_fini(&error_); }

    // libzip calls this static entry point with the member as `self`. ZIP_SOURCE_FREE deletes the
    // member, which the source owns once it has been created. Running out of memory is reported as
    // ZIP_ER_MEMORY and -1, so that exception does not pass through libzip's C code.
    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* member = static_cast<MadeMember*>(self);
        if (command == ZIP_SOURCE_FREE) {
            delete member;
            return 0;
        }
        try {
            return member->Handle(data, length, command);
        } catch (const std::bad_alloc&) {
            zip_error_set(&member->error_, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

private:
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        // The bitmap lists the commands this source answers; anything reaching the default case is
        // refused with ZIP_ER_OPNOTSUPP.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT:
            return Stat(static_cast<zip_stat_t*>(data), length);
        // Makes the bytes if STAT has not already done so, and rewinds so that a reopened source
        // reads from the start.
        case ZIP_SOURCE_OPEN:
            Make();
            position_ = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return Read(data, length);
        // Dropping the bytes means a later STAT or OPEN calls make_ again.
        case ZIP_SOURCE_CLOSE:
            bytes_.reset();
            return 0;
        case ZIP_SOURCE_ERROR:
            // Copies error_ into the buffer libzip provides.
            return zip_error_to_data(&error_, data, length);
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // STAT followed by OPEN calls make_ only once, because the result is kept until CLOSE.
    void Make() {
        if (!bytes_) bytes_ = make_();
    }

    zip_int64_t Stat(zip_stat_t* stat, zip_uint64_t length) {
        // libzip must hand over room for a whole zip_stat_t.
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&error_, ZIP_ER_INVAL, 0);
            return -1;
        }
        Make();
        zip_stat_init(stat);
        // Only size and modification time are reported; zip_stat_init leaves every other field
        // marked invalid.
        stat->size = bytes_->size();
        stat->mtime = modified_;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    // Needs bytes_ set by OPEN. It copies at most `length` bytes from position_ and returns 0 once
    // everything has been read.
    zip_int64_t Read(void* data, zip_uint64_t length) {
        const std::size_t piece = std::min<std::size_t>(length, bytes_->size() - position_);
        std::memcpy(data, bytes_->data() + position_, piece);
        position_ += piece;
        return static_cast<zip_int64_t>(piece);
    }

    std::function<std::string()> make_;
    std::time_t modified_;
    std::optional<std::string> bytes_;
    std::size_t position_ = 0;
    zip_error_t error_;
};

}  // namespace

// The reader never changes the archive, so it is discarded rather than written back.
void ZipReader::Closer::operator()(zip* archive) const { zip_discard(archive); }

std::optional<ZipReader> ZipReader::Open(std::string_view bytes, std::string& problem) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source points at `bytes` without copying them (freep 0), so the bytes must
    // outlive the reader.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        problem = LibzipMessage(&error);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // The source was not taken by an archive, so it is freed here; on success the archive owns
        // it.
        zip_source_free(source);
        problem = LibzipMessage(&error);
        return std::nullopt;
    }
    zip_error_fini(&error);
    return ZipReader(archive);
}

std::uint64_t ZipReader::Count() const {
    // A negative count, which signals an error, becomes 0.
    return static_cast<std::uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(archive_.get(), 0), 0));
}

std::string ZipReader::Name(std::uint64_t index) const {
    // ZIP_FL_ENC_GUESS lets libzip guess the name's encoding; a missing name gives "".
    const char* name = zip_get_name(archive_.get(), index, ZIP_FL_ENC_GUESS);
    return name ? name : "";
}

std::uint64_t ZipReader::StatedSize(std::uint64_t index) const {
    zip_stat_t stat;
    // 0 when the size is unknown. Read then treats any content at all as more than stated.
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return 0;
    return stat.size;
}

std::optional<std::uint64_t> ZipReader::Find(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

// Success is judged by `problem` staying empty, so callers must pass it in empty.
std::optional<std::string> ZipReader::Read(std::uint64_t index, std::string& problem) const {
    const std::uint64_t stated = StatedSize(index);
    zip_file_t* file = zip_fopen_index(archive_.get(), index, 0);
    if (!file) {
        problem = zip_strerror(archive_.get());
        return std::nullopt;
    }
    std::string bytes;
    // The stated size is trusted only up to 16 MiB for reserving; beyond that the string grows as
    // data arrives.
    bytes.reserve(std::min(stated, kLargestReservation));
    char piece[kReadPiece];
    for (;;) {
        const zip_int64_t got = zip_fread(file, piece, sizeof piece);
        if (got < 0) {
            problem = zip_file_strerror(file);
            break;
        }
        if (got == 0) break;
        // Stops as soon as the data passes the stated size: with 100 bytes stated, a first piece
        // of 150 fails before anything is appended.
        if (bytes.size() + static_cast<std::uint64_t>(got) > stated) {
            problem = "it holds more than its stated size";
            break;
        }
        bytes.append(piece, static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    if (!problem.empty()) return std::nullopt;
    return bytes;
}

// Builds the archive in an in-memory buffer source. healthy_ records whether every step so far has
// worked; each later call checks it or sets it.
ZipWriter::ZipWriter(std::time_t modified) : modified_(modified) {
    zip_error_t error;
    zip_error_init(&error);
    output_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (output_) {
        // Kept past zip_close, which frees the archive's source.
        zip_source_keep(output_);
        archive_ = zip_open_from_source(output_, ZIP_TRUNCATE, &error);
        healthy_ = archive_ != nullptr;
    }
    zip_error_fini(&error);
}

// Discards an archive that Finish did not close, and drops the extra reference to the output
// buffer taken by zip_source_keep.
ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
    if (output_) zip_source_free(output_);
}

bool ZipWriter::AddSource(const std::string& name, zip_source* source, bool compress) {
    // A null source means creating it failed, and the writer becomes unhealthy.
    if (!source) return healthy_ = false;
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // When zip_file_add fails the source still belongs to the caller, so it is freed here; on
        // success the archive owns it.
        zip_source_free(source);
        return healthy_ = false;
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Deflate at level 6 or stored, and every member gets the writer's one modification time.
    healthy_ = zip_set_file_compression(archive_, entry, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                        compress ? kDeflateLevel : 0) == 0 &&
               zip_file_set_mtime(archive_, entry, modified_, 0) == 0;
    return healthy_;
}

void ZipWriter::AddStored(const std::string& name, std::string_view staticBytes) {
    if (!healthy_) return;
    // The bytes are not copied and are read during zip_close, so they must stay alive until
    // Finish.
    AddSource(name, zip_source_buffer(archive_, staticBytes.data(), staticBytes.size(), 0), false);
}

void ZipWriter::AddCompressed(const std::string& name, std::string bytes) {
    // The closure owns the bytes and returns a copy of them each time the member is made.
    AddMade(name, [bytes = std::move(bytes)] { return bytes; });
}

void ZipWriter::AddMade(const std::string& name, std::function<std::string()> make) {
    if (!healthy_) return;
    auto* member = new MadeMember(std::move(make), modified_);
    zip_source_t* source = zip_source_function(archive_, MadeMember::Callback, member);
    // If creating the source fails, the member is deleted here and AddSource, given null, marks
    // the writer unhealthy. Otherwise libzip deletes the member through ZIP_SOURCE_FREE.
    if (!source) delete member;
    AddSource(name, source, true);
}

bool ZipWriter::Finish(const std::function<void(std::string_view)>& sink) {
    if (!healthy_) return false;
    // zip_close writes the whole archive into output_, and made members are produced at this
    // point.
    const int closed = zip_close(archive_);
    // When zip_close fails, the archive is left open, so archive_ stays set for the destructor to
    // discard.
    if (closed != 0) return healthy_ = false;
    archive_ = nullptr;
    if (zip_source_open(output_) != 0) return healthy_ = false;
    char piece[kReadPiece];
    zip_int64_t got;
    // Streams the finished archive to `sink` in 64 KiB pieces. The last read returns 0 at the end
    // or a negative value on error, and only 0 counts as success.
    while ((got = zip_source_read(output_, piece, sizeof piece)) > 0) {
        sink(std::string_view(piece, static_cast<std::size_t>(got)));
    }
    zip_source_close(output_);
    return healthy_ = got == 0;
}

}  // namespace qob
