// Sorting a records list of the records manager by name.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/tcvn3.h"
#include "common/list_bexta.h"

namespace {

constexpr int kRecords = 2000;

// Vietnamese full names in TCVN3, in a fixed pseudo-random order.
std::vector<std::string> names() {
  // 16 family, 6 middle and 20 given names make 1920 combinations, so 2000 records must include
  // some equal names.
  const char* family[] = {"Nguyễn"_vn, "Trần"_vn, "Lê"_vn,    "Phạm"_vn, "Hoàng"_vn, "Huỳnh"_vn,
                          "Phan"_vn,   "Vũ"_vn,   "Võ"_vn,    "Đặng"_vn, "Bùi"_vn,   "Đỗ"_vn,
                          "Hồ"_vn,     "Ngô"_vn,  "Dương"_vn, "Lý"_vn};
  const char* middle[] = {"Văn"_vn, "Thị"_vn, "Minh"_vn, "Hữu"_vn, "Đức"_vn, "Thanh"_vn};
  const char* given[] = {"An"_vn,   "Bình"_vn,   "Cường"_vn, "Dũng"_vn, "Hà"_vn,
                         "Hải"_vn,  "Hương"_vn,  "Lan"_vn,   "Long"_vn, "Mai"_vn,
                         "Nam"_vn,  "Phương"_vn, "Quân"_vn,  "Sơn"_vn,  "Tâm"_vn,
                         "Thảo"_vn, "Trung"_vn,  "Tuấn"_vn,  "Việt"_vn, "Yến"_vn};
  // A fixed seed keeps the names and their order the same from run to run.
  std::mt19937 rng(2024);
  std::vector<std::string> out;
  for (int i = 0; i < kRecords; ++i) {
    std::string n = family[rng() % std::size(family)];
    n += ' ';
    n += middle[rng() % std::size(middle)];
    n += ' ';
    n += given[rng() % std::size(given)];
    out.push_back(n);
  }
  return out;
}

void BM_SortRecordsByName(benchmark::State& state) {
  const std::vector<std::string> records = names();
  bx::LIST* data = nullptr;
  for (auto _ : state) {
    // The sort reorders the list itself, so each pass rebuilds it from the same names while the
    // clock is stopped.
    state.PauseTiming();
    bx::freeLIST(&data);
    int16_t year = 1950;
    for (const std::string& r : records) {
      // pushLIST returns 0 when it cannot add a record; data must not be written through then.
      if (bx::pushLIST(&data, r.c_str(), 0) == 0) {
        state.SkipWithError("out of memory");
        break;
      }
      // The years go from 1950 to 3949, well within int16_t.
      data->code = year++;
    }
    // Pushing leaves data on the newest record; the sort starts from the first.
    bx::headLIST(&data);
    state.ResumeTiming();

    // Type 1 sorts by name.
    bx::queueLIST(&data, 1);
    benchmark::DoNotOptimize(data);
  }
  bx::freeLIST(&data);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SortRecordsByName)->Unit(benchmark::kMillisecond);

}  // namespace
