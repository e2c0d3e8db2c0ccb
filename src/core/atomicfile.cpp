#include "core/atomicfile.h"

#include "core/errors.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a temporary's name adds to ".<target's name>": this mark and the six
// characters mkostemp puts in place of the X's.
constexpr std::string_view kTemporaryMark = ".saving-";
constexpr std::size_t kTemporaryRandom = 6;
// Links followed before a chain counts as a loop (Linux's own limit).
constexpr int kMostLinks = 40;

// The file a save of `path` replaces: `path` itself, or the end of its chain
// of symbolic links, whether that file exists yet or not, so that a link
// stays a link. A chain that does not end is refused ("I/O error 40").
std::string SaveTarget(std::string path) {
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0) throw FileError::io(errno);
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2); // the link changed meanwhile
        }
        const std::size_t slash = path.rfind('/');
        path = target.front() == '/' || slash == std::string::npos
                   ? target
                   : path.substr(0, slash + 1) + target;
    }
    throw FileError::io(ELOOP);
}

// Whether `name` is a temporary of a save of the file `base`: "." + base +
// kTemporaryMark + six characters of mkostemp's.
bool IsTemporaryOf(std::string_view name, std::string_view base) {
    const std::size_t prefix = 1 + base.size() + kTemporaryMark.size();
    if (name.size() != prefix + kTemporaryRandom || name.front() != '.' ||
        name.substr(1, base.size()) != base ||
        name.substr(1 + base.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (const char c : name.substr(prefix))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Removes the temporaries of earlier saves of `base` in `folder` that are left
// from a save no longer running (killed, or its machine gone down): a running
// save holds a lock on its temporary, which the system drops when the process
// ends, so a temporary that can be locked is left over. One that cannot be
// told (no locks on that file system) stays. Nothing here fails the save.
void RemoveLeftTemporaries(const std::string& folder, std::string_view base) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, base)) continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened {
        }, named{};
        // Still the file of that name, locked by nobody: no save writes it.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

AtomicFile::AtomicFile(const std::string& path) : target_(SaveTarget(path)) {
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    RemoveLeftTemporaries(folder, base);
    temp_ = folder + "." + base + std::string(kTemporaryMark) + std::string(kTemporaryRandom, 'X');
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) throw FileError::fromErrno(errno);
    // The lock tells the next save that this one is running. It stays on a
    // second descriptor of the file until the rename, so the close that
    // reports a failed write cannot let another save take the temporary away.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    mode_t mode = 0;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
}

void AtomicFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError::io(errno);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::commit() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw FileError::io(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw FileError::io(errno);
    committed_ = true;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile out(path);
    out.write(bytes);
    out.commit();
}
