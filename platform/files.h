// Files on the host: whole-file replacement that a crash cannot leave half done.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Writes `bytes` as the new contents of `path`: a complete temporary copy in
// the same folder, flushed to disk, then renamed over the target, which keeps
// its mode. A symbolic link is followed. False, with the old file intact and
// no temporary file left, when any step fails.
bool replace_file(const std::string& path, std::string_view bytes);

}  // namespace pc
