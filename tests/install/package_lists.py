#!/usr/bin/env python3
"""The Makefile's two package lists against the files a build reads.

Every system file that the programs' build reads (headers, libraries, the tools and files
CMake found) belongs to a package that RUN_PACKAGES installs, itself or through its
dependencies; the same for the whole build and the tests with both lists. Each listed package
is needed: it holds such a file, or depends on one that does (g++ on g++-12).

    package_lists.py SOURCE_DIR BUILD_DIR

BUILD_DIR is a build with the tests; the programs' part of it is every folder but tests/ and
bench/, and a build of the programs alone is configured beside it to see what CMake finds.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

# What the tests and the web build run without CMake finding it.
BY_NAME = {
    "/usr/bin/Xvfb": "tests/platform_sdl/x_window_test.cpp",
    "/usr/bin/openbox": "tests/platform_sdl/full_screen_test.sh",
    "/usr/bin/xwd": "tests/platform_sdl/full_screen_test.sh",
    "/usr/bin/xprop": "tests/platform_sdl/full_screen_test.sh",
    "/usr/bin/xdotool": "bench/live/idle_cpu.sh, bench/veko/idle_window.sh",
    "/usr/bin/xclip": "tests/bexta/window_clipboard_test.sh",
    "/usr/bin/chromium": "tests/web/browser_test.py",
    "/usr/bin/emcc": "make web",
    "/usr/bin/node": "make web",
    "/usr/bin/npm": "make web",
    "/usr/bin/clang++": "make fuzz",
    "/usr/bin/ibus-daemon": "tests/web/ime_test.py",
    "/usr/libexec/ibus-engine-unikey": "tests/web/ime_test.py",
    "/usr/bin/dbus-daemon": "tests/web/ime_test.py",
    "/usr/bin/import": "tests/web/ime_test.py",
}
# GTK's IBus module, under the architecture's folder: Chromium's input methods.
for module in glob.glob("/usr/lib/*/gtk-3.0/3.0.0/immodules/im-ibus.so")[:1]:
    BY_NAME[module] = "tests/web/ime_test.py"
# libFuzzer's runtime, under clang's version.
for runtime in glob.glob("/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a")[:1]:
    BY_NAME[runtime] = "make fuzz"
PYTHON_MODULES = {
    "vobject": "tests/bexta/interchange_check.py, in /usr/bin/python3",
    "icalendar": "tests/bexta/interchange_check.py, tests/web/browser_test.py",
    "icu": "tests/bexta/sort_check.py, in /usr/bin/python3",
}


def make_list(src, name):
    rule = f"show:\n\t@echo $({name})\n"
    out = subprocess.run(["make", "-s", "--no-print-directory", "-C", src, "-f", "Makefile",
                          "-f", "-", "show"], input=rule, capture_output=True, text=True,
                         check=True).stdout
    return out.split()


def cache_files(cache):
    """The existing files of a CMake cache's FILEPATH entries."""
    files = set()
    with open(cache) as f:
        for line in f:
            m = re.match(r"(?:[^:#/]+:FILEPATH|CMAKE_COMMAND:INTERNAL)=(/.+)$", line.strip())
            if m and os.path.isfile(m.group(1)):
                files.add(m.group(1))
    return files


def build_files(build, skip):
    """The system files in the depfiles and link lines of the build's folders but `skip`."""
    files = set()
    for pattern in ("**/*.o.d", "**/link.txt"):
        for path in glob.glob(os.path.join(build, pattern), recursive=True):
            rel = os.path.relpath(path, build)
            if rel.split(os.sep)[0] in skip:
                continue
            with open(path) as f:
                words = f.read().replace("\\\n", " ").split()
            for w in words:
                w = w.rstrip(":")
                if w.startswith("/usr/") and os.path.isfile(w):
                    files.add(w)
                elif w.startswith("-l") and os.path.basename(path) == "link.txt":
                    lib = subprocess.run(["c++", f"-print-file-name=lib{w[2:]}.so"],
                                         capture_output=True, text=True).stdout.strip()
                    if os.path.isabs(lib):
                        files.add(os.path.normpath(lib))
    return files


def owners(files):
    """The package of each file; a file of no package is missing from the result."""
    forms = {}
    for f in files:
        real = os.path.realpath(f)
        forms[f] = [f, real] + [p[4:] for p in (f, real) if p.startswith("/usr/")]
    queries = sorted({q for qs in forms.values() for q in qs})
    out = subprocess.run(["dpkg-query", "-S"] + queries, capture_output=True, text=True).stdout
    owner = {}
    for line in out.splitlines():
        pkgs, _, path = line.partition(": ")
        if "diversion" not in pkgs:
            owner.setdefault(path, [p.split(":")[0] for p in pkgs.split(", ")])
    found = {}
    for f, qs in forms.items():
        for q in qs:
            if q in owner:
                found[f] = owner[q]
                break
    return found


def installed():
    """Each installed package's direct dependencies, and who provides each virtual name."""
    out = subprocess.run(["dpkg-query", "-W", "-f",
                          "${db:Status-Status}\t${Package}\t${Depends}, ${Pre-Depends}\t"
                          "${Provides}\n"], capture_output=True, text=True, check=True).stdout
    deps, provides = {}, {}
    for line in out.splitlines():
        status, pkg, dep, prov = line.split("\t")
        if status != "installed":
            continue
        names = lambda s: [re.split(r"[ :(]", a.strip())[0]
                           for a in re.split(r"[,|]", s) if a.strip()]
        deps[pkg] = set(names(dep))
        for v in names(prov):
            provides.setdefault(v, set()).add(pkg)
    return deps, provides


def closure(roots, deps, provides):
    seen, todo = set(), list(roots)
    while todo:
        p = todo.pop()
        for q in [p] + sorted(provides.get(p, ())):
            if q in deps and q not in seen:
                seen.add(q)
                todo.extend(deps[q])
    return seen


def main():
    src, build = sys.argv[1], os.path.abspath(sys.argv[2])
    if subprocess.run(["sh", "-c", "command -v dpkg-query"], capture_output=True).returncode:
        print("no dpkg-query: not a Debian system")
        return 77
    run_list, test_list = make_list(src, "RUN_PACKAGES"), make_list(src, "TEST_PACKAGES")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["cmake", "-S", src, "-B", tmp, "-DBUILD_TESTING=OFF"],
                       stdout=subprocess.DEVNULL, check=True)
        run_files = cache_files(os.path.join(tmp, "CMakeCache.txt"))
    run_files |= build_files(build, {"tests", "bench", "web"})
    all_files = run_files | cache_files(os.path.join(build, "CMakeCache.txt"))
    all_files |= build_files(build, {"web"})
    all_files |= {f for f in BY_NAME if os.path.exists(f)}
    for module in PYTHON_MODULES:
        out = subprocess.run(["/usr/bin/python3", "-c", f"import {module}; print({module}.__file__)"],
                             capture_output=True, text=True).stdout.strip()
        if out:
            all_files.add(out)

    status = 0

    def fail(message):
        nonlocal status
        print(message)
        status = 1

    for f, why in {**BY_NAME, **PYTHON_MODULES}.items():
        if f.startswith("/") and not os.path.exists(f):
            fail(f"{f} ({why}) is not installed")
    owner = owners(all_files)
    for f in sorted(all_files - owner.keys()):
        fail(f"{f}: in no package")
    deps, provides = installed()
    for name, files, lists in (("RUN_PACKAGES", run_files, run_list),
                               ("RUN_PACKAGES and TEST_PACKAGES", all_files,
                                run_list + test_list)):
        have = closure(lists, deps, provides)
        missing = {}
        for f in sorted(files & owner.keys()):
            if not set(owner[f]) & have:
                missing.setdefault(", ".join(owner[f]), []).append(f)
        for p, fs in sorted(missing.items()):
            fail(f"{p} is not installed by {name}: {fs[0]}" +
                 (f" and {len(fs) - 1} more" if len(fs) > 1 else ""))
    for name, files, lists in (("RUN_PACKAGES", run_files, run_list),
                               ("TEST_PACKAGES", all_files, test_list)):
        needed = {p for f in files & owner.keys() for p in owner[f]}
        for p in lists:
            # A package, or an installed one that provides its name (npm in nodejs).
            if p not in needed and not (deps.get(p, set()) | provides.get(p, set())) & needed:
                fail(f"{p} in {name}: nothing of it is used")
    for p in set(run_list) & set(test_list):
        fail(f"{p} is in both lists")
    return status


if __name__ == "__main__":
    sys.exit(main())
