// VGA DAC: index registers 3C7h (read) and 3C8h (write), data 3C9h with
// three-byte auto-increment.
#include "platform/machine/machine.h"

namespace pc {

namespace {
// Each data-port access costs about half a microsecond on the ISA bus; a
// palette fade is as slow as its DAC traffic.
constexpr MachineTime kDataAccess{500};

std::array<uint8_t, 768> build_default() {
  std::array<uint8_t, 768> p{};
  auto set = [&p](int i, int r, int g, int b) {
    p[i * 3] = uint8_t(r);
    p[i * 3 + 1] = uint8_t(g);
    p[i * 3 + 2] = uint8_t(b);
  };
  // 16 CGA colours.
  static constexpr uint8_t kCga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, kCga[i][0], kCga[i][1], kCga[i][2]);
  // Grey ramp.
  static constexpr uint8_t kGrey[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                        28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, kGrey[i], kGrey[i], kGrey[i]);
  // Hue wheels: three intensities, each at three saturations, 24 hues.
  static constexpr uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int i = 32;
  for (const auto& v : kLevels) {
    const int lo = v[0], hi = v[4];
    for (int k = 0; k < 4; ++k) set(i++, v[k], lo, hi);  // blue to magenta
    for (int k = 4; k > 0; --k) set(i++, hi, lo, v[k]);  // magenta to red
    for (int k = 0; k < 4; ++k) set(i++, hi, v[k], lo);  // red to yellow
    for (int k = 4; k > 0; --k) set(i++, v[k], hi, lo);  // yellow to green
    for (int k = 0; k < 4; ++k) set(i++, lo, hi, v[k]);  // green to cyan
    for (int k = 4; k > 0; --k) set(i++, lo, v[k], hi);  // cyan to blue
  }
  // 248..255 stay black.
  return p;
}
}  // namespace

const std::array<uint8_t, 768>& vga_default_palette() {
  static const std::array<uint8_t, 768> p = build_default();
  return p;
}

void dac_reset(Dac& d) {
  d.rgb = vga_default_palette();
  d.index = 0;
  d.component = 0;
  d.reading = false;
}

uint8_t dac_read(Machine& m, uint16_t port) {
  Dac& d = m.dac;
  if (port == 0x3C8) return d.index;
  if (port == 0x3C7) return d.reading ? 0x03 : 0x00;
  m.host->charge(kDataAccess);
  const uint8_t v = d.rgb[d.index * 3 + d.component];
  if (++d.component == 3) {
    d.component = 0;
    ++d.index;
  }
  return v;
}

void dac_write(Machine& m, uint16_t port, uint8_t value) {
  Dac& d = m.dac;
  if (port == 0x3C7 || port == 0x3C8) {
    d.index = value;
    d.component = 0;
    d.reading = port == 0x3C7;
    return;
  }
  m.host->charge(kDataAccess);
  d.rgb[d.index * 3 + d.component] = value & 0x3F;
  if (++d.component == 3) {
    d.component = 0;
    ++d.index;
  }
}

}  // namespace pc
