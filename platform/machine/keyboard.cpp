// Keyboard BIOS (int 16h) and the scan codes behind the key bytes.
#include "platform/machine/machine.h"

namespace pc {

uint8_t scan_code_of(uint8_t ascii) {
  // US layout, unshifted and shifted rows.
  static constexpr const char* kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                          "zxcvbnm,./"};
  static constexpr const char* kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                             "ZXCVBNM<>?"};
  // Scan codes rise by one along a row, so only the first key's code is stored: 'e' sits at index
  // 2 of the second row and gives 16 + 2 = 18.
  static constexpr uint8_t kFirst[] = {2, 16, 30, 44};
  switch (ascii) {
    case 27:
      return 1;
    case 8:
      return 14;
    case 9:
      return 15;
    case 13:
      return 28;
    case ' ':
      return 57;
    case '\\':
    case '|':
      return 43;
    default:
      break;
  }
  if (ascii >= 1 && ascii <= 26) return scan_code_of(uint8_t('a' + ascii - 1));  // Ctrl+letter
  for (int row = 0; row < 4; ++row)
    for (int i = 0; kRows[row][i]; ++i)
      if (kRows[row][i] == ascii || kShifted[row][i] == ascii) return uint8_t(kFirst[row] + i);
  return 0;
}

void keyboard_bios(Machine& m, Regs& r) {
  Keyboard& k = m.keyboard;
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      const int a = getch();
      const uint8_t scan = k.last_scan;
      // A 0 byte announces an extended key. Its second byte is taken in the same call, or the next
      // read would return it as a key of its own; AL stays 0.
      if (a == 0) {
        getch();
        r.ax = uint16_t(scan << 8);
      } else {
        r.ax = uint16_t(scan << 8 | a);
      }
      return;
    }
    case 0x01:
    case 0x11:
      // A peek: the byte stays queued for getch. The call is still a service point, so timer and
      // mouse routines may run inside it.
      if (kbhit()) {
        const Keyboard::Byte& b =
            k.bytes.empty() ? Keyboard::Byte{uint8_t(k.pushed_back), 0} : k.bytes.front();
        r.ax = uint16_t(b.scan << 8 | b.value);
      } else {
        r.ax = 0;
      }
      return;
    case 0x02:
      r.set_al(0);
      return;
    case 0x03:  // typematic rate and delay (AL = 05h)
      if (r.al() == 0x05) k.typematic = uint8_t(r.bx);
      return;
    default:
      return;
  }
}

}  // namespace pc
