// Software mouse cursor on the banked 256-colour screen, moved by the driver's event routine.
#include "svga/ms_vbe.h"

#include <cstring>

#include "svga/vbe_svga.h"

uint8_t mouse_setup = 1;
int16_t must_show_mouse = 0;
int16_t mouse_posx = 0, mouse_posy = 0;
int16_t mouse_oldx = 0, mouse_oldy = 0;
tmouse_ptr old_screen;
tmouse_ptr mask_and, mask_or;
tmouse_ptr mouse_AND, mouse_OR;

namespace {

// The arrow as drawn: a hex digit is an opaque pixel of that index, '.' is transparent,
// '+' sets the low four bits of the pixel under it, '=' is always index 5.
constexpr const char* kArrow[16] = {
    "F0..............", "0F00............", "F4CE0...........", "0F4CE0..........",
    "04C4E5..........", "0E4E575.........", ".0557F5.........", ".577F75.........",
    "..5557F5........", ".....57F5.......", "......57F5......", ".......57F5.....",
    "........55=.....", "................", "++++++++++++++++", "................",
};

// Takes only 0-9 and capital A-F; the other marks of kArrow are handled before it is called.
int32_t hex_value(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

// Fills the arrow masks during static initialisation, before main. A drawn pixel is (old & AND) |
// OR: over 0x3A, '.' leaves 0x3A, '+' gives 0x3F and a digit, whose AND is 0, gives its own value.
const bool arrow_built = [] {
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const char c = kArrow[j][i];
      int32_t a = 0, o = 0;
      if (c == '.') {
        a = 0xFF;
      } else if (c == '+') {
        a = 0xFF;
        o = 0x0F;
      } else if (c == '=') {
        a = 5;
        o = 5;
      } else {
        o = hex_value(c);
      }
      // The picture is read row first, the masks are stored column first.
      mouse_AND[i][j] = a;
      mouse_OR[i][j] = o;
    }
  return true;
}();

pc::Regs mouse_call(uint16_t fn, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = fn;
  r.cx = cx;
  r.dx = dx;
  pc::int86(0x33, r);
  return r;
}

// Must run while the cursor is off the screen, or the arrow itself would be saved as background.
void save_under(int16_t x, int16_t y) {
  for (int16_t j = 0; j < 16; ++j)
    for (int16_t i = 0; i < 16; ++i) old_screen[i][j] = getpixel(int16_t(x + i), int16_t(y + j));
}

void draw_cursor(int16_t x, int16_t y) {
  for (int16_t j = 0; j < 16; ++j)
    for (int16_t i = 0; i < 16; ++i)
      putpixel(int16_t(x + i), int16_t(y + j), (old_screen[i][j] & mask_and[i][j]) | mask_or[i][j],
               0);
}

void put_back(int16_t x, int16_t y) {
  for (int16_t j = 0; j < 16; ++j)
    for (int16_t i = 0; i < 16; ++i) putpixel(int16_t(x + i), int16_t(y + j), old_screen[i][j], 0);
}

}  // namespace

void Msinit() {
  (void)arrow_built;
  // Also the first mouse call of the set-up; the flag is cleared only afterwards, because Msshow
  // and Mshide do nothing until it is 0.
  Msinitmask(mouse_AND, mouse_OR);
  mouse_setup = 0;
}

void Msinitmask(const tmouse_ptr m_and, const tmouse_ptr m_or) {
  // The reset comes first, since it would also drop an event routine installed before it.
  mouse_call(0x00);
  pc::Regs r;
  r.ax = 0x0C;
  r.cx = 0x7F;
  r.es_routine = handle_inter_asm;
  pc::int86(0x33, r);
  const pc::Regs p = mouse_call(0x03);
  // Equal old and current positions mean that the first event without movement redraws nothing.
  mouse_posx = mouse_oldx = int16_t(p.cx);
  mouse_posy = mouse_oldy = int16_t(p.dx);
  // The size is taken from the destination: m_and is a parameter and so only a pointer. Both
  // arguments must point to full 16 x 16 masks.
  std::memcpy(mask_and, m_and, sizeof mask_and);
  std::memcpy(mask_or, m_or, sizeof mask_or);
  molimit();
}

void Msunsetup() {
  // An empty event mask stops the calls to handle_inter_asm before the cursor is taken away.
  mouse_call(0x0C, 0);
  mouse_call(0x00);
  // Has to precede setting mouse_setup, which would make Mshide return without restoring the
  // pixels.
  if (must_show_mouse) Mshide();
  mouse_setup = 1;
}

// Calls do not nest: after two Mshide calls one Msshow brings the cursor back. It reappears at the
// last recorded position, as events are ignored while it is hidden, and moves on with the next
// event.
void Msshow() {
  if (mouse_setup != 0 || must_show_mouse != 0) return;
  save_under(mouse_posx, mouse_posy);
  draw_cursor(mouse_posx, mouse_posy);
  // Set last, so that an event cannot move a cursor whose background is not yet saved.
  must_show_mouse = 1;
}

void Mshide() {
  if (mouse_setup != 0 || must_show_mouse == 0) return;
  // Cleared before restoring: an event in between would otherwise change mouse_posx and
  // mouse_posy, and the saved pixels would go back to the wrong place.
  must_show_mouse = 0;
  put_back(mouse_posx, mouse_posy);
}

int16_t Mspress() {
  return int16_t(mouse_call(0x03).bx & 3);
}

int16_t Msbpress(int16_t b) {
  return int16_t(mouse_call(0x03).bx & uint16_t(b));
}

int16_t MsXpos() {
  return int16_t(mouse_call(0x03).cx);
}

int16_t MsYpos() {
  return int16_t(mouse_call(0x03).dx);
}

void Msgetpos(int16_t* x, int16_t* y) {
  const pc::Regs r = mouse_call(0x03);
  *x = int16_t(r.cx);
  *y = int16_t(r.dx);
}

int16_t Msinbox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  // With left and top already at least 0, this also rejects negative right and bottom edges, which
  // would become huge in the unsigned comparisons below.
  if (right < left || bottom < top) return 0;
  const pc::Regs r = mouse_call(0x03);
  return r.cx >= uint16_t(left) && r.cx <= uint16_t(right) && r.dx >= uint16_t(top) &&
         r.dx <= uint16_t(bottom);
}

int16_t MsClick(int16_t l, int16_t t, int16_t w, int16_t h) {
  return Msinbox(l, t, w, h) && Mspress();
}

int16_t MsbClick(int16_t l, int16_t t, int16_t w, int16_t h, int16_t b) {
  return Msinbox(l, t, w, h) && Msbpress(b);
}

int16_t Msmoved() {
  const pc::Regs r = mouse_call(0x0B);
  // Only a flag: the OR of the two motion counters is nonzero if either is, but is no distance.
  return int16_t(r.cx | r.dx);
}

void Mslimit(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  mouse_call(0x07, uint16_t(left), uint16_t(right));
  mouse_call(0x08, uint16_t(top), uint16_t(bottom));
}

void molimit() {
  Mslimit(0, 0, 638, 478);
}

void Mssetpos(int16_t x, int16_t y) {
  mouse_call(0x04, uint16_t(x), uint16_t(y));
}

void Mshidebox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // Filled by hand because mouse_call sets neither SI nor DI.
  pc::Regs r;
  r.ax = 0x10;
  r.cx = uint16_t(left);
  r.dx = uint16_t(top);
  r.si = uint16_t(right);
  r.di = uint16_t(bottom);
  pc::int86(0x33, r);
}

void handle_inter_asm(pc::Regs& r) {
  if (must_show_mouse == 0) return;
  mouse_posx = int16_t(r.cx);
  mouse_posy = int16_t(r.dx);
  handle_inter_pas();
  mouse_oldx = mouse_posx;
  mouse_oldy = mouse_posy;
}

void handle_inter_pas() {
  if (mouse_posx == mouse_oldx && mouse_posy == mouse_oldy) return;
  // The order matters when the two squares overlap: moving from x = 100 to 104 shares 12 columns,
  // and saving before restoring would store the old arrow as background.
  put_back(mouse_oldx, mouse_oldy);
  save_under(mouse_posx, mouse_posy);
  draw_cursor(mouse_posx, mouse_posy);
}
