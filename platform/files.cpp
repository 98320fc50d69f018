#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "platform/process.h"

namespace pc {

namespace {

// Mode for a new file: what the process would give a file it creates.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Appends what is left to read from fd to bytes.
bool read_all(int fd, std::string& bytes) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, static_cast<size_t>(n));
  }
}

uint64_t hash_of(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

FileIdentity identity_of(const struct stat& st, std::string_view bytes) {
  return {true,
          static_cast<uint64_t>(st.st_dev),
          static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          hash_of(bytes)};
}

std::string folder_of(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// The name a path stands for once its symbolic links are followed; the last
// one may dangle. Empty for a loop.
std::string follow_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
    if (n <= 0 || size_t(n) >= sizeof to) return {};
    const std::string target(to, size_t(n));
    path = target[0] == '/' || path.find('/') == std::string::npos
               ? target
               : path.substr(0, path.rfind('/') + 1) + target;
  }
  errno = ELOOP;
  return {};
}

void sync_folder(const std::string& file) {
  const int fd = ::open(folder_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done; a folder that cannot be flushed changes nothing
  ::close(fd);
}

// A complete, flushed copy of `bytes` beside `file`, with its mode and
// owner; its name in tmp. -1 when it could not be made, with nothing left.
int make_copy(const std::string& file, const struct stat* old, std::string_view bytes,
              std::string& tmp) {
  tmp = file + "~XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return -1;
  if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Not allowed to give it the old owner: it stays ours.
  }
  const bool ok = ::fchmod(fd, old ? (old->st_mode & 07777) : new_file_mode()) == 0 &&
                  write_all(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return -1;
  }
  return fd;
}

// The new bytes written into `file` itself, so that all its hard links see
// them; the copy beside it stands in for it until they are on disk. On a
// failure the old bytes go back.
bool write_through(const std::string& file, const struct stat& old, std::string_view bytes,
                   FileIdentity* written) {
  std::string tmp;
  const int copy = make_copy(file, &old, bytes, tmp);
  if (copy < 0) return false;
  ::close(copy);
  bool ok = false;
  const int fd = ::open(file.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  std::string before;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_ino == old.st_ino && st.st_dev == old.st_dev &&
      read_all(fd, before)) {
    auto rewrite = [fd](std::string_view b) {
      return ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, b) &&
             ::ftruncate(fd, static_cast<off_t>(b.size())) == 0 && ::fsync(fd) == 0;
    };
    ok = rewrite(bytes);
    if (!ok) rewrite(before);
    if (ok && written && ::fstat(fd, &st) == 0) *written = identity_of(st, bytes);
  }
  if (fd >= 0) ::close(fd);
  ::unlink(tmp.c_str());
  sync_folder(file);
  return ok;
}

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes, FileIdentity* written) {
  const SignalsHeld held;
  const std::string file = follow_links(path);
  if (file.empty()) return false;
  struct stat old;
  const bool exists = ::lstat(file.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
      return false;
    if (old.st_nlink > 1) return write_through(file, old, bytes, written);
  } else if (errno != ENOENT) {
    return false;
  }
  std::string tmp;
  const int fd = make_copy(file, exists ? &old : nullptr, bytes, tmp);
  if (fd < 0) return false;
  struct stat st;
  if (written && ::fstat(fd, &st) == 0) *written = identity_of(st, bytes);
  if (::close(fd) != 0 || ::rename(tmp.c_str(), file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  sync_folder(file);
  return true;
}

ReadResult read_regular_file(const std::string& path, std::string& bytes, FileIdentity* read) {
  bytes.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::refused;
  if (!S_ISREG(st.st_mode)) return ReadResult::refused;  // not even opened
  // The name may have been replaced since: the open file is checked again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::missing : ReadResult::refused;
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  (bytes.reserve(size_t(st.st_size)), read_all(fd, bytes));
  ::close(fd);
  if (!ok) {
    bytes.clear();
    return ReadResult::refused;
  }
  if (read) *read = identity_of(st, bytes);
  return ReadResult::ok;
}

FileChange compare_file(const FileIdentity& then, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return then.exists ? FileChange::gone : FileChange::same;
  if (!then.exists) return FileChange::changed;
  const FileIdentity now = identity_of(st, {});
  if (now.device != then.device || now.inode != then.inode || now.size != then.size ||
      now.mtime_ns != then.mtime_ns)
    return FileChange::changed;
  // Written within the same tick of the clock, or with its time put back.
  std::string bytes;
  FileIdentity again;
  if (read_regular_file(path, bytes, &again) != ReadResult::ok) return FileChange::changed;
  return again.hash == then.hash ? FileChange::same : FileChange::changed;
}

std::string write_new_file(const std::string& path, std::string_view bytes, Flush flush) {
  const SignalsHeld held;
  for (int n = 0; n < 1000; ++n) {
    const std::string name = n == 0 ? path : path + "." + std::to_string(n);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool ok = write_all(fd, bytes) && (flush == Flush::no || ::fsync(fd) == 0);
    if (::close(fd) != 0 || !ok) {
      ::unlink(name.c_str());
      return {};
    }
    if (flush == Flush::yes) sync_folder(name);
    return name;
  }
  return {};
}

bool rewrite_file(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = write_all(fd, bytes);
  return ::close(fd) == 0 && ok;
}

}  // namespace pc
