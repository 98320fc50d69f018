// Waits in a message box until the host ends it; on the way out, as the
// stack unwinds, writes "unwound STATUS" to the file argv[1] names.
#include <cstdio>

#include "base/tcvn3.h"
#include "platform/pc.h"
#include "platform/run.h"
#include "textui/vd_ega.h"

namespace {

struct Unwind {
  const char* file;
  ~Unwind() {
    if (std::FILE* f = std::fopen(file, "w")) {
      std::fputs("unwound\n", f);
      std::fclose(f);
    }
  }
};

int probe_main(int argc, char** argv) {
  if (argc < 2) return 3;
  const Unwind unwind{argv[1]};
  for (;;) Message("Chờ tín hiệu"_vn, 2, 10);
}

}  // namespace

int main(int argc, char** argv) {
  return pc::run(argc, argv, {.name = "probe", .main = probe_main});
}
