#!/usr/bin/env python3
"""The header fence, checked at the source.

The build gives each library a folder of links to the headers it may see
(cmake/HeaderFence.cmake), but the compiler looks for a quoted include
beside the including file first, and follows "../" wherever it leads. So a
file can reach a header the fence would hide. This check refuses:

  - an include with a ".." in its path: headers are named by their path
    under platform/ (or, inside a program's own folder, by their name);
  - a quoted include that names a header of a library the including file's
    library does not link, whether it is found beside the file or by its
    path under platform/.

Which library owns which file, and which libraries each one links, is read
from the build's own CMakeLists: add_library / add_executable sources,
vwm_export_folder / vwm_export_headers, target_include_directories and
target_link_libraries. A header no library exports belongs to the library
that builds the .cpp of the same name, else to the one library whose sources
share its folder, else to the library whose include directory, inside its own folder, holds it.

Usage: include_fence.py [--root DIR] [--skip PATH]...
Exit status 0 when every include keeps to the fence, 1 otherwise.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}
LIBRARY_KINDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL"}


def cmake_commands(text):
    """(name, [arguments]) for every command in a CMakeLists."""
    pos, n = 0, len(text)
    while pos < n:
        c = text[pos]
        if c == "#":
            pos = text.find("\n", pos)
            pos = n if pos < 0 else pos
            continue
        m = re.match(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(", text[pos:])
        if not m:
            pos += 1
            continue
        name = m.group(1)
        pos += m.end()
        args, word, depth = [], "", 1
        while pos < n and depth:
            c = text[pos]
            if c == '"':
                end = text.find('"', pos + 1)
                end = n if end < 0 else end
                word += text[pos + 1 : end]
                pos = end + 1
                continue
            if c == "#" and not word:
                pos = text.find("\n", pos)
                pos = n if pos < 0 else pos
                continue
            if c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
                if not depth:
                    break
            if c.isspace() or c in "()":
                if word:
                    args.append(word)
                word = ""
            else:
                word += c
            pos += 1
        if word:
            args.append(word)
        pos += 1
        yield name.lower(), args


class Table:
    """Libraries and programs, the files they own, the libraries they link."""

    def __init__(self, root, skip):
        self.root = root
        self.skip = skip
        self.sources = {}  # path -> set of targets building it
        self.exports = {}  # fence name ("core/window.h") -> path
        self.exported_by = {}  # path -> the targets that export it (one header may be shared)
        self.include_dirs = {}  # directory -> set of targets that see it
        self.own_dirs = {}  # such a directory inside the target's own folder
        self.links = {}  # target -> [(library, propagates)]
        self.targets = set()
        for cmakelists in self.files("CMakeLists.txt"):
            self.read(cmakelists)

    def files(self, *names_or_suffixes):
        for folder, dirs, files in os.walk(self.root):
            dirs[:] = sorted(
                d
                for d in dirs
                if not d.startswith(".")
                and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))
                and os.path.relpath(os.path.join(folder, d), self.root) not in self.skip
            )
            for f in sorted(files):
                if f in names_or_suffixes or f.endswith(tuple(s for s in names_or_suffixes if s.startswith("."))):
                    yield os.path.join(folder, f)

    def expand(self, word, here):
        word = word.replace("${PROJECT_SOURCE_DIR}", self.root).replace("${CMAKE_SOURCE_DIR}", self.root)
        return word.replace("${CMAKE_CURRENT_SOURCE_DIR}", here)

    def read(self, cmakelists):
        here = os.path.dirname(cmakelists)
        with open(cmakelists, encoding="utf-8") as f:
            text = f.read()
        variables = {}  # set(NAME items...) of this file, spliced where ${NAME} stands alone
        for name, args in cmake_commands(text):
            if not args:
                continue
            args = [item for a in args for item in variables.get(a[2:-1] if a.startswith("${") else None, [a])]
            target = args[0]
            rest = [self.expand(a, here) for a in args[1:]]
            if name == "set":
                variables[target] = args[1:]
            elif name == "vwm_module":
                # vwm_module(NAME SOURCE... OWN LIBRARY...): libvantrel-NAME, over the platform library.
                own = rest.index("OWN") if "OWN" in rest else len(rest)
                module = "libvantrel-" + target
                self.targets.add(module)
                self.links[module] = [("vwm", False)] + [(lib, False) for lib in rest[own + 1 :]]
                for src in rest[:own]:
                    self.sources.setdefault(os.path.normpath(os.path.join(here, src)), set()).add(module)
            elif name in ("add_library", "add_executable"):
                if "IMPORTED" in rest or "ALIAS" in rest:
                    continue
                self.targets.add(target)
                self.links.setdefault(target, [])
                for src in rest:
                    if src in LIBRARY_KINDS or "$" in src:
                        continue
                    path = os.path.normpath(os.path.join(here, src))
                    self.sources.setdefault(path, set()).add(target)
            elif name == "target_link_libraries":
                propagates = True
                for lib in rest:
                    if lib in LINK_KEYWORDS:
                        propagates = lib != "PRIVATE"
                    elif "$" not in lib:
                        self.links.setdefault(target, []).append((lib, propagates))
            elif name == "target_include_directories":
                for d in rest:
                    if d in LINK_KEYWORDS or d in ("SYSTEM", "BEFORE", "AFTER") or "$" in d:
                        continue
                    d = os.path.normpath(os.path.join(here, d))
                    if d.startswith(self.root + os.sep) or d == self.root:
                        self.include_dirs.setdefault(d, set()).add(target)
                        if d == here or d.startswith(here + os.sep):
                            self.own_dirs.setdefault(d, set()).add(target)
            elif name == "vwm_export_folder" and len(rest) == 1:
                platform = os.path.join(self.root, "platform")
                folder = os.path.join(platform, rest[0])
                for path in Table.headers_under(folder):
                    self.export(os.path.relpath(path, platform), path, target)
            elif name == "vwm_export_headers" and len(rest) >= 2:
                for header in rest[1:]:
                    self.export(header, os.path.normpath(os.path.join(rest[0], header)), target)

    def export(self, name, path, target):
        self.exports[name] = path
        self.exported_by.setdefault(path, set()).add(target)

    @staticmethod
    def headers_under(folder):
        for d, _, files in os.walk(folder):
            for f in files:
                if f.endswith(".h"):
                    yield os.path.join(d, f)

    def owners(self, path):
        """The targets a file belongs to (empty: none, or no telling)."""
        if path in self.sources:
            return self.sources[path]
        if path in self.exported_by:
            return self.exported_by[path]
        stem, _ = os.path.splitext(path)
        for suffix in (".cpp", ".c", ".cc"):
            if stem + suffix in self.sources:
                return self.sources[stem + suffix]
        folder = os.path.dirname(path)
        beside = set()
        for src, targets in self.sources.items():
            if os.path.dirname(src) == folder:
                beside |= targets
        if len(beside) == 1:
            return beside
        holders = set()
        for d, targets in self.own_dirs.items():
            if path.startswith(d + os.sep):
                holders |= targets
        return holders if len(holders) == 1 else set()

    def visible(self, target):
        """The target and every library whose headers it sees."""
        seen = {target}
        todo = [lib for lib, _ in self.links.get(target, [])]
        while todo:
            lib = todo.pop()
            if lib in seen or lib not in self.targets:
                continue
            seen.add(lib)
            todo.extend(m for m, propagates in self.links.get(lib, []) if propagates)
        return seen

    def by_fence_name(self, name):
        """The file a quoted include finds through the include path, if ours."""
        if name in self.exports:
            return self.exports[name]
        for d in sorted(self.include_dirs):
            path = os.path.join(d, name)
            if os.path.isfile(path):
                return os.path.normpath(path)
        return None


def check(root, skip):
    table = Table(root, skip)
    problems, checked = [], 0
    for path in table.files(*SOURCE_SUFFIXES):
        checked += 1
        rel = os.path.relpath(path, root)
        owners = table.owners(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, name = m.groups()
            where = f'{rel}:{number}: #include {quote}{name}{">" if quote == "<" else quote}'
            if ".." in name.replace("\\", "/").split("/"):
                problems.append(f"{where}: a path through '..' gets round the header fence; name the header by its path under platform/")
                continue
            if quote != '"' or not owners:
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            found = beside if os.path.isfile(beside) else table.by_fence_name(name)
            if not found:
                continue
            header_owners = table.owners(found)
            if not header_owners:
                continue
            for owner in sorted(owners):
                if not header_owners & table.visible(owner):
                    lib = ", ".join(sorted(header_owners))
                    problems.append(f"{where}: a header of {lib}, which {owner} does not link")
                    break
    return problems, checked


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--skip", action="append", default=[], help="a folder (relative to the root) not read")
    args = parser.parse_args()
    root = os.path.normpath(os.path.abspath(args.root))
    problems, checked = check(root, {os.path.normpath(s) for s in args.skip})
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"include fence: {len(problems)} include(s) get round it", file=sys.stderr)
        return 1
    print(f"include fence: {checked} files include only what their library links")
    return 0


if __name__ == "__main__":
    sys.exit(main())
