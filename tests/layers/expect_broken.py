#!/usr/bin/env python3
"""Runs the layer check on a tree that breaks the layers and passes only when
the check fails (a non-zero exit) and names the broken include as expected.

    expect_broken.py CHECK TABLE TREE EXPECTED
"""
import subprocess
import sys


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 2
    check, table, tree, expected = argv[1:]
    result = subprocess.run([sys.executable, check, table, tree], capture_output=True, text=True, timeout=120)
    print(result.stdout, end='')
    print(result.stderr, end='', file=sys.stderr)
    if result.returncode == 0:
        print('the check passed a tree that breaks the layers')
        return 1
    if expected not in result.stdout:
        print(f'the check did not name the broken include: {expected}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
