#!/usr/bin/env python3
"""The layer check: every quoted #include must point at the including file's own layer or at one
it builds on. The table is the build's own: CMake writes each library's folder and the libraries
it links, the engine's parts with the parts each builds on, and each test suite's folder with the
libraries it links (build/<preset>/layers.txt). A link is followed through, so a layer may use
everything below the ones it links; anything else (an include that points up, or sideways to a
layer it does not link) is reported with its file and line, and the check fails.

    check_layers.py TABLE SOURCE_ROOT

Sections: table, include resolution, rules, main.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# --- table ---


def read_table(path):
    """Lines: `library FOLDER TARGET LINKS...`, `part NAME USES...`, `suite FOLDER LINKS...`."""
    libraries, parts, suites = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            kind, rest = words[0], words[1:]
            if kind == "library":
                libraries[rest[1]] = (rest[0], set(rest[2:]))
            elif kind == "part":
                parts[rest[0]] = set(rest[1:])
            elif kind == "suite":
                suites[rest[0]] = set(rest[1:])
            else:
                sys.exit(f"{path}: unknown line kind '{kind}'")
    return libraries, parts, suites


def closure(start, edges):
    """Everything reachable from `start` through `edges` (a name -> names map)."""
    seen, todo = set(), list(start)
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        todo.extend(edges.get(n, ()))
    return seen


# --- include resolution ---


def resolve(root, file, include):
    """The file an include names, relative to the root, searched as the compiler does: beside the
    including file, then tests/ (for test code), then the root. None when it is none of ours."""
    here = os.path.dirname(file)
    candidates = [os.path.join(here, include)]
    if file.startswith("tests" + os.sep):
        candidates.append(os.path.join("tests", include))
    candidates.append(include)
    for c in candidates:
        c = os.path.normpath(c)
        if os.path.isfile(os.path.join(root, c)):
            return c
    return None


def place(path, folders, parts):
    """(layer folder, engine part or None) of a source path; test helpers count as the layer
    their folder mirrors (tests/engine/engine_fixture.h is engine)."""
    bits = path.split(os.sep)
    if bits[0] == "tests":
        bits = bits[1:]
    if not bits or bits[0] not in folders:
        return None, None
    part = None
    if bits[0] == "engine" and len(bits) > 2 and bits[1] in parts:
        part = bits[1]
    return bits[0], part


# --- rules ---


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    table, root = sys.argv[1], sys.argv[2]
    libraries, parts, suites = read_table(table)
    folder_of = {t: folder for t, (folder, _) in libraries.items()}
    links = {t: ls for t, (_, ls) in libraries.items()}
    folders = set(folder_of.values())
    # A layer may use its own folder and every folder its links reach.
    may_use = {
        folder_of[t]: {folder_of[u] for u in closure([t], links) if u in folder_of}
        for t in libraries
    }
    part_may_use = {p: closure([p], parts) for p in parts}
    suite_may_use = {
        s: {folder_of[u] for u in closure(ls, links) if u in folder_of} | {s}
        for s, ls in suites.items()
    }
    # Helpers every suite compiles in use only what every suite links.
    if suite_may_use:
        suite_may_use["support"] = set.intersection(*suite_may_use.values())

    faults = []
    scanned = 0
    for top in sorted(folders | {"tests"}):
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                file = os.path.relpath(os.path.join(dirpath, name), root)
                scanned += 1
                faults += check_file(root, file, folders, parts, may_use, part_may_use,
                                     suite_may_use)
    for f in faults:
        print(f)
    if faults:
        print(f"layer check: {len(faults)} include(s) against the layers in {table}")
        return 1
    print(f"layer check: {scanned} files, every include points at its own layer or below")
    return 0


def check_file(root, file, folders, parts, may_use, part_may_use, suite_may_use):
    with open(os.path.join(root, file), encoding="utf-8", errors="replace") as f:
        text = f.read()
    bits = file.split(os.sep)
    if bits[0] == "tests":
        suite = bits[1] if len(bits) > 2 else None
        allowed = suite_may_use.get(suite)
        if allowed is None:
            return []  # not a suite's folder (fixtures ...)
        src_part = None
    else:
        layer, src_part = place(file, folders, parts)
        allowed = may_use[layer]
    faults = []
    for m in INCLUDE.finditer(text):
        target = resolve(root, file, m.group(1))
        if target is None:
            continue
        layer, part = place(target, folders, parts)
        if layer is None:
            continue
        line = text.count("\n", 0, m.start()) + 1
        if layer not in allowed:
            faults.append(f"{file}:{line}: includes {target}, but {bits[0] if bits[0] != 'tests' else 'its suite'}"
                          f" does not build on {layer}/ (it may use: {', '.join(sorted(allowed))})")
        elif src_part and part and part not in part_may_use[src_part]:
            faults.append(f"{file}:{line}: includes {target}, but engine/{src_part} does not build"
                          f" on engine/{part} (it may use: "
                          f"{', '.join(sorted(part_may_use[src_part]))})")
    return faults


# --- main ---

if __name__ == "__main__":
    sys.exit(main())
