// The floor for the window host's idle CPU: a minimal SDL program that
// changes one rectangle of a 640 x 480 picture of palette indices 60 times
// a second, converts only that rectangle at the window's scale into SDL's
// window surface and presents it. Nothing else: no machine, no emulation.
//   window_floor [--scale=N] [--seconds=S] [--area=WxH]
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  int scale = 2, seconds = 0, aw = 200, ah = 100;
  for (int i = 1; i < argc; ++i) {
    if (std::sscanf(argv[i], "--scale=%d", &scale) == 1) continue;
    if (std::sscanf(argv[i], "--seconds=%d", &seconds) == 1) continue;
    if (std::sscanf(argv[i], "--area=%dx%d", &aw, &ah) == 2) continue;
    std::fprintf(stderr, "usage: %s [--scale=N] [--seconds=S] [--area=WxH]\n", argv[0]);
    return 2;
  }
  constexpr int kW = 640, kH = 480;
  aw = std::clamp(aw, 1, kW);
  ah = std::clamp(ah, 1, kH);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kW * scale, kH * scale, 0);
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!s || s->format->BytesPerPixel != 4) {
    std::fprintf(stderr, "no 32-bit window surface: %s\n", SDL_GetError());
    return 1;
  }
  std::array<uint32_t, 256> lut;
  for (int i = 0; i < 256; ++i)
    lut[i] = SDL_MapRGB(s->format, Uint8(i), Uint8(255 - i), Uint8(i * 7));
  std::vector<uint8_t> picture(size_t(kW) * kH, 0);
  const Uint64 hz = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter(), frame = hz / 60;
  Uint64 next = start;
  for (unsigned n = 0;; ++n) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    if (seconds && SDL_GetPerformanceCounter() - start >= Uint64(seconds) * hz) break;
    // The rectangle moves on a little each frame, and its pixels change.
    const int x0 = int(n * 7 % unsigned(kW - aw + 1)), y0 = int(n * 3 % unsigned(kH - ah + 1));
    for (int y = y0; y < y0 + ah; ++y)
      std::memset(&picture[size_t(y) * kW + x0], int(n + unsigned(y)) & 0xFF, size_t(aw));
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = y0; y < y0 + ah; ++y) {
      const uint8_t* src = &picture[size_t(y) * kW + x0];
      for (int k = 0; k < scale; ++k) {
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                              size_t(y * scale + k) * s->pitch) +
                  x0 * scale;
        for (int x = 0; x < aw; ++x)
          for (int j = 0; j < scale; ++j) d[x * scale + j] = lut[src[x]];
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    const SDL_Rect r{x0 * scale, y0 * scale, aw * scale, ah * scale};
    SDL_UpdateWindowSurfaceRects(window, &r, 1);
    next += frame;
    // One pump a frame, at its start; asleep in between.
    if (const Uint64 now = SDL_GetPerformanceCounter(); next > now)
      std::this_thread::sleep_for(std::chrono::nanoseconds((next - now) * 1'000'000'000 / hz));
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
