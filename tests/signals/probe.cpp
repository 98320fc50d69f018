// Waits in a message box until the host ends it; on the way out, as the
// stack unwinds, writes "unwound" to the file argv[1] names, and with a
// second argument "hang" then never ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/tcvn3.h"
#include "platform/pc.h"
#include "platform/run.h"
#include "textui/vd_ega.h"

namespace {

struct Unwind {
  const char* file;
  bool hang;
  ~Unwind() {
    if (std::FILE* f = std::fopen(file, "w")) {
      std::fputs("unwound\n", f);
      std::fclose(f);
    }
    while (hang) pause();
  }
};

int probe_main(int argc, char** argv) {
  if (argc < 2) return 3;
  const Unwind unwind{argv[1], argc > 2 && std::strcmp(argv[2], "hang") == 0};
  for (;;) Message("Chờ tín hiệu"_vn, 2, 10);
}

}  // namespace

int main(int argc, char** argv) {
  return pc::run(argc, argv, {.name = "probe", .main = probe_main});
}
