// What changed on the screen since the host last presented it. The machine
// records what was written: the banks of window A it handed out, the bytes
// its writers changed, the DAC and the text cells; the damage is found by
// comparing only there against a copy of what was presented.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct Machine;

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

class Damage {
 public:
  // Whether anything shown changed since the last call: true the first
  // time and whenever the screen would look different from the previous
  // call's. The machine's records start again.
  bool take(Machine& m);
  // The changed parts of the frame render_frame draws: one rectangle a
  // run of changed rows, as wide as the changes in those rows.
  const std::vector<ViewRect>& areas() const { return areas_; }
  // Graphics: the shown palette indices, width x height.
  const uint8_t* indices() const { return shown_.data(); }

 private:
  void palette(const Machine& m);
  bool graphics_rows(Machine& m, bool all);
  bool text_cells(const Machine& m, bool all);
  void entry_rows(int y, const uint8_t* row);
  void merge_areas(int rows);
  void mark(int y, int x0, int x1);

  bool valid_ = false;
  bool graphics_ = false;
  uint16_t width_ = 0, height_ = 0, bytes_per_line_ = 0;
  uint32_t offset_ = 0;
  uint8_t cursor_[4] = {};
  std::array<uint8_t, 768> dac_{};
  std::array<uint8_t, 256 * 32> chargen_{};
  std::vector<uint8_t> shown_;             // visible pixels or cells
  std::vector<std::array<int, 2>> spans_;  // changed columns a row; empty when x0 > x1
  std::vector<ViewRect> areas_;
  // The palette entries that changed at this call, how many, and the last.
  std::array<bool, 256> entry_{};
  int entries_ = 0, only_ = 0;
  // Where each row shows pulse_entry_, the one entry that changed at the
  // last call; kUnknown until found, or after the row changed.
  static constexpr std::array<int, 2> kUnknown{-1, -2}, kNowhere{0, -1};
  int pulse_entry_ = -1;
  std::vector<std::array<int, 2>> pulse_span_;
};

}  // namespace pc
