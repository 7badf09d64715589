#!/usr/bin/env python3
"""Fails on an include that breaks the layer table.

usage: check_layers.py TABLE ROOT

Prints one line per offending include, "FILE:LINE: ...", and exits 1; exits
0 when every include of every source under the table's folders is allowed.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp')


def read_table(path):
    rows = []
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            fields = line.split('#', 1)[0].split()
            if not fields:
                continue
            if len(fields) < 3 or not fields[0].isdigit() or not all(m.endswith('/') for m in fields[2:]):
                sys.exit(f'{path}:{number}: expected "LEVEL ROW FOLDER/..."')
            rows.append((int(fields[0]), fields[1], fields[2:]))
    return rows


def row_of(path, rows):
    """The row a repository path belongs to: that of the deepest folder listed."""
    found = None
    depth = -1
    for row in rows:
        for folder in row[2]:
            if path.startswith(folder) and len(folder) > depth:
                found = row
                depth = len(folder)
    return found


def sources(root, rows):
    folders = sorted({member.split('/', 1)[0] for row in rows for member in row[2]})
    for folder in folders:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/')


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip())
    table, root = argv[1], argv[2]
    rows = read_table(table)
    known_folders = {entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry))}
    broken = 0
    checked = 0
    for path in sources(root, rows):
        own = row_of(path, rows)
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or '/' not in match.group(1):
                    continue
                included = match.group(1)
                checked += 1
                target = row_of(included, rows)
                if target is None:
                    if included.split('/', 1)[0] in known_folders:
                        print(f'{path}:{number}: includes "{included}", which belongs to no row of the layer table')
                        broken += 1
                    continue
                if target is own or target[0] < own[0]:
                    continue
                print(f'{path}:{number}: includes "{included}" ({target[1]}, level {target[0]}); '
                      f'{own[1]} (level {own[0]}) may include only its own row and lower levels')
                broken += 1
    if broken:
        print(f'{broken} include(s) break the layers of {table}')
        return 1
    print(f'layers kept: {checked} includes checked')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
