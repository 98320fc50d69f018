// Key bytes of a PC keyboard from what a character terminal sends: escape
// sequences of the common terminals (xterm, rxvt, the Linux console, tmux),
// control bytes, and UTF-8 text as TCVN3 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/scan_codes.h"

namespace pc {

class KeyDecoder {
 public:
  // An escape byte alone (or an unfinished sequence) waits this long for
  // the rest before it counts as typed by itself.
  static constexpr int kEscapeDelayMs = 25;

  // A sequence the terminal's description gives for a key; it wins over
  // the built-in forms.
  void add_sequence(std::string_view seq, PcKey key);

  // Decodes `bytes` after what is held; an unfinished sequence is held.
  void feed(std::string_view bytes, std::vector<PcKey>& out);
  // Nothing more came within the delay: decodes what is held as it stands.
  void flush(std::vector<PcKey>& out);
  bool holding() const { return !held_.empty(); }
  // Characters of typed text that TCVN3 lacks, dropped since the last call.
  size_t take_missing() { return std::exchange(missing_, 0); }

 private:
  enum class Step { Key, Skip, Wait };
  struct Result {
    Step step;
    size_t len;
    PcKey key;
  };
  void run(bool flushing, std::vector<PcKey>& out);
  // Each decodes the front of `s`, which starts with what it decodes.
  size_t text(std::string_view s, bool flushing, std::vector<PcKey>& out);
  static Result control(uint8_t b);
  Result escape(std::string_view s, bool flushing) const;
  Result described(std::string_view s, bool flushing) const;
  static Result csi_ss3(std::string_view s, bool flushing);
  static Result alt_typed(uint8_t c);

  std::string held_;
  std::vector<std::pair<std::string, PcKey>> extra_;
  size_t missing_ = 0;
};

}  // namespace pc
