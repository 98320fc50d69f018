// The shell of the records manager: screen, menu tree, command loop, file
// dialogs, start and end.
#include "bexta.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/tcvn3.h"
#include "base/tcvn3_text.h"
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
bool CHANGED = false;
Modern MODERN;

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

// The data file's name: the bytes the host knows it by, and its TCVN3 text
// in the file dialogs. Until the text is edited the bytes stay as given.
struct FileName {
  std::string path;
  char text[kFileNameSize] = {};

  explicit FileName(const char* p) : path(p) { tcvn3::from_utf8(p).copy(text, kFileNameSize - 1); }
};

// Draws the file dialog and edits the name, keys as typed. The name takes
// the edit however it ended; true when it ended with Enter.
bool file_dialog(const char* prompt, FileName& name) {
  vd_frame(3, 14, 77, 20, vd_FRAME1);
  vd_showstring(5, 16, prompt, 0, 0);
  char text[kFileNameSize];
  std::memcpy(text, name.text, sizeof text);
  const bool enter = vd_getplainstring(25, 16, text, 51, 0) == 1;
  if (std::strcmp(text, name.text) != 0) {
    std::memcpy(name.text, text, sizeof text);
    name.path = tcvn3::to_utf8(name.text, font_unicode);
  }
  return enter;
}

// Loads the data file and says what went wrong; a missing file at the start
// is no news.
void load(const FileName& name, bool start) {
  switch (PUT_INIT(name.path.c_str())) {
    case Load::refused:
      Message(" Không đọc được File ! "_vn, 2, 18);
      break;
    case Load::cut:
      Message(" File có hơn 32767 bản ghi: phần sau không được nạp ! "_vn, 2, 18);
      break;
    default:
      if (!start && !DATA) Message("Không tồn tại File như vậy !"_vn, 2, 18);
      break;
  }
}

// The Save command: its dialog, then the file. True when it was saved.
bool save_command(FileName& name) {
  video.videof(0);
  file_dialog("Tên File cần ghi :"_vn, name);
  video.videof(1);
  const bool saved = GHI(name.path.c_str()) == 1;
  if (saved && MODERN.prompts) Message(" Đã cất File ! "_vn, 2, 18);
  return saved;
}

// Before a command that drops the records: true to go on. Unsaved records
// are first offered to the Save command.
bool may_drop_records(FileName& name) {
  if (!CHANGED) return true;
  switch (ask(" Dữ liệu đã thay đổi. Cất File ? (C/K) "_vn)) {
    case 'C':
      return save_command(name);
    case 'K':
      return true;
    default:
      return false;
  }
}

// Open: the records go only once a name was given with Enter.
void open_command(FileName& name) {
  if (!may_drop_records(name)) return;
  const FileName before = name;
  video.videof(0);
  if (file_dialog("Tên File cần mở :"_vn, name)) {
    bx::freeLIST(&DATA);
    CHANGED = false;  // unsaved records were saved or let go at the question
    load(name, false);
  } else {
    name = before;
  }
  video.videof(1);
}

std::vector<const LIST*> record_order() {
  std::vector<const LIST*> order;
  for (const LIST* r = DATA; r; r = r->next) order.push_back(r);
  return order;
}

// A sort that leaves every record where it was changes nothing.
void sort_records(int16_t type) {
  bx::headLIST(&DATA);
  if (MODERN.sort && (type == 1 || type == -1)) type = int16_t(3 * type);
  const std::vector<const LIST*> before = record_order();
  bx::queueLIST(&DATA, type);
  if (record_order() != before) CHANGED = true;
}

// What the command loop runs for a result of the menu bar; false for Exit.
bool dispatch(int16_t result, FileName& file) {
  switch (result) {
    case 11:
      NHAP(0);
      break;
    case 21:
      HELP();
      break;
    case 22:
      open_command(file);
      break;
    case 23:
      save_command(file);
      break;
    case 24:
      return !may_drop_records(file);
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

namespace {
constexpr const char* kSampleTexts[] = {"Nhóm bexta (Bản ghi mẫu ! Nên ghi bằng tiếng English)"_vn,
                                        "Phòng phát triển phần mềm bexta"_vn,
                                        "Nhóm phát triển chương trình bexta, ký tên: bexta"_vn};
}  // namespace

void sample_record() {
  bx::tailLIST(&DATA);
  if (!bx::pushLIST(&DATA, kSampleTexts[0], 0)) return;
  std::strcpy(DATA->name, kSampleTexts[1]);
  std::strcpy(DATA->U, kSampleTexts[2]);
  DATA->key[0] = 1;
  DATA->key[1] = 9;
  DATA->code = 2001;
}

bool is_sample_record(const LIST* r) {
  return std::strcmp(r->str, kSampleTexts[0]) == 0 && std::strcmp(r->name, kSampleTexts[1]) == 0 &&
         std::strcmp(r->U, kSampleTexts[2]) == 0;
}

int16_t ask(const char* text) {
  for (;;) {
    const int16_t k = Message(text, 2, 18);
    if (k == 'C' || k == 'c' || k == 13) return 'C';
    if (k == 'K' || k == 'k') return 'K';
    if (k == 27) return 27;
    if (k == 0) pc::getch();  // the scan code of an extended key
  }
}

// The data file of the running command loop, for the host's keep_unsaved.
static const std::string* g_data_path = nullptr;

void Procedure(const char* file) {
  FileName name(file);
  CHANGED = false;
  g_data_path = &name.path;
  pc::set_unsaved_work({[] { return CHANGED; }, [] { keep_unsaved(g_data_path->c_str()); }});
  struct Forget {
    ~Forget() { pc::set_unsaved_work({}); }
  } forget;
  try {
    load(name, true);
    if (!DATA) sample_record();

    vd_linevideo(0, 4, 79, 0xF5, 1);
    vd_showstring(int8_t(MENU2.x - 4), int8_t(MENU2.y), "-**-", 0, 0);
    vd_linevideo(0, 24, 79, 0x50, 1);

    int16_t result = 0;
    do barMENU(&mainMENU, &result);
    while (dispatch(result, name));
  } catch (const pc::Quit&) {
    // Window closed, interrupted or stopped: no one to ask.
    if (CHANGED) save_unsaved(name.path.c_str());
    throw;
  }
}

namespace {

// The value of --NAME=VALUE among `values`, as its index; -1 when a is no such option, -2
// with a message when the value is none of them.
int option_value(const std::string& a, const char* name,
                 std::initializer_list<const char*> values) {
  const std::string prefix = std::string("--") + name + "=";
  if (a.rfind(prefix, 0) != 0) return -1;
  int i = 0;
  for (const char* v : values) {
    if (a.substr(prefix.size()) == v) return i;
    ++i;
  }
  std::string list;
  i = 0;
  for (const char* v : values) {
    list += i == 0 ? "" : i + 1 == int(values.size()) ? " or " : ", ";
    list += v;
    ++i;
  }
  std::fprintf(stderr, "bexta: --%s takes %s\n", name, list.c_str());
  return -2;
}

}  // namespace

int bexta_main(int argc, char** argv) {
  const char* file = kDefaultFile;
  int telex = -1, search = -1, sort = -1;  // -1: as --modern says
  bool modern = false;
  bool named = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--telex=on") a = "--telex=classic";  // its older name
    int v = -1;
    if (a == "--modern") {
      modern = true;
    } else if ((v = option_value(a, "telex", {"classic", "modern", "off"})) != -1) {
      telex = v;
    } else if ((v = option_value(a, "search", {"whole", "contains"})) != -1) {
      search = v;
    } else if ((v = option_value(a, "sort", {"bytes", "vietnamese"})) != -1) {
      sort = v;
    } else if (!named) {
      file = argv[i];
      named = true;
    }
    if (v == -2) return 2;
  }
  if (std::strlen(file) >= size_t(kFileNameSize)) {
    std::fprintf(stderr, "bexta: the file name is longer than %d characters: %s\n",
                 kFileNameSize - 1, file);
    return 2;
  }
  // --telex=off starts composition off; Ctrl+Z then brings modern mode's rules.
  const uint8_t telex_off = telex == 2;
  TELEX_RULES = telex == 1 || (modern && telex != 0) ? Telex::modern : Telex::classic;
  MODERN.search = search < 0 ? modern : search == 1;
  MODERN.sort = sort < 0 ? modern : sort == 1;
  MODERN.prompts = modern;
  vd_string::TYPE_FONT = telex_off;
  vd_num::TYPE_FONT = telex_off;
  Session session;
  INIT();
  Procedure(file);
  return 0;
}
