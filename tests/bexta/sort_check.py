"""bexta's Vietnamese name sort against ICU's Vietnamese collation through PyICU
(Debian's python3-icu), with ties in the order a selection sort leaves them.

Usage: sort_check.py BEXTA. Exit 0 when the orders agree, 1 when not, 77 (skipped)
without PyICU."""
import json
import os
import subprocess
import sys
import tempfile

try:
    import icu
except ImportError:
    sys.exit(77)

BEXTA = os.path.abspath(sys.argv[1])
# Letters with every mark, capitals and small, and names given twice.
NAMES = [
    "Vũ Trọng Phụng", "Đỗ Mười", "Đặng Thùy Trâm", "Dương Văn Minh", "Đào", "đào", "dao",
    "Dao", "Ân", "an", "Anh", "ăn", "Ăn", "ân", "Bùi", "bùi", "Hà", "Hạ", "Ha", "hả", "hã",
    "há", "hà", "Nguyễn Văn An", "Nguyễn Văn An", "Nguyễn văn An", "Nguyễn Văn An", "Ơn",
    "ơn", "ôn", "Ông", "on", "Ưng", "ưng", "ứng", "ừng", "ung", "Uyên", "ý", "ỷ", "y", "Yến",
    "Lê", "Lệ", "le", "Lê", "Trần", "Tràng", "Tran", "Trâm", "Gia", "Giá", "giạ", "Zed",
    "Ê-đê", "Ê đê", "e", "ê", "ệ", "ễ", "Đ", "D", "đ", "d", "Đinh", "Dinh", "Điền", "Diên",
]
RECORDS = [dict(name=n, address=str(i), notes="", day=1, month=1, year=2000)
           for i, n in enumerate(NAMES)]


def bexta(*args, stdin=b""):
    p = subprocess.run([BEXTA, *args], input=stdin, capture_output=True)
    if p.returncode != 0:
        sys.exit(f"bexta {' '.join(args)}: status {p.returncode}: {p.stderr.decode()}")
    return p.stdout


def keys(*names):
    return "".join(f"key {k}\nwait 40\n" for k in names)


def selection_order(records, descending):
    """Each place in turn takes the leftmost least of the rest (greatest when descending)."""
    collator = icu.Collator.createInstance(icu.Locale("vi"))
    r = [(collator.getSortKey(x["name"]), x) for x in records]
    for i in range(len(r) - 1):
        j = i
        for k in range(i + 1, len(r)):
            if (r[k][0] > r[j][0]) if descending else (r[k][0] < r[j][0]):
                j = k
        r[i], r[j] = r[j], r[i]
    return [(x["name"], x["address"]) for _, x in r]


def check(entry, descending):
    if os.path.exists("d.txt"):
        os.remove("d.txt")
    bexta("--import=json", "--", "-", "d.txt", stdin=json.dumps(RECORDS).encode())
    # The export leaves out the sample record when it comes first: before the sort it does.
    sample = dict(name="Nhóm bexta (Bản ghi mẫu ! Nên ghi bằng tiếng English)",
                  address="Phòng phát triển phần mềm bexta")
    before = [sample] + json.loads(bexta("--export=json", "d.txt"))
    script = (keys("Enter", "Home") + keys(*["Down"] * 3) + keys("Enter", "Home")
              + keys(*["Down"] * entry) + keys("Enter", "Right", "Enter", "Home", "Down", "Down",
                                                 "Enter", "Enter", "Enter", "Home", "Down", "Down",
                                                 "Down", "Enter"))
    with open("s.txt", "w") as f:
        f.write(script)
    bexta("--host=headless", "--script=s.txt", "--sort=vietnamese", "d.txt")
    after = [(x["name"], x["address"]) for x in json.loads(bexta("--export=json", "d.txt"))]
    want = selection_order(before, descending)
    if want[0] == (sample["name"], sample["address"]):
        want = want[1:]
    if after != want:
        print(f"{'descending' if descending else 'ascending'}:")
        for a, w in zip(after, want):
            print(f"  {'  ' if a == w else '!='} got {a}  want {w}")
        return False
    return True


def main():
    with tempfile.TemporaryDirectory(prefix="bexta-sort-") as folder:
        os.chdir(folder)
        ok = check(0, False)
        ok = check(1, True) and ok
        return 0 if ok else 1


sys.exit(main())
