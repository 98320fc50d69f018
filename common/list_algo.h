// Chain walks shared by the list variants. N is a node type with `next` and
// `prev` pointers to N; a handle is an N* naming the current node, null for
// an empty list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace lists {

template <class N>
void head(N** h) {
  if (*h == nullptr) return;
  while ((*h)->prev != nullptr) *h = (*h)->prev;
}

template <class N>
void tail(N** h) {
  if (*h == nullptr) return;
  while ((*h)->next != nullptr) *h = (*h)->next;
}

// Links the unlinked node n after c, or before c when before is set.
template <class N>
void link(N* c, N* n, bool before) {
  if (before) {
    n->next = c;
    n->prev = c->prev;
    if (c->prev != nullptr) c->prev->next = n;
    c->prev = n;
  } else {
    n->prev = c;
    n->next = c->next;
    if (c->next != nullptr) c->next->prev = n;
    c->next = n;
  }
}

// Links n beside the current node (or makes it the only node). The handle
// moves to n when the list was empty or when follow is set.
template <class N>
void push(N** h, N* n, bool before, bool follow) {
  if (*h == nullptr) {
    *h = n;
    return;
  }
  link(*h, n, before);
  if (follow) *h = n;
}

// Links a node just made beside the current node as push does: 1, or 0 with
// nothing changed when n is null (out of memory).
template <class N>
int16_t push_made(N** h, N* n, int16_t side, bool follow) {
  if (n == nullptr) return 0;
  push(h, n, side != 0, follow);
  return 1;
}

// The fields every new LIST node starts with, whatever holds its texts.
template <class N>
void start_fields(N* n, int16_t code) {
  n->code = code;
  n->scan = -1;
  n->ON = 0;
  n->OFF = 1;
  n->len = 0;
}

// Takes the current node out of its chain and returns it; the handle moves to
// the following node, else to the preceding one, else becomes null.
template <class N>
N* unlink(N** h) {
  N* c = *h;
  if (c->next != nullptr) {
    *h = c->next;
    c->next->prev = c->prev;
    if (c->prev != nullptr) c->prev->next = c->next;
  } else {
    *h = c->prev;
    if (c->prev != nullptr) c->prev->next = nullptr;
  }
  c->next = c->prev = nullptr;
  return c;
}

// Exchanges the chain positions of r and s, s somewhere after r.
template <class N>
void swap_positions(N* r, N* s) {
  N* rp = r->prev;
  N* sn = s->next;
  if (r->next == s) {
    s->prev = rp;
    s->next = r;
    r->prev = s;
    r->next = sn;
  } else {
    N* rn = r->next;
    N* sp = s->prev;
    s->prev = rp;
    s->next = rn;
    rn->prev = s;
    r->prev = sp;
    r->next = sn;
    sp->next = r;
  }
  if (rp != nullptr) rp->next = s;
  if (sn != nullptr) sn->prev = r;
}

// Selection sort by relinking from the current node to the end: each place
// gets the first node p of the rest for which before(p, chosen) holds over
// every earlier candidate.
template <class N, class Before>
void select_sort(N* r, Before before) {
  while (r != nullptr && r->next != nullptr) {
    N* s = r;
    for (N* p = r->next; p != nullptr; p = p->next) {
      if (before(p, s)) s = p;
    }
    if (s != r) swap_positions(r, s);
    r = s->next;
  }
}

// The order select_sort gives, in n log n steps: the chain from r on in an
// array whose keys (key(node), taken once each) are ranked, and a tree over
// the ranks that names the leftmost least of the rest (the greatest when
// descending). The same exchanges are made in the array, then the nodes are
// relinked in its order. key must order as before does. Falls back to
// select_sort when out of memory.
template <class N, class Key>
void selection_order(N* r, Key key, bool descending) {
  if (r == nullptr || r->next == nullptr) return;
  try {
    std::vector<N*> at;
    for (N* p = r; p != nullptr; p = p->next) at.push_back(p);
    const size_t n = at.size();
    using K = decltype(key(r));
    std::vector<std::pair<K, uint32_t>> keyed;
    keyed.reserve(n);
    for (size_t i = 0; i < n; ++i) keyed.emplace_back(key(at[i]), uint32_t(i));
    std::sort(keyed.begin(), keyed.end());
    std::vector<int32_t> rank(n);
    int32_t next = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0 && keyed[i - 1].first < keyed[i].first) ++next;
      rank[keyed[i].second] = next;
    }
    if (descending)
      for (int32_t& k : rank) k = next - k;
    keyed = {};
    // Leaves from `size` on; each inner node names the leftmost least leaf
    // below it. Placed positions and padding hold the largest rank.
    constexpr int32_t kDone = INT32_MAX;
    size_t size = 1;
    while (size < n) size *= 2;
    std::vector<int32_t> value(size, kDone);
    std::copy(rank.begin(), rank.end(), value.begin());
    std::vector<uint32_t> least(2 * size);
    for (size_t i = 0; i < size; ++i) least[size + i] = uint32_t(i);
    auto pick = [&](size_t node) {
      const uint32_t a = least[2 * node], b = least[2 * node + 1];
      least[node] = value[b] < value[a] ? b : a;
    };
    for (size_t node = size - 1; node >= 1; --node) pick(node);
    auto set = [&](size_t i, int32_t v) {
      value[i] = v;
      for (size_t node = (size + i) / 2; node >= 1; node /= 2) pick(node);
    };
    for (size_t i = 0; i + 1 < n; ++i) {
      const uint32_t s = least[1];
      if (s != i) {
        std::swap(at[i], at[s]);
        set(s, value[i]);
      }
      set(i, kDone);
    }
    N* before = r->prev;
    for (size_t i = 0; i < n; ++i) {
      at[i]->prev = i ? at[i - 1] : before;
      at[i]->next = i + 1 < n ? at[i + 1] : nullptr;
    }
    if (before != nullptr) before->next = at[0];
  } catch (const std::bad_alloc&) {
    select_sort(r, [&key, descending](N* p, N* s) {
      return descending ? key(s) < key(p) : key(p) < key(s);
    });
  }
}

// scan = first, first + 1, ... from n to the end.
template <class N>
void number_scan(N* n, int16_t first) {
  for (; n != nullptr; n = n->next) n->scan = first++;
}

// code = first, first + 1, ... from n; with last >= 0 it stops after the node
// that received last.
template <class N>
void number_code(N* n, int16_t first, int16_t last) {
  for (; n != nullptr; n = n->next) {
    n->code = first;
    if (last >= 0 && first == last) return;
    ++first;
  }
}

// A node flagged ON drops the cross-links that point at it.
template <class N>
void unhook(N* n) {
  if (n->ON == 0) return;
  if (n->renode != nullptr) n->renode->node = nullptr;
  if (n->node != nullptr) n->node->renode = nullptr;
}

// Frees every node of the chain through release and sets the handle null.
template <class N, class Release>
void free_chain(N** h, Release release) {
  head(h);
  while (*h != nullptr) {
    N* n = *h;
    *h = n->next;
    release(n);
  }
}

}  // namespace lists
