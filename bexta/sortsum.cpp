// Totals over the numbers typed into the records, and the help text.
#include "base/tcvn3.h"
#include "bexta.h"
#include "common/floatstring.h"
#include "platform/conv.h"

using bx::LIST;

int32_t read_number(const char* text) {
  return pc::atol(text);
}

// Walks the records once with str as A, name as B, U as C and the key bytes as D and E, adding up
// four totals; last keeps the final record for the quotient. A=3, B=4, C=5 and zero key bytes add
// 3, 12, 17 and 17. An empty list shows four zeros.
void SUM() {
  video.videof(0);
  MENU box(2, 5, 77, 17, "* Tính toán *"_vn);
  box.show(1);
  const char* const labels[5] = {"Tổng Tên             :"_vn, "Tổng Địa chỉ * tên   :"_vn,
                                 "Tổng A * B + C       :"_vn, "Tổng A * B +C +D +E  :"_vn,
                                 "Bản ghi cuối có A/B= :"_vn};
  for (int i = 0; i < 5; ++i) vd_showstring(4, int8_t(7 + 2 * i), labels[i], 0, 0);

  // The second record to the last take part; a single record counts alone.
  LIST* from = DATA;
  // from is a copy of the handle, so this walk to the first record does not move DATA.
  bx::headLIST(&from);
  if (from && from->next) from = from->next;
  int32_t sum[4] = {0, 0, 0, 0};
  LIST* last = nullptr;
  for (LIST* r = from; r; r = r->next) {
    const int16_t a = int16_t(read_number(r->str));
    const int16_t b = int16_t(read_number(r->name));
    const int16_t c = int16_t(read_number(r->U));
    // The key bytes count by their signed character code, not as digits: '5' adds 53, NUL adds 0.
    const int16_t d = int8_t(r->key[0]);
    const int16_t e = int8_t(r->key[1]);
    // Each intermediate result is cut to 16 bits before it is added, though the totals are 32 bits
    // wide: 200 * 200 = 40000 becomes -25536.
    const int16_t ab = int16_t(a * b);
    const int16_t abc = int16_t(ab + c);
    sum[0] += a;
    sum[1] += ab;
    sum[2] += abc;
    sum[3] += int16_t(abc + d + e);
    last = r;
  }
  for (int i = 0; i < 4; ++i) {
    char text[34];
    vd_showstring(29, int8_t(7 + 2 * i), pc::ltoa(sum[i], text, 10), 0, 0);
  }
  // Null when there are no records. The quotient reads its operands again at 32 bits, without the
  // cut made above.
  if (last) {
    const int32_t a = read_number(last->str);
    const int32_t b = read_number(last->name);
    char text[kFloatStringMax + 1];
    // A zero B, or a quotient FloatString refuses, leaves the fifth row with its label alone. With
    // A=7 and B=2 the row shows 3.50000.
    if (b != 0 && FloatString(text, double(a) / double(b), 5)) vd_showstring(29, 15, text, 0, 0);
  }
  // Leaves the first record current, wherever the handle stood before.
  bx::headLIST(&DATA);
  wait_key();
  video.videof(1);
}

namespace {

// One help line a node; the last, one space, ends the text and is not shown.
const char* const kHelp[] = {
    " Đây là chương trình tổng hợp dùng cho việc lưu trữ thông tin"_vn,
    " về các đối tượng khác nhau theo yêu cầu của người sử dụng."_vn,
    "         *********************************************",
    "  Ngoài tính năng trên chương trình còn có thể thực hiện được"_vn,
    " một số thao tác tính toán cơ bản khác nhau."_vn,
    " &T&h&í &d&ụ&:"_vn,
    " Lưu giữ danh sách của một tập thể, các cá nhân, các sản phẩm"_vn,
    " Lưu giữ và tính toán số liệu về các đối tượng."_vn,
    "            --------------------------------------",
    "               Mục đích ban đầu của bài toán là:"_vn,
    "  Lưu giữ danh sách của một tập thể (lớp học,bạn bè,cơ quan..)"_vn,
    "  Lưu giữ và tính toán điểm tổng kết và (hệ số) số học trình"_vn,
    "  của Sinh viên, học sinh,..."_vn,
    "  ---> Khi tính toán thì nhập liệu sẽ phải là các số (0..9) !"_vn,
    "  Cụ thể:"_vn,
    "   Nhập một danh sách có:"_vn,
    "   Tên    = Số học trình (Hệ số) của Sinh viên (Học sinh)"_vn,
    "   Địa chỉ= Điểm thi của Sinh viên (Học sinh)"_vn,
    "   Sau lệnh tính toán sẽ có kết quả:"_vn,
    "    Tổng tên          = Tổng số học trình (hệ số)"_vn,
    "    Tổng Địa chỉ * Tên= Tống số điểm đạt được"_vn,
    "   &Chú ý: Bản ghi đầu không tham gia vào các phép tính toán."_vn,
    "  Bản ghi cuối có A/B= (thương số của) Tên/Địa chỉ"_vn,
    "           của chỉ bản ghi cuối cùng"_vn,
    "   Để làm phép tính chia A/B thì:"_vn,
    "    Bổ sung bản ghi mới với: Tên= (số) A và Địa chỉ= (số) B"_vn,
    "    Sau đó vào phần tính toán ta sẽ có kết quả A/B ngay :-)"_vn,
    "  Tới đây là ta biết được cách tính điểm trung bình rồi...:-)"_vn,
    "           -----------------------------------------",
    "   Chương trình này chỉ làm để giải trí nhưng thật hữu ích !"_vn,
    "   Người thực hiện    : Nhóm phát triển chương trình bexta"_vn,
    "   Địa chỉ            : Phòng phát triển phần mềm của nhóm"_vn,
    "   Thời gian thực hiện: gần 2 ngày"_vn,
    "   Mã nguồn của chương trình được dùng và sửa đổi tự do."_vn,
    "           Số 1 đường Phần Mềm, tháng 12 năm 2026 - Nhóm bexta"_vn,
    " ",
};

}  // namespace

void HELP() {
  // Freed on every way out, a quit in the viewer included.
  struct Text {
    LIST* list = nullptr;
    // freeLIST goes back to the head itself, so the whole chain is released wherever the viewer
    // leaves the handle.
    ~Text() { bx::freeLIST(&list); }
  } text;
  // Each push goes after the current node and becomes current, which keeps the order of kHelp;
  // running out of memory cuts the text short.
  for (const char* line : kHelp)
    if (!bx::pushLIST(&text.list, line, 0)) break;
  // After the pushes the handle names the last line, so it has to go back to the first.
  bx::headLIST(&text.list);
  video.videof(0);
  MENU box(8, 6, 71, 20, "");
  textLIST(box, &text.list);
  video.videof(1);
}
