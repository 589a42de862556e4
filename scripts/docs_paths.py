#!/usr/bin/env python3
"""The documents' names of files and libraries, checked against the tree.

docs/architecture.md, README.md and bench/README.md name files, folders and
libraries; this check refuses a name that is not there. It does not ask a
document to name everything: the architecture notes are a map, not an index.

What counts as a path. A code span (`...`, outside fenced blocks) or a link
target is read as a path when its first word
  - begins with one of the repository's top folders (app/, platform/,
    tools/, tests/, scripts/, bench/, resources/, cmake/, docs/, desktop/,
    fuzz/): it must exist from the root ("*" matches as in a shell);
  - else, as the whole span, ends in a source extension (.h, .cpp, .py,
    .sh, .cmake, .md, ...): a file of that name, or a path ending so, must
    exist somewhere in the tree;
  - else, as the whole span, has a "/" between lower-case names (letters,
    digits, "_", "-", ".", "+", each name beginning with a letter, digit or
    "_"), with an optional trailing "/", and either its first name is a
    folder's somewhere in the tree or it ends in "/" or a source extension:
    some file or folder's path must end so (`drivers/x11/`, `core/tracer.h`,
    `support/case_name.h`). So `a/b` in a formula is prose, and so is
    `x/y` unless the tree has a folder x.
A span of several words is read by its first word only when that is a path
of the first or third kind (a program with its arguments). A path whose
last name has no extension also names a module by its stem
(`keys/xkb/xkb_keymap` is xkb_keymap.h and .cpp). Spans that begin with "/"
or "$", hold "=" or upper-case names outside the top folders
(`Instances/Suite.Case/Name`), or name what only a build or an installation
makes (BUILT_ELSEWHERE) are prose, not paths.

What counts as a module. A list item that begins with a code span says what
the modules it opens with do: the spans before its first ":" that are one
lower-case name (`x11_geometry`, `fault_log`, not a library's name) are
module stems, and a file of that stem must exist somewhere in the tree.
Elsewhere a bare lower-case name is prose (a function, a setting's value).

Usage: docs_paths.py [--root DIR] [--skip PATH]...
Exit status 0 when every name is found, 1 otherwise.
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys

DOCUMENTS = ("docs/architecture.md", "README.md", "bench/README.md")
ARCHITECTURE = "docs/architecture.md"
TOP_FOLDERS = ("app", "platform", "tools", "tests", "scripts", "bench", "resources", "cmake", "docs",
               "desktop", "fuzz")
PATH_EXTENSIONS = (".h", ".cpp", ".c", ".cc", ".hpp", ".py", ".sh", ".cmake", ".md", ".txt", ".rc",
                   ".json", ".png", ".xml", ".supp", ".desktop", ".in")
# Where a build or an installation puts what it makes: named by the
# documents, never in the tree.
BUILT_ELSEWHERE = ("build/", "build-asan/", "build-bench/", "bin/", "lib/", "share/")

CODE_SPAN = re.compile(r"`([^`\n]+(?:\n[^`\n]+)*)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*```")
MODULE = re.compile(r"^[a-z][a-z0-9_]*$")
LIST_ITEM = re.compile(r"^(\s*)[-*] (.*)$")
LOWER_PATH = re.compile(r"^[a-z0-9_][a-z0-9_.+-]*(/[a-z0-9_][a-z0-9_.+*-]*)+/?$")
ADD_LIBRARY = re.compile(r"^\s*add_library\s*\(\s*([A-Za-z0-9_.+-]+)", re.MULTILINE)


def tree_files(root, skip):
    """Every file of the tree, as paths under root: git's view where root is
    in a work tree (tracked and new files, without the ignored ones), else
    every file but those in hidden folders."""
    try:
        out = subprocess.run(
            ["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
            check=True, capture_output=True, text=True).stdout
        files = [f for f in out.splitlines() if os.path.exists(os.path.join(root, f))]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
            rel = os.path.relpath(folder, root)
            files += [os.path.normpath(os.path.join(rel, n)).replace(os.sep, "/") for n in names]
    skipped = tuple(s.rstrip("/") + "/" for s in skip)
    return sorted(f for f in files if not f.startswith(skipped))


class Tree:
    def __init__(self, files):
        self.files = set(files)
        self.folders = set()
        for f in files:
            parts = f.split("/")[:-1]
            for i in range(1, len(parts) + 1):
                self.folders.add("/".join(parts[:i]))
        # A module is named by its stem too: what its files are called without extension.
        self.stems = {os.path.splitext(f)[0] for f in files}
        self.module_stems = {os.path.basename(p) for p in self.stems}
        self.folder_names = {os.path.basename(p) for p in self.folders}
        self.tails = set()
        for p in self.files | self.folders | self.stems:
            parts = p.split("/")
            for i in range(len(parts)):
                self.tails.add("/".join(parts[i:]))

    def exists_from_root(self, path):
        path = path.rstrip("/")
        if "*" in path:
            return any(fnmatch.fnmatchcase(p, path) for p in self.files | self.folders)
        return path in self.files or path in self.folders or path in self.stems

    def exists_somewhere(self, path):
        return path.rstrip("/") in self.tails


def text_outside_fences(text):
    """The text with fenced blocks blanked, lines kept where they were."""
    out, fenced = [], False
    for line in text.split("\n"):
        if FENCE.match(line):
            fenced = not fenced
            out.append("")
        else:
            out.append("" if fenced else line)
    return "\n".join(out)


def as_path(span, folder_names):
    """(path, anchored) if the span names a path of the repository, else None."""
    span = span.strip()
    first = span.split()[0] if span.split() else ""
    first = first.strip("\"'<>")
    if first.split("/")[0] in TOP_FOLDERS and "/" in first:
        return first, True
    if first.startswith(("/", "$") + BUILT_ELSEWHERE) or "=" in first:
        return None
    has_extension = os.path.splitext(first.rstrip("/"))[1] in PATH_EXTENSIONS
    folder_like = LOWER_PATH.match(first) and (
        first.split("/")[0] in folder_names or first.endswith("/") or has_extension)
    if len(span.split()) != 1:
        return (first, False) if folder_like else None
    return (first, False) if has_extension or folder_like else None


def named_paths(text, folder_names):
    """(line, span, path, anchored) for every path the document names."""
    prose = text_outside_fences(text)
    found = []
    for pattern in (CODE_SPAN, LINK):
        for m in pattern.finditer(prose):
            target = m.group(1)
            if pattern is LINK and re.match(r"^[a-z]+:|^#", target):
                continue
            path = as_path(target.replace("\n", " "), folder_names)
            if path:
                found.append((prose.count("\n", 0, m.start()) + 1, target, *path))
    return sorted(found)


def list_item_heads(text):
    """(line, item's text up to its first ':' outside code spans) for every
    list item outside fenced blocks that begins with a code span."""
    lines = text_outside_fences(text).split("\n")
    heads = []
    i = 0
    while i < len(lines):
        m = LIST_ITEM.match(lines[i])
        if not m or not m.group(2).startswith("`"):
            i += 1
            continue
        start, item = i, m.group(2)
        i += 1
        while i < len(lines) and lines[i].strip() and not LIST_ITEM.match(lines[i]) \
                and len(lines[i]) - len(lines[i].lstrip()) > len(m.group(1)):
            item += " " + lines[i].strip()
            i += 1
        outside = re.sub(r"`[^`]*`", lambda s: "#" * len(s.group(0)), item)
        colon = outside.find(":")
        heads.append((start + 1, item if colon < 0 else item[:colon]))
    return heads


def named_modules(text, libraries):
    """(line, stem) for every module a list item opens with."""
    found = []
    for line, head in list_item_heads(text):
        for span in re.findall(r"`([^`]*)`", head):
            if MODULE.match(span) and span not in libraries:
                found.append((line, span))
    return found


def check_paths(root, tree, document, libraries):
    problems = []
    with open(os.path.join(root, document), encoding="utf-8", errors="replace") as f:
        text = f.read()
    base = os.path.dirname(document)
    for line, span, path, anchored in named_paths(text, tree.folder_names):
        if anchored:
            ok = tree.exists_from_root(path)
        else:
            # A link is relative to its document; a code span names a path anywhere.
            beside = os.path.normpath(os.path.join(base, path)).replace(os.sep, "/")
            ok = tree.exists_somewhere(path) or tree.exists_from_root(beside)
        if not ok:
            where = "from the root" if anchored else "anywhere in the tree"
            problems.append(f"{document}:{line}: `{span.strip()}`: no {path} {where}")
    for line, stem in named_modules(text, libraries):
        if stem not in tree.module_stems:
            problems.append(f"{document}:{line}: `{stem}`: no module (file) of that name in the tree")
    return problems


def platform_libraries(root, tree):
    """(CMakeLists, name) of every library platform/ defines."""
    out = []
    for f in sorted(tree.files):
        if f.startswith("platform/") and f.endswith("/CMakeLists.txt"):
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as cm:
                text = re.sub(r"#[^\n]*", "", cm.read())
            out += [(f, name) for name in ADD_LIBRARY.findall(text)]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--skip", action="append", default=[], help="a folder whose files do not count")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    tree = Tree(tree_files(root, args.skip))
    problems = []
    documents = [d for d in DOCUMENTS if os.path.exists(os.path.join(root, d))]
    libraries = {name for _, name in platform_libraries(root, tree)}
    for document in documents:
        problems += check_paths(root, tree, document, libraries)
    if ARCHITECTURE not in documents:
        problems.append(f"{ARCHITECTURE}: missing")
    for p in problems:
        print(p)
    if problems:
        print(f"docs paths: {len(problems)} names the tree does not have")
        return 1
    print(f"docs paths: {len(documents)} documents name only what the tree has")
    return 0


if __name__ == "__main__":
    sys.exit(main())
