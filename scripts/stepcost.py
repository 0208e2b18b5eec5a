#!/usr/bin/env python3
"""Sums a scripts/stepcost.sh log by kind of build step (user and system CPU seconds)."""
import collections
import sys


def kind(out):
    if out.endswith('.gch'):
        return 'precompiled headers'
    if not out.endswith('.o'):
        return 'links'
    if out.startswith('fuzz/'):
        return 'fuzz replay objects'
    if out.startswith(('tests/', 'platform/test/')):
        return 'test objects'
    if out.startswith('bench/'):
        return 'benchmark objects'
    if '/resources/' in out:
        return 'resource objects'
    return 'library and program objects'


def main(path):
    sums = collections.defaultdict(lambda: [0, 0.0, 0.0])
    for line in open(path):
        fields = line.split()
        if len(fields) < 5:
            continue
        entry = sums[kind(fields[4])]
        entry[0] += 1
        entry[1] += float(fields[0])
        entry[2] += float(fields[1])
    total = [sum(e[i] for e in sums.values()) for i in range(3)]
    for name, (steps, user, system) in sorted(sums.items(), key=lambda kv: -(kv[1][1] + kv[1][2])):
        print(f'{name:28} {steps:5} steps  {user:8.1f} user  {system:7.1f} sys  '
              f'{(user + system) / steps:6.2f} per step')
    print(f'{"all":28} {total[0]:5} steps  {total[1]:8.1f} user  {total[2]:7.1f} sys')


if __name__ == '__main__':
    main(sys.argv[1])
