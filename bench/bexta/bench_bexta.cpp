// Loading, saving and sorting the records of the records manager.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "base/tcvn3.h"
#include "bexta/bexta.h"
#include "bexta/interchange.h"
#include "common/list_algo.h"
#include "platform/conv.h"
#include "platform/files.h"

namespace {

// Full-width records with Vietnamese texts, in a fixed pseudo-random order.
void make_records(int n) {
  // The _vn literals are TCVN3, one byte a letter, so the lengths below count letters and bytes
  // alike.
  const char* family[] = {"Nguyễn"_vn, "Trần"_vn, "Lê"_vn, "Phạm"_vn, "Hoàng"_vn, "Đặng"_vn,
                          "Bùi"_vn,    "Đỗ"_vn,   "Hồ"_vn, "Ngô"_vn,  "Dương"_vn, "Lý"_vn};
  const char* given[] = {"An"_vn,  "Bình"_vn, "Cường"_vn, "Dũng"_vn,   "Hà"_vn,
                         "Hải"_vn, "Lan"_vn,  "Long"_vn,  "Phương"_vn, "Sơn"_vn};
  // The same seed on each call gives every benchmark the same names in the same order, so their
  // times can be compared.
  std::mt19937 rng(2024);
  // Whatever an earlier benchmark or pass left is dropped first; otherwise the list would hold
  // more than n records.
  bx::freeLIST(&DATA);
  for (int i = 0; i < n; ++i) {
    std::string name = std::string(family[rng() % std::size(family)]) + " Văn "_vn +
                       given[rng() % std::size(given)];
    bx::pushLIST(&DATA, name.c_str(), 0);
    // pushLIST has left DATA on the new record, and the rest of the loop fills that one.
    std::snprintf(DATA->name, sizeof DATA->name, "%s %d", "Số nhà, đường phố, quận, thành phố"_vn,
                  i);
    // The text is 56 letters long and the precision stops it at 54 bytes, so its last two letters
    // are cut.
    std::snprintf(DATA->U, sizeof DATA->U, "%.54s",
                  "Đặc điểm và ghi chú của bản ghi, dài tới năm mươi tư chữ"_vn);
    // The two key bytes run over 1-31 and 1-12 and are never 0: i = 31 gives 1 and 8.
    DATA->key[0] = char(1 + i % 31);
    DATA->key[1] = char(1 + i % 12);
    // Years run from 1900 to 2099 and repeat after 200 records, so a longer list has many equal
    // keys when sorted by year.
    DATA->code = int16_t(1900 + i % 200);
  }
}

// A file in a folder of its own, removed at exit.
std::string scratch(const char* name) {
  struct Dir {
    std::string path;
    Dir() {
      char tmpl[] = "/tmp/bench-bexta-XXXXXX";
      if (mkdtemp(tmpl)) path = tmpl;
    }
    ~Dir() {
      // With an error code remove_all reports a failed removal instead of throwing, which in a
      // destructor would end the program.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  // Made on the first call and shared by all later ones, so each benchmark needs a file name of
  // its own.
  static const Dir dir;
  return dir.path + "/" + name;
}

void BM_Load10000(benchmark::State& state) {
  make_records(10000);
  const std::string file = scratch("load.txt");
  if (!save_records(file.c_str())) state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    PUT_INIT(file.c_str());
    benchmark::DoNotOptimize(DATA);
  }
  // The list must hold just one load after any number of passes, so this catches lost records as
  // well as a load that adds to the old list.
  if (count_records(DATA) != 10000) state.SkipWithError("records lost");
  bx::freeLIST(&DATA);
}
BENCHMARK(BM_Load10000)->Unit(benchmark::kMillisecond);

void BM_Save10000(benchmark::State& state) {
  make_records(10000);
  const std::string file = scratch("save.txt");
  for (auto _ : state)
    if (!save_records(file.c_str())) state.SkipWithError("cannot write the file");
  // Each pass writes the same records, so the size of the last file stands for every pass.
  state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(file)));
  bx::freeLIST(&DATA);
}
BENCHMARK(BM_Save10000)->Unit(benchmark::kMillisecond);

// The sort command: from the first record, by name or year ascending, over
// state.range(0) records; the plain selection sort alongside, in the same run.
template <bool kPlain>
void sort_records_bench(benchmark::State& state, int16_t type) {
  // Sorting changes the list itself, so each pass builds an unsorted one again with the clock
  // stopped. Without that, later passes would time a list already in order.
  for (auto _ : state) {
    state.PauseTiming();
    make_records(int(state.range(0)));
    // Building leaves DATA on the record pushed last, while the sort is to begin at the first.
    bx::headLIST(&DATA);
    state.ResumeTiming();
    if constexpr (kPlain) {
      if (type == 1)
        lists::select_sort(
            DATA, [](bx::LIST* p, bx::LIST* s) { return pc::stricmp(s->str, p->str) > 0; });
      else
        lists::select_sort(DATA, [](bx::LIST* p, bx::LIST* s) { return s->code > p->code; });
    } else {
      bx::queueLIST(&DATA, type);
    }
    benchmark::DoNotOptimize(DATA);
  }
  bx::freeLIST(&DATA);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_SortByName(benchmark::State& state) {
  sort_records_bench<false>(state, 1);
}
BENCHMARK(BM_SortByName)->Arg(2000)->Arg(32767)->Unit(benchmark::kMillisecond);
void BM_SortByYear(benchmark::State& state) {
  sort_records_bench<false>(state, 2);
}
BENCHMARK(BM_SortByYear)->Arg(32767)->Unit(benchmark::kMillisecond);
void BM_PlainSelectionSortByName(benchmark::State& state) {
  sort_records_bench<true>(state, 1);
}
// A single pass is enough: a selection sort compares each pair, about 537 million comparisons for
// 32767 records.
BENCHMARK(BM_PlainSelectionSortByName)
    ->Arg(2000)
    ->Arg(32767)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 10,000 records after the title record, as --export and --import handle
// them in memory: range(0) is the format.
constexpr int kInterchanged = 10000;

void BM_Export10000(benchmark::State& state) {
  const auto f = interchange::Format(state.range(0));
  // One record more than is exported, because the first is the title record.
  make_records(kInterchanged + 1);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = interchange::write(f, interchange::entries_of(DATA));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
  bx::freeLIST(&DATA);
}
BENCHMARK(BM_Export10000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Import10000(benchmark::State& state) {
  const auto f = interchange::Format(state.range(0));
  make_records(kInterchanged + 1);
  const std::string text = interchange::write(f, interchange::entries_of(DATA));
  for (auto _ : state) {
    // Each pass starts again from the one record sample_record makes, which takes the title
    // record's place. This small reset is timed too.
    bx::freeLIST(&DATA);
    sample_record();
    interchange::Counts counts;
    if (!interchange::append_entries(interchange::read(f, text), counts))
      state.SkipWithError("out of memory");
  }
  // One title record and 10,000 imported ones must be there after the last pass.
  if (count_records(DATA) != kInterchanged + 1) state.SkipWithError("records lost");
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
  bx::freeLIST(&DATA);
}
BENCHMARK(BM_Import10000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The whole commands on files, as `bexta --export=F --output=OUT DATA` and
// `bexta --import=F IN DATA` into a new data file run them: loading, saving
// and the flushes of the crash-safe replacement included.
int run_command(std::vector<std::string> args) {
  // The pointers lead into the strings of args, which is taken by value and so outlives the
  // command.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The closing null pointer is not counted, as with the arguments of main.
  return interchange::command(int(argv.size() - 1), argv.data());
}

// The import summary goes to standard error; not into the figures' report.
struct QuietStderr {
  // Keeps a copy of the real standard error before the constructor body redirects descriptor 2;
  // the destructor puts it back.
  int saved = ::dup(2);
  QuietStderr() {
    if (std::FILE* null = std::fopen("/dev/null", "w")) {
      ::dup2(::fileno(null), 2);
      // Descriptor 2 stays open on /dev/null by itself after dup2, so the stream can go.
      std::fclose(null);
    }
  }
  ~QuietStderr() {
    ::dup2(saved, 2);
    ::close(saved);
  }
};

// The order must be that of interchange::Format: the import benchmark writes its input by number
// and names the format to the command by this table.
const char* const kFormatNames[] = {"csv", "vcard", "json"};

void BM_ExportCommand10000(benchmark::State& state) {
  const std::string f = kFormatNames[state.range(0)];
  make_records(kInterchanged + 1);
  const std::string data = scratch("export.txt"), out = scratch(("export." + f).c_str());
  if (!save_records(data.c_str())) state.SkipWithError("cannot write the file");
  // The command loads the records from the file itself, so the list in memory is no longer needed.
  bx::freeLIST(&DATA);
  for (auto _ : state)
    if (run_command({"bexta", "--export=" + f, "--output=" + out, data}) != 0)
      state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportCommand10000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ImportCommand10000(benchmark::State& state) {
  const std::string f = kFormatNames[state.range(0)];
  make_records(kInterchanged + 1);
  const std::string data = scratch("import.txt"), in = scratch(("import." + f).c_str());
  if (!pc::replace_file(in, interchange::write(interchange::Format(state.range(0)),
                                               interchange::entries_of(DATA))))
    state.SkipWithError("cannot write the input");
  bx::freeLIST(&DATA);
  QuietStderr quiet;
  for (auto _ : state) {
    state.PauseTiming();
    // Every import must create its data file anew; otherwise the next pass would find the records
    // of the last one. The removal is not timed.
    std::filesystem::remove(data);
    state.ResumeTiming();
    if (run_command({"bexta", "--import=" + f, in, data}) != 0)
      state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportCommand10000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
