// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>
#include <utility>

namespace qob {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;
// Room for our prefix and suffix within the file system's name limit.
constexpr std::size_t kNameStemLimit = 100;
constexpr std::string_view kTemporarySuffix = ".tmp";
// A temporary this old is no longer being written: saves write at least a
// buffer a second.
constexpr std::time_t kStaleSeconds = 60;
constexpr mode_t kCautiousUmask = 077;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ~Descriptor() { Reset(); }

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A file as a directory descriptor and a name inside it.
struct Place {
    Descriptor directory;
    std::string name;
};

struct SplitPath {
    std::string directory;
    std::string name;  // empty when the path ends with "/"
};

SplitPath Split(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {".", std::string(path)};
    return {slash == 0 ? "/" : std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// Opens the directory part of `path` relative to `base` (ignored for an
// absolute path); 0 or the error.
int OpenPlace(int base, std::string_view path, Place& place) {
    if (path.empty()) return ENOENT;
    SplitPath split = Split(path);
    if (split.name.empty() || split.name == "." || split.name == "..") return EISDIR;
    place.directory.Reset(::openat(base, split.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (place.directory.Get() < 0) return errno;
    place.name = std::move(split.name);
    return 0;
}

// The kernel's protected_symlinks rule, applied here since the system may
// not apply it: in a sticky, world-writable directory such as /tmp a link is
// followed only when it belongs to us or to the directory's owner, so that
// nobody can plant one there that redirects our save.
bool MayFollow(const struct stat& directory, const struct stat& link) {
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

// Moves `place` to what its link names, read relative to the directory that
// holds the link; 0 or the error.
int FollowLink(Place& place, const struct stat& link) {
    struct stat directory {};
    if (::fstat(place.directory.Get(), &directory) != 0) return errno;
    if (!MayFollow(directory, link)) return EACCES;
    char text[PATH_MAX];
    const ssize_t size = ::readlinkat(place.directory.Get(), place.name.c_str(), text, sizeof text);
    if (size < 0) return errno;
    if (static_cast<std::size_t>(size) == sizeof text) return ENAMETOOLONG;
    Place next;
    if (const int error = OpenPlace(place.directory.Get(), std::string_view(text, static_cast<std::size_t>(size)), next)) {
        return error;
    }
    place = std::move(next);
    return 0;
}

// Follows the links at `place` to the file to replace; `info` is that file's
// status, or `exists` is false when there is none yet. 0 or the error.
int Locate(Place& place, struct stat& info, bool& exists) {
    for (int hop = 0;; ++hop) {
        if (::fstatat(place.directory.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        exists = true;
        if (!S_ISLNK(info.st_mode)) return 0;
        if (hop == kMaxLinkHops) return ELOOP;
        if (const int error = FollowLink(place, info)) return error;
    }
}

// What a file we replace must be: a regular file that we may write. Root
// passes every permission check, so a file without any write bit counts as
// read-only for everyone. 0 or the error.
int CheckReplaceable(const Place& place, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    if ((info.st_mode & 0222) == 0) return EACCES;
    if (::faccessat(place.directory.Get(), place.name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

// Read without changing it: setting and restoring it would, for a moment,
// give files that another thread creates no protection at all.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("Umask:")) continue;
        unsigned mask = 0;
        const std::string_view digits = std::string_view(line).substr(line.find_first_of("01234567"));
        if (std::from_chars(digits.data(), digits.data() + digits.size(), mask, 8).ec == std::errc()) {
            return static_cast<mode_t>(mask);
        }
    }
    return kCautiousUmask;
}

std::string RandomSuffix() {
    thread_local std::mt19937 engine{std::random_device{}()};
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, engine(), 16).ptr;
    return std::string(digits, end);
}

std::string TemporaryStem(std::string_view name) {
    std::string stem(1, '.');
    stem.append(name.substr(0, kNameStemLimit)).push_back('.');
    return stem;
}

bool IsTemporaryOf(std::string_view entry, std::string_view stem) {
    if (!entry.starts_with(stem) || !entry.ends_with(kTemporarySuffix)) return false;
    const std::string_view middle =
        entry.substr(stem.size(), entry.size() - std::min(entry.size(), stem.size() + kTemporarySuffix.size()));
    return !middle.empty() && middle.size() <= 8 &&
           middle.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsStaleAndOurs(int directory, const char* name) {
    struct stat info {};
    return ::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && info.st_mtime + kStaleSeconds < std::time(nullptr);
}

// Earlier saves of the same file that were killed before they could remove
// their temporary leave a whole book behind; ours, once nobody writes them.
void RemoveStaleTemporaries(int directory, const std::string& name, const std::string& keep) {
    const int copy = ::dup(directory);
    DIR* entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (entries == nullptr) {
        if (copy >= 0) ::close(copy);
        return;
    }
    const std::string stem = TemporaryStem(name);
    while (const dirent* entry = ::readdir(entries)) {
        if (entry->d_name != keep && IsTemporaryOf(entry->d_name, stem) && IsStaleAndOurs(directory, entry->d_name)) {
            ::unlinkat(directory, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

}  // namespace

SafeFileWriter::SafeFileWriter(const WriteTarget& target) {
    if (target.descriptor >= 0) {
        fd_ = target.descriptor;
        ownsDescriptor_ = false;
    } else if (!PrepareTarget(target.path) || !CreateTemporary()) {
        Discard();
        return;
    }
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    healthy_ = true;
}

SafeFileWriter::~SafeFileWriter() {
    Discard();
    if (directory_ >= 0) ::close(directory_);
}

void SafeFileWriter::Fail(int error) {
    if (!error_) error_ = std::error_code(error, std::generic_category());
    healthy_ = false;
}

bool SafeFileWriter::PrepareTarget(const std::string& target) {
    Place place;
    if (const int error = OpenPlace(AT_FDCWD, target, place)) {
        Fail(error);
        return false;
    }
    struct stat info {};
    bool exists = false;
    int error = Locate(place, info, exists);
    if (error == 0 && exists) error = CheckReplaceable(place, info);
    if (error != 0) {
        Fail(error);
        return false;
    }
    directory_ = place.directory.Release();
    name_ = std::move(place.name);
    keepsOwner_ = exists;
    permissions_ = exists ? info.st_mode & 0777 : 0666 & ~CurrentUmask();
    owner_ = info.st_uid;
    group_ = info.st_gid;
    return true;
}

// Made for us alone: nobody else can open it while the book goes in, whatever
// the target's permissions will be.
bool SafeFileWriter::CreateTemporary() {
    const std::string stem = TemporaryStem(name_);
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        std::string candidate = stem + RandomSuffix() + std::string(kTemporarySuffix);
        fd_ = ::openat(directory_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
        } else if (errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    if (fd_ < 0) {
        Fail(EEXIST);
        return false;
    }
    RemoveStaleTemporaries(directory_, name_, temporary_);
    return true;
}

void SafeFileWriter::Flush() {
    std::size_t written = 0;
    while (healthy_ && written < used_) {
        const ssize_t n = ::write(fd_, buffer_.get() + written, used_ - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(errno);
        } else if (n == 0) {
            Fail(EIO);
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    used_ = 0;
}

bool SafeFileWriter::Commit() {
    if (!IsOpen()) return false;
    Flush();
    if (!ownsDescriptor_) {
        fd_ = -1;
        return healthy_;
    }
    if (!Finish() || !Replace()) {
        Discard();
        return false;
    }
    temporary_.clear();
    // The rename is on disk only once the directory is: without this a
    // crash right after a save could bring back the old book. The new file
    // is in place either way, so a failure here is not a failed save.
    ::fsync(directory_);
    return true;
}

// The bytes on disk, then the target's owner (where we may: root, or our own
// file in one of our groups; elsewhere the new file is ours, as with any
// editor that saves by renaming) and permission bits, in that order since
// a change of owner clears some bits.
bool SafeFileWriter::Finish() {
    if (healthy_ && ::fsync(fd_) != 0) Fail(errno);
    if (healthy_ && keepsOwner_ && ::fchown(fd_, owner_, group_) != 0) {
        // Not ours to give away: the new file stays ours, with the target's bits.
    }
    if (healthy_ && ::fchmod(fd_, permissions_) != 0) Fail(errno);
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    return healthy_;
}

bool SafeFileWriter::Replace() {
    if (::renameat(directory_, temporary_.c_str(), directory_, name_.c_str()) == 0) return true;
    Fail(errno);
    return false;
}

void SafeFileWriter::Discard() {
    if (fd_ >= 0 && ownsDescriptor_) ::close(fd_);
    fd_ = -1;
    healthy_ = false;
    if (!temporary_.empty()) ::unlinkat(directory_, temporary_.c_str(), 0);
    temporary_.clear();
}

}  // namespace qob
