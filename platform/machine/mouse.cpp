// Mouse driver (int 33h). Its own cursor is never drawn: the programs draw
// theirs from the event routine.
#include <algorithm>

#include "platform/machine/machine.h"

namespace pc {

namespace {
// std::clamp needs min <= max; reset and functions 7 and 8 keep the limits in that order.
void clamp(Mouse& s) {
  s.x = std::clamp(s.x, s.min_x, s.max_x);
  s.y = std::clamp(s.y, s.min_y, s.max_y);
}

// Copies the buttons and position at this moment, so callers update the state first. An event
// outside the mask, or with no routine set, is dropped rather than kept for later.
void queue_event(Mouse& s, uint16_t condition) {
  if (s.routine && (s.event_mask & condition))
    s.pending.push_back({condition, s.buttons, s.x, s.y});
}

// The buttons stay as they are, so one held across a reset still has its release noticed by
// mouse_button.
void reset(Mouse& s) {
  s.min_x = 0;
  s.max_x = 639;
  s.min_y = 0;
  s.max_y = 479;
  s.x = 320;
  s.y = 240;
  s.mickey_x = s.mickey_y = 0;
  s.event_mask = 0;
  s.routine = nullptr;
  s.pending.clear();
  s.presses = {};
  s.releases = {};
}
}  // namespace

// Mickeys count the requested movement before clamping, so they go on at the edge: from x = 639
// with max_x 639, a move to 650 adds 11 to mickey_x but queues no event.
void Machine::mouse_move(int16_t x, int16_t y) {
  Mouse& s = mouse;
  const int16_t ox = s.x, oy = s.y;
  s.mickey_x = int16_t(s.mickey_x + (x - ox));
  s.mickey_y = int16_t(s.mickey_y + (y - oy));
  s.x = x;
  s.y = y;
  clamp(s);
  if (s.x != ox || s.y != oy) queue_event(s, 0x01);
}

// `button` must be 0 to 2, since it indexes the counters. A repeated report of the same state
// returns early, so it neither counts twice nor queues an event.
void Machine::mouse_button(int button, bool down) {
  Mouse& s = mouse;
  const uint16_t bit = uint16_t(1u << button);
  if (bool(s.buttons & bit) == down) return;
  s.buttons = down ? uint16_t(s.buttons | bit) : uint16_t(s.buttons & ~bit);
  Mouse::Count& c = (down ? s.presses : s.releases)[size_t(button)];
  c = {uint16_t(c.n + 1), s.x, s.y};
  // Event mask bits: 1 move, 2/4 left down/up, 8/16 right, 32/64 middle.
  queue_event(s, uint16_t(1u << (1 + button * 2 + (down ? 0 : 1))));
}

void mouse_driver(Machine& m, Regs& r) {
  Mouse& s = m.mouse;
  switch (r.ax) {
    case 0x00:
      reset(s);
      r.ax = 0xFFFF;
      r.bx = 3;
      return;
    case 0x03:
      r.bx = s.buttons;
      r.cx = uint16_t(s.x);
      r.dx = uint16_t(s.y);
      return;
    case 0x05:  // presses of button BX since last asked
    case 0x06:  // releases
      if (r.bx < 3) {
        Mouse::Count& c = (r.ax == 0x05 ? s.presses : s.releases)[r.bx];
        r.ax = s.buttons;
        r.bx = c.n;
        r.cx = uint16_t(c.x);
        r.dx = uint16_t(c.y);
        // Only the count restarts; the position stays for a later query that finds no new presses
        // or releases.
        c.n = 0;
      }
      return;
    case 0x04:
      s.x = int16_t(r.cx);
      s.y = int16_t(r.dx);
      clamp(s);
      return;
    case 0x07:
      s.min_x = std::min(int16_t(r.cx), int16_t(r.dx));
      s.max_x = std::max(int16_t(r.cx), int16_t(r.dx));
      clamp(s);
      return;
    case 0x08:
      s.min_y = std::min(int16_t(r.cx), int16_t(r.dx));
      s.max_y = std::max(int16_t(r.cx), int16_t(r.dx));
      clamp(s);
      return;
    case 0x0B:
      r.cx = uint16_t(s.mickey_x);
      r.dx = uint16_t(s.mickey_y);
      s.mickey_x = s.mickey_y = 0;
      return;
    case 0x0C:
      s.event_mask = r.cx;
      // A zero mask removes the routine and its waiting events. With a nonzero mask, events
      // already queued go to the new routine.
      s.routine = r.cx ? r.es_routine : nullptr;
      if (!s.routine) s.pending.clear();
      return;
    case 0x10:  // exclusion area of the driver's own cursor, which never shows
      return;
    default:
      return;
  }
}

void mouse_dispatch(Machine& m) {
  Mouse& s = m.mouse;
  while (!s.pending.empty()) {
    // The event is copied and popped before the call because the routine may call the driver and
    // clear the queue.
    const Mouse::Event e = s.pending.front();
    s.pending.pop_front();
    if (!s.routine) break;
    Regs r;
    r.ax = e.condition;
    r.bx = e.buttons;
    r.cx = uint16_t(e.x);
    r.dx = uint16_t(e.y);
    r.si = uint16_t(s.mickey_x);
    r.di = uint16_t(s.mickey_y);
    s.routine(r);
  }
}

}  // namespace pc
