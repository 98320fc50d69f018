// Compiled only by the literal-rejection tests; each case must fail to compile.
#include "base/tcvn3.h"

#if defined(NOT_IN_TCVN3_LATIN1)
const char* text = "Köln"_vn;
#elif defined(NOT_IN_TCVN3_TONED_CAPITAL)
const char* text = "Á"_vn;
#elif defined(BROKEN_UTF8)
const char* text = "a\xC3"_vn;
#endif
