// The shell of the records manager: screen, menu tree, command loop, file
// dialogs, start and end.
#include "bexta.h"

#include <cstdio>
#include <cstring>

#include "base/tcvn3.h"
#include "common/t_font.h"

using bx::LIST;

LIST* DATA = nullptr;
LIST* HEAD = nullptr;
LIST* TAIL = nullptr;
LIST* L_TIM = nullptr;
LIST* L_XEM = nullptr;
LIST* L_XEP = nullptr;
LIST* L_SUM = nullptr;
MENU MENU1(23, 4, 37, 4, " Các tính năng "_vn);
MENU MENU2(42, 4, 55, 4, " Trợ giúp "_vn);
MENU* mainMENU = nullptr;
VIDEOF video("videof.img");

namespace {

// A list built from texts in order, rewound, its first node showing `len` rows.
void build(LIST** list, std::initializer_list<const char*> texts) {
  for (const char* t : texts) bx::pushLIST(list, t, 0);
  bx::headLIST(list);
  (*list)->len = int8_t(texts.size());
}

void free_menus() {
  for (LIST** l : {&HEAD, &TAIL, &L_TIM, &L_XEM, &L_XEP, &L_SUM}) bx::freeLIST(l);
}

// Draws the file dialog and edits the name in buf; the caller goes on with
// the buffer however the edit ended.
void file_dialog(const char* prompt, char* buf) {
  vd_frame(3, 14, 77, 20, vd_FRAME1);
  vd_showstring(5, 16, prompt, 0, 0);
  vd_getstring(25, 16, buf, 51, 0);
}

void sort_records(int16_t type) {
  bx::headLIST(&DATA);
  bx::queueLIST(&DATA, type);
}

// What the command loop runs for a result of the menu bar; false for Exit.
bool dispatch(int16_t result, char* file) {
  switch (result) {
    case 11:
      NHAP(0);
      break;
    case 21:
      HELP();
      break;
    case 22:
      bx::freeLIST(&DATA);
      video.videof(0);
      file_dialog("Tên File cần mở :"_vn, file);
      PUT_INIT(file);
      if (!DATA) Message("Không tồn tại File như vậy !"_vn, 2, 18);
      video.videof(1);
      break;
    case 23:
      video.videof(0);
      file_dialog("Tên File cần ghi :"_vn, file);
      video.videof(1);
      GHI(file);
      break;
    case 24:
      return false;
    case 111:
    case 112:
    case 113:
      TIM(result);
      break;
    case 221:
    case 222:
      video.videof(0);
      bx::headLIST(&DATA);
      result == 221 ? XEM() : XEM_GON();
      video.videof(1);
      break;
    case 331:
      sort_records(1);
      break;
    case 332:
      sort_records(-1);
      break;
    case 333:
      sort_records(2);
      break;
    case 334:
      sort_records(-2);
      break;
    case 441:
    case 442:
      SUM();
      break;
    default:
      break;
  }
  return true;
}

// The end of the program on every way out: lists released, the timer vector
// and the standard glyphs back.
struct Session {
  Session() {
    _VECT();
    _setfont(font);
  }
  ~Session() {
    free_menus();
    bx::freeLIST(&DATA);
    _RESETVECT();
    _resetfont();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

}  // namespace

int16_t wait_key() {
  const int c = pc::getch();
  return int16_t(c == 0 ? pc::getch() : c);
}

void INIT() {
  vd_clearvideo(0x21);
  vd_clearchar(0xB1);

  mainMENU = &MENU1;
  MENU1.prev = nullptr;
  MENU1.next = &MENU2;
  MENU2.prev = &MENU1;
  MENU2.next = nullptr;
  codeMENU(&mainMENU, 0, -1);

  free_menus();
  build(&HEAD, {" Nhập mới          "_vn, " Xem thông tin     "_vn, " Tìm thông tin     "_vn,
                " Sắp xếp           "_vn, " Tính toán (Count) "_vn});
  build(&L_XEM, {" Toàn bộ    "_vn, " Rút gọn    "_vn});
  build(&L_TIM,
        {" Tên đối tượng        "_vn, " Địa chỉ              "_vn, " Đặc điểm và ghi chú  "_vn});
  build(&L_XEP, {" Theo tên tăng   "_vn, " Theo tên giảm   "_vn, " Theo năm tăng   "_vn,
                 " Theo năm giảm   "_vn});
  build(&L_SUM, {" Theo A B C D E ", " A/B........... "});
  build(&TAIL, {" Giới thiệu        "_vn, " Mở  File   (Open) "_vn, " Cất File   (Save) "_vn,
                " Thoát      (Exit) "_vn});
  HEAD->next->node = L_XEM;
  HEAD->next->next->node = L_TIM;
  HEAD->next->next->next->node = L_XEP;
  HEAD->next->next->next->next->node = L_SUM;
  MENU1.node = HEAD;
  MENU2.node = TAIL;

  for (LIST** l : {&HEAD, &TAIL, &L_TIM, &L_XEM, &L_XEP, &L_SUM}) bx::scanLIST(l, 1);
  bx::codeLIST(&HEAD, 11, -1);
  bx::codeLIST(&L_TIM, 111, -1);
  bx::codeLIST(&L_XEM, 221, -1);
  bx::codeLIST(&L_XEP, 331, -1);
  bx::codeLIST(&L_SUM, 441, -1);
  bx::codeLIST(&TAIL, 21, -1);
}

void sample_record() {
  bx::tailLIST(&DATA);
  if (!bx::pushLIST(&DATA, "Nhóm bexta (Bản ghi mẫu ! Nên ghi bằng tiếng English)"_vn, 0)) return;
  std::strcpy(DATA->name, "Phòng phát triển phần mềm bexta"_vn);
  std::strcpy(DATA->U, "Nhóm phát triển chương trình bexta, ký tên: bexta"_vn);
  DATA->key[0] = 1;
  DATA->key[1] = 9;
  DATA->code = 2001;
}

void Procedure(const char* file) {
  char buf[kFileNameSize] = {};
  PUT_INIT(file);
  std::strncpy(buf, file, kFileNameSize - 1);
  if (!DATA) sample_record();

  vd_linevideo(0, 4, 79, 0xF5, 1);
  vd_showstring(int8_t(MENU2.x - 4), int8_t(MENU2.y), "-**-", 0, 0);
  vd_linevideo(0, 24, 79, 0x50, 1);

  int16_t result = 0;
  do barMENU(&mainMENU, &result);
  while (dispatch(result, buf));
}

int bexta_main(int argc, char** argv) {
  const char* file = argc > 1 ? argv[1] : kDefaultFile;
  if (std::strlen(file) >= size_t(kFileNameSize)) {
    std::fprintf(stderr, "bexta: the file name is longer than %d characters: %s\n",
                 kFileNameSize - 1, file);
    return 2;
  }
  Session session;
  INIT();
  Procedure(file);
  return 0;
}
