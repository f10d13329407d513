#!/usr/bin/env python3
"""Splits a target's sources into batches that compile as one translation unit.

A batch must mean what its files mean alone. A name a file keeps to itself
(an anonymous namespace, a static, a namespace-scope constant or type, a
using-declaration, a macro) becomes visible to the files after it in the
batch, where it could join an overload set or hide an outer name without an
error. So two files share a batch only when neither spells a name the other
keeps to itself. A file with a namespace-scope using-directive or a macro
goes last in its batch, one such file a batch.

Usage: unity_groups.py SIZE LISTFILE OUTFILE
LISTFILE has one path relative to the current folder a line; OUTFILE gets
one batch a line, its paths separated by ',' (batches of one file are left
out: those files compile on their own).
"""
import collections
import json
import os
import re
import subprocess
import sys

_TOKEN = re.compile(r"[A-Za-z_]\w*")


def _strip(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'R"([^(\s]*)\(.*?\)\1"', '""', text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(\\.|[^'\\\n])*'", "''", text)
    return text


def _kept_names(files):
    """Names each file keeps to itself, and the files whose names leak on."""
    out = subprocess.run(
        ["ctags", "--languages=C++", "--language-force=C++", "--c++-kinds=+pxANUd",
         "--fields=+iaSKZs", "--extras=+q", "--output-format=json", "-f", "-"] + files,
        capture_output=True, text=True, check=True).stdout
    kept = collections.defaultdict(set)
    leaky = set()
    # Using-declarations: a name is kept only when files bring in different
    # entities under it, or one also declares it otherwise.
    brought = collections.defaultdict(set)
    declared = set()
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag":
            continue
        kind, name, path = tag["kind"], tag["name"], tag["path"]
        scope, scope_kind = tag.get("scope", ""), tag.get("scopeKind", "")
        if "__anon" in name or kind in ("local", "parameter", "label", "header", "templateparam"):
            continue
        if kind == "macro":
            kept[path].add(name)
            leaky.add(path)
            continue
        if kind == "name" and scope_kind in ("", "namespace"):
            target = re.search(r"using\s+(?:typename\s+)?([\w:]+)\s*;", tag.get("pattern", ""))
            target = target.group(1).lstrip(":") if target else "?" + path
            target = target[len("tarvano::"):] if target.startswith("tarvano::") else target
            brought[name.split("::")[-1]].add((path, target))
            continue
        if kind == "enumerator":
            if "__anon" in scope or scope_kind in ("", "namespace"):
                kept[path].add(name)
            continue
        if scope_kind not in ("", "namespace"):
            continue
        if kind == "using":
            leaky.add(path)
            continue
        name = name.split("::")[-1]
        if kind in ("function", "prototype"):
            if "__anon" in scope or tag.get("file"):
                kept[path].add(name)
        elif kind != "namespace":
            # Variables, types and aliases at namespace scope of a source file.
            kept[path].add(name)
    for name, uses in brought.items():
        targets = {t for _, t in uses}
        alike = len(targets) == 1 or all(t.endswith("::" + u) or u.endswith("::" + t) or t == u
                                         for t in targets for u in targets)
        if not alike or any(name in k for k in kept.values()):
            for path, _ in uses:
                kept[path].add(name)
    return kept, leaky


def groups(files, size):
    kept, leaky = _kept_names(files)
    tokens = {f: set(_TOKEN.findall(_strip(open(f, encoding="utf-8").read()))) for f in files}

    def apart(a, b):
        return bool(kept[a] & tokens[b]) or bool(kept[b] & tokens[a])

    # Batches stay inside a top folder, so a new file moves only its folder's batches.
    buckets = collections.OrderedDict()
    for f in files:
        parts = f.split("/")
        buckets.setdefault("/".join(parts[:-1][:1]), []).append(f)
    result = []
    for members in buckets.values():
        open_groups = []
        for f in members:
            for g in open_groups:
                if len(g) < size and not (f in leaky and any(m in leaky for m in g)) \
                        and not any(apart(f, m) for m in g):
                    g.append(f)
                    break
            else:
                open_groups.append([f])
        result += open_groups
    for g in result:
        g.sort(key=lambda f: (f in leaky, f))
    return [g for g in result if len(g) > 1]


def main():
    size, listfile, outfile = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    files = [l.strip() for l in open(listfile, encoding="utf-8") if l.strip()]
    text = "".join(",".join(g) + "\n" for g in groups(files, size))
    if not os.path.exists(outfile) or open(outfile, encoding="utf-8").read() != text:
        with open(outfile, "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
