// Files on the host: whole-file replacement that a crash cannot leave half
// done, reading that never blocks on a device or FIFO, and what identifies a
// file's contents for noticing that another program changed it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// A file's contents on disk at one moment.
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  uint64_t hash = 0;  // of the bytes
};

// Writes `bytes` as the new contents of `path`. Symbolic links are followed;
// a dangling one creates the file it names and stays a link. The target must
// be a regular file the user may write, or not exist. A complete temporary
// copy in the same folder is written and flushed first; it is then renamed
// over the target (which keeps its mode and, where allowed, its owner) and
// the folder is flushed. A file with several hard links is instead rewritten
// in place from that copy, so every name sees the new contents. False, with
// the old file intact and no temporary file left, when any step fails. With
// `written`, the identity of the file as written. Signals from outside wait
// until it is done (see SignalsHeld).
bool replace_file(const std::string& path, std::string_view bytes, FileIdentity* written = nullptr);

enum class ReadResult {
  ok,
  missing,  // no such file
  refused,  // not a regular file, or not readable
};

// The whole of a regular file. Opened without blocking and checked before any
// byte is read, so a FIFO or a device is refused at once. With `read`, the
// identity of what was read.
ReadResult read_regular_file(const std::string& path, std::string& bytes,
                             FileIdentity* read = nullptr);

enum class FileChange {
  same,     // the same file with the same bytes, or missing then and now
  changed,  // another file, other bytes, another time, or one that appeared
  gone,     // there then, missing now
};

// Compares the file now at `path` with what `then` describes. Device, inode,
// size and modification time decide a change; when they all agree, the
// bytes are read again and their hash decides.
FileChange compare_file(const FileIdentity& then, const std::string& path);

// Whether a write waits until its bytes are on disk. A web page's file
// system cannot wait inside its event handlers; it syncs by itself.
enum class Flush { yes, no };

// Writes `bytes` to a new file named `path`, or the first free `path.1`,
// `path.2`, ...; never over an existing file. The new file is its owner's
// alone (mode 600). The name written, or empty when none could be. Signals
// wait as for replace_file.
std::string write_new_file(const std::string& path, std::string_view bytes,
                           Flush flush = Flush::yes);

// Writes `bytes` over the existing file `path`, in place and unflushed:
// for a copy that is written again and again. False when it cannot be.
bool rewrite_file(const std::string& path, std::string_view bytes);

}  // namespace pc
