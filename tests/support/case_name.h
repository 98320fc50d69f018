// Names for the cases of parameterised tests, so that a test's name tells its case.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

// `text` with each run of characters that a test name cannot hold made one '_'.
inline std::string case_name(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c))
      out += char(c);
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "empty" : out;
}

// A number in a name: "minus5" for -5.
inline std::string case_number(long n) {
  return n < 0 ? "minus" + std::to_string(-n) : std::to_string(n);
}

// A byte in a name, in hexadecimal: "1E".
inline std::string case_hex(unsigned n) {
  char s[16];
  std::snprintf(s, sizeof s, "%02X", n);
  return s;
}
