// The keys of a web page: KeyboardEvent.code and its modifiers as PC keys.
#pragma once

#include <string_view>

#include "platform/machine/scan_codes.h"

namespace pc {

// The PC key of a press that is not plain typing; `text` is what the key
// types (for Alt with a symbol key). None for a key the table lacks.
PcKey page_key(std::string_view code, std::string_view text, bool shift, bool ctrl, bool alt);

}  // namespace pc
