// Chain walks shared by the list variants. N is a node type with `next` and
// `prev` pointers to N; a handle is an N* naming the current node, null for
// an empty list.
#pragma once

#include <cstdint>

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
