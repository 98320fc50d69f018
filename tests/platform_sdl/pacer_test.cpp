#include "platform/hosts/pacer.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Pacer, SleepsOffWorkThatRanAheadOfRealTime) {
  struct Step {
    uint64_t at_ns, charge_ns;
    int times;
    uint64_t every_ns;  // real time between the charges of the step
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    uint64_t want_sleep_ns;
  };
  const Case cases[] = {
      {"under the threshold", {{0, 500, 1799, 0}}, 0},
      {"a burst of DAC writes", {{10'000, 500, 2000, 0}}, 1'000'000},
      {"two bursts", {{0, 500, 2000, 0}, {5'000'000, 500, 2000, 0}}, 2'000'000},
      {"work slower than the hardware", {{0, 500, 20'000, 1000}}, 0},
      // Half of the work's time has passed for real: only the rest is slept.
      {"a burst that took real time", {{0, 1000, 1999, 500}}, 1'000'000},
      // A charge long ago must not let a later burst run free.
      {"a burst long after a lone charge",
       {{0, 500, 1, 0}, {5'000'000'000, 500, 2000, 0}},
       1'000'000},
  };
  for (const Case& c : cases) {
    Pacer p;
    uint64_t slept = 0, now = 0;
    for (const Step& s : c.steps) {
      now = std::max(now, s.at_ns);
      for (int i = 0; i < s.times; ++i, now += s.every_ns) {
        const uint64_t sleep = p.charge(now, s.charge_ns);
        slept += sleep;
        now += sleep;
      }
    }
    EXPECT_EQ(slept, c.want_sleep_ns) << c.what;
  }
}

}  // namespace
}  // namespace pc
