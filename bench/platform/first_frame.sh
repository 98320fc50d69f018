#!/bin/sh
# Time from exec to the first frame a program presents in a window: a
# preloaded shim notes the time of the first window update and ends the
# program there.
#   DISPLAY=:N bench/platform/first_frame.sh PROGRAM [ARGS...]
# RUNS (default 5) runs; prints the median in ms.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/shim.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static void first(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  const char* start = getenv("FIRST_FRAME_START_NS");
  printf("%.3f\n", ((double)t.tv_sec * 1e9 + t.tv_nsec - atof(start)) / 1e6);
  fflush(stdout);
  _exit(0);
}
int SDL_UpdateWindowSurface(void* w) { (void)w; first(); return 0; }
int SDL_UpdateWindowSurfaceRects(void* w, const void* r, int n) { (void)w; (void)r; (void)n; first(); return 0; }
/* On X the window host sends its frames itself. */
int XShmPutImage(void* d, unsigned long win, void* gc, void* image, int sx, int sy, int dx, int dy,
                 unsigned w, unsigned h, int send_event) {
  (void)d; (void)win; (void)gc; (void)image; (void)sx; (void)sy; (void)dx; (void)dy; (void)w;
  (void)h; (void)send_event;
  first();
  return 1;
}
C
cc -shared -fPIC -O2 -o "$dir/shim.so" "$dir/shim.c"
cat >"$dir/launch.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char** argv) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  char ns[32];
  snprintf(ns, sizeof ns, "%.0f", (double)t.tv_sec * 1e9 + t.tv_nsec);
  setenv("FIRST_FRAME_START_NS", ns, 1);
  (void)argc;
  execv(argv[1], argv + 1);
  return 127;
}
C
cc -O2 -o "$dir/launch" "$dir/launch.c"
prog=$1
shift
for i in $(seq "${RUNS:-5}"); do
  SDL_AUDIODRIVER=dummy LD_PRELOAD="$dir/shim.so" "$dir/launch" "$prog" --host=sdl "$@" \
    </dev/null 2>/dev/null
done | sort -n | awk -v p="$prog" '{ v[NR] = $1 }
  END { printf "%s: first frame %.1f ms after exec (median of %d)\n", p, v[int((NR + 1) / 2)], NR }'
