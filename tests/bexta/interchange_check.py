"""bexta's export read by parsers that are not its own, and their output
imported: Python's csv and json modules, vobject for vCard, and icalendar for
the iCalendar export, which the jCal export agrees with.

Usage: interchange_check.py BEXTA. Exit 0 when all agree, 1 on a mismatch,
77 (skipped) when vobject or icalendar is missing after the others agreed."""
import csv
import datetime
import io
import json
import os
import subprocess
import sys
import tempfile

BEXTA = os.path.abspath(sys.argv[1])
LETTERS = "ĂÂÊÔƠƯĐăâêôơưđàảãáạằẳẵắặầẩẫấậèẻẽéẹềểễếệìỉĩíịòỏõóọồổỗốộờởỡớợùủũúụừửữứựỳỷỹýỵ"
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
RECORDS = [
    dict(name="Nguyễn Thị Minh Khai", address='Số 1, phố "Huế"; Hà Nội',
         notes="a\\b,c;d", day=17, month=5, year=1990),
    dict(name=ASCII[:79], address=ASCII[79:], notes=LETTERS[:60], day=10, month=10, year=2001),
    dict(name=LETTERS[60:], address="", notes="", day=30, month=2, year=2001),
    dict(name="Lan", address="x", notes="", day=255, month=0, year=-32768),
    dict(name="", address="", notes="", day=0, month=0, year=0),
    dict(name="Bình", address="", notes="sinh ngày nhuận", day=29, month=2, year=0),
]


def bexta(*args, stdin=b""):
    p = subprocess.run([BEXTA, *args], input=stdin, capture_output=True)
    if p.returncode != 0:
        sys.exit(f"bexta {' '.join(args)}: status {p.returncode}: {p.stderr.decode()}")
    return p.stdout


def expect(what, got, want):
    if got != want:
        sys.exit(f"{what}:\n  got  {got!r}\n  want {want!r}")


def main():
    with tempfile.TemporaryDirectory(prefix="bexta-check-") as folder:
        os.chdir(folder)
        return check()


def check():
    bexta("--import=json", "--", "-", "d.txt", stdin=json.dumps(RECORDS).encode())

    expect("json.loads of the JSON export", json.loads(bexta("--export=json", "d.txt")), RECORDS)

    exported = bexta("--export=csv", "d.txt").decode()
    expect("CSV line ends", exported.count("\n"), exported.count("\r\n"))
    rows = list(csv.DictReader(io.StringIO(exported, newline="")))
    for r in rows:
        for k in ("day", "month", "year"):
            r[k] = int(r[k])
    expect("csv.DictReader of the CSV export", rows, RECORDS)

    # Python's own CSV: every field quoted, LF line ends, a byte order mark,
    # the columns in another order and one more.
    out = io.StringIO(newline="")
    w = csv.DictWriter(out, ["year", "notes", "Extra", "name", "month", "address", "day"],
                       quoting=csv.QUOTE_ALL, lineterminator="\n")
    w.writeheader()
    for r in RECORDS:
        w.writerow(dict(r, Extra='ignored, "x"\nmore'))
    bexta("--import=csv", "--", "-", "c.txt", stdin=("\ufeff" + out.getvalue()).encode())
    expect("csv.DictWriter's CSV imported", json.loads(bexta("--export=json", "c.txt")), RECORDS)
    print("csv, json: agree")

    try:
        import vobject
    except ImportError:
        print("vobject is missing: vCard not checked")
        return 77

    exported = bexta("--export=vcard", "d.txt").decode()
    for line in exported.split("\r\n"):
        if len(line.encode()) > 75:
            sys.exit(f"vCard line longer than 75 octets: {line!r}")
    cards = list(vobject.readComponents(exported))
    expect("vCards", len(cards), len(RECORDS))
    for card, r in zip(cards, RECORDS):
        expect("VERSION", card.version.value, "3.0")
        expect("FN", card.fn.value, r["name"])
        words = r["name"].split()
        if len(words) > 1:
            n = card.n.value
            expect("N", (n.family, n.given, n.additional),
                   (words[0], words[-1], " ".join(words[1:-1])))
        if r["address"]:
            expect("ADR street", card.adr.value.street, r["address"])
        if r["notes"]:
            expect("NOTE", card.note.value, r["notes"])
        date = (r["day"], r["month"], r["year"])
        if hasattr(card, "bday"):
            expect("BDAY", card.bday.value, "%04d-%02d-%02d" % (r["year"], r["month"], r["day"]))
        elif date != (0, 0, 0):
            expect("X-BEXTA-DATE", card.x_bexta_date.value, "%d/%d/%d" % date)

    # vobject's own cards, folded and escaped its way.
    text = ""
    for r in RECORDS[:3]:
        v = vobject.vCard()
        v.add("fn").value = r["name"]
        v.add("n").value = vobject.vcard.Name(family="X", given="Y")
        v.add("adr").value = vobject.vcard.Address(street=r["address"])
        v.add("note").value = r["notes"] + "\nline two"
        text += v.serialize()
    with open("v.vcf", "w", encoding="utf-8") as f:
        f.write(text)
    bexta("--import=auto", "v.vcf", "v.txt")
    got = [(g["name"], g["address"], g["notes"])
           for g in json.loads(bexta("--export=json", "v.txt"))]
    expect("vobject's cards imported", got,
           [(r["name"], r["address"], (r["notes"] + " line two")[:79]) for r in RECORDS[:3]])
    print("vcard: agrees")

    try:
        import icalendar
    except ImportError:
        print("icalendar is missing: iCalendar not checked")
        return 77
    text = bexta("--export=ics", "d.txt")
    for line in text.split(b"\r\n"):
        if len(line) > 75:
            sys.exit(f"iCalendar line longer than 75 octets: {line!r}")
    cal = icalendar.Calendar.from_ical(text)
    expect("VERSION", str(cal["VERSION"]), "2.0")
    events = cal.walk("VEVENT")
    dated = [r for r in RECORDS if r["month"] in range(1, 13) and r["day"] >= 1 and
             (r["year"] > 0 or (r["month"], r["day"]) == (2, 29)) and
             (r["day"], r["month"]) != (30, 2)]
    expect("events", len(events), len(dated))
    for ev, r in zip(events, dated):
        expect("SUMMARY", str(ev["SUMMARY"]), r["name"])
        start = datetime.date(r["year"] or 2000, r["month"], r["day"])
        expect("DTSTART", ev.decoded("DTSTART"), start)
        expect("DTEND", ev.decoded("DTEND"), start + datetime.timedelta(days=1))
        expect("RRULE FREQ", ev["RRULE"]["FREQ"], ["YEARLY"])
        description = "\n".join(t for t in (r["address"], r["notes"]) if t)
        expect("DESCRIPTION", str(ev.get("DESCRIPTION", "")), description)
    uids = [str(ev["UID"]) for ev in events]
    expect("UIDs one each", len(set(uids)), len(uids))
    again = icalendar.Calendar.from_ical(bexta("--export=ics", "d.txt"))
    expect("UIDs of a second export", [str(ev["UID"]) for ev in again.walk("VEVENT")], uids)
    print("ics: agrees")

    # jCal, which the web page writes as iCalendar: the same calendar in JSON.
    kind, head, components = json.loads(bexta("--export=jcal", "d.txt"))
    value = lambda props: {p[0]: p[3] for p in props}
    expect("jCal", (kind, value(head)), ("vcalendar", {
        "version": "2.0", "prodid": str(cal["PRODID"]), "calscale": "GREGORIAN"}))
    expect("jCal events", len(components), len(events))
    for (name, props, _), ev in zip(components, events):
        p = value(props)
        recur = {k.upper(): v if isinstance(v, list) else [v] for k, v in p["rrule"].items()}
        expect("jCal event", (name, p["uid"], p["summary"], p.get("description", ""),
                              p["dtstart"], p["dtend"], recur, p["transp"]),
               ("vevent", str(ev["UID"]), str(ev["SUMMARY"]), str(ev.get("DESCRIPTION", "")),
                ev.decoded("DTSTART").isoformat(), ev.decoded("DTEND").isoformat(),
                dict(ev["RRULE"]), str(ev["TRANSP"])))
    print("jcal: agrees")
    return 0


sys.exit(main())
