/*
 * Gives the program's shared globals their storage and start values: the title text, the
 * selections, the arrays with one entry per target, and the mark, line and menu objects. The marks
 * and menus start as blanks. Init later copies each target's colour and radius into its pair of
 * marks, and runTABLE moves the table selection.
 */
#include "veko/struct.h"

#include <array>
#include <cstddef>

#include "base/tcvn3.h"

namespace {
// A writable buffer holding s at its start.
template <std::size_t N>
constexpr std::array<char, N> buffer_of(const char* s) {
  std::array<char, N> b{};
  // Stops one short of N, so the last byte keeps its zero: with N = 90 at most 89 bytes are copied
  // and a longer text is cut.
  for (std::size_t i = 0; i + 1 < N && s[i]; ++i) b[i] = s[i];
  return b;
}

std::array<char, kTitleSize> title_text = buffer_of<kTitleSize>(
    "Chương trình mô phỏng hiển thị mục tiêu radar trên màn hình máy PC *.kel "_vn);
}  // namespace

int16_t code = 0;
char CHAR = ' ';
char* title = title_text.data();

// -1 means none: runTABLE does nothing while MT_current is negative, and has no old row to go over
// while current is.
int16_t current = -1;
int16_t MT_current = -1;
int16_t BamSat = -1;
uint8_t m_CanhSong = 3;
uint8_t showQuet = 1;
uint8_t MultiShow = 1;
uint8_t LimitShow = 1;
double Ang1 = 0, Ang2 = 0;
double GiaTri = 0;

uint16_t PASS[8] = {110, 120, 130, 140, 150, 160, 3, 80};
uint8_t LenQD[6] = {154, 129, 195, 185, 176, 176};
uint8_t Q_color[6] = {220, 110, 130, 140, 150, 160};

// The objects, in their construction order (one translation unit keeps it).
POINT LINE[22];
T_POINT t_p[22];
C_MUCTIEU c_muctieu[6];
FILL fill[6] = {FILL(50, 50, 1, 0), FILL(50, 50, 1, 0), FILL(50, 50, 1, 0),
                FILL(50, 50, 1, 0), FILL(50, 50, 1, 0), FILL(50, 50, 1, 0)};
FILL fil[6] = {FILL(50, 50, 1, 0), FILL(50, 50, 1, 0), FILL(50, 50, 1, 0),
               FILL(50, 50, 1, 0), FILL(50, 50, 1, 0), FILL(50, 50, 1, 0)};
MENU MenuCustom[17] = {MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU(""),
                       MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU(""),
                       MENU(""), MENU(""), MENU(""), MENU(""), MENU("")};
MENU SYSmenu[20] = {MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU(""),
                    MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU(""),
                    MENU(""), MENU(""), MENU(""), MENU(""), MENU(""), MENU("")};
MENU MN_string(26, 1, 613, 20, "");
