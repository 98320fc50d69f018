// Reading a list back in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The texts of the chain holding h, first to last, joined by spaces; every
// broken link is reported as a failure.
template <class L>
std::string chain_texts(const L* h) {
  if (h == nullptr) return "";
  while (h->prev != nullptr) h = h->prev;
  std::string out;
  for (const L* n = h; n != nullptr; n = n->next) {
    if (n->next != nullptr && n->next->prev != n) {
      ADD_FAILURE() << "next/prev mismatch after " << n->str;
      break;
    }
    if (!out.empty()) out += ' ';
    out += n->str;
  }
  return out;
}
