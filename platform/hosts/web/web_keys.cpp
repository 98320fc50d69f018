// The page's keys and typed text, from its event handlers.
#include <emscripten.h>

#include <vector>

#include "platform/hosts/web/page_keys.h"
#include "platform/hosts/web/web_host.h"

extern "C" {

// A key press that is not plain typing. Returns 1 when the program got a key.
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, const char* text, int shift, int ctrl, int alt) {
  const pc::PcKey key = pc::page_key(code, text, shift, ctrl, alt);
  if (key.none()) return 0;
  pc::web_queue_key(key);
  return 1;
}

// Text typed or pasted, in UTF-8. Returns how many characters had no TCVN3
// form and were dropped.
EMSCRIPTEN_KEEPALIVE int web_text(const char* utf8) {
  std::vector<pc::PcKey> keys;
  size_t missing = 0;
  pc::append_typed(utf8, keys, &missing);
  for (const pc::PcKey& k : keys) pc::web_queue_key(k);
  return int(missing);
}
}
