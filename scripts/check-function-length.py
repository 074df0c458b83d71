#!/usr/bin/env python3
"""Lists every function body in the given C++ files (default: src/) that runs over a limit
(default 100 lines, counted from the first line of its signature to its closing brace) and
exits 1 when there is one. A lambda or local class counts as part of the function it sits in.

    python3 scripts/check-function-length.py [--max N] [paths...]
"""
import argparse
import os
import re
import sys

CONTROL = re.compile(r'\b(if|for|while|switch|catch|do|else|try)\s*(\(|$)')
SCOPE = re.compile(r'\b(namespace|class|struct|union|enum)\b')


def strip(text):
    """Blanks comments, string and character literals, keeping every newline."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            close = ')' + m.group(1) + '"'
            j = text.find(close, i)
            j = n if j < 0 else j + len(close)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            if c == "'" and i > 0 and (text[i - 1].isalnum()):  # digit separator: 1'000
                out.append(' ')
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(' ' * (min(j + 1, n) - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def long_functions(path, limit):
    text = strip(open(path, encoding='utf-8', errors='replace').read())
    found = []
    stack = []  # per open brace: True when it opens a function body
    head_start = 0  # offset where the text before the next brace began
    in_function = 0
    for i, c in enumerate(text):
        if c == '{':
            head = text[head_start:i]
            is_function = False
            if in_function == 0 and ')' in head and not SCOPE.search(head.split('(')[0]) \
                    and not CONTROL.search(head) and '=' not in head.split('(')[0]:
                is_function = True
            stack.append((is_function, head_start + len(head) - len(head.lstrip())))
            if is_function:
                in_function += 1
            head_start = i + 1
        elif c == '}':
            if stack:
                is_function, start = stack.pop()
                if is_function:
                    in_function -= 1
                    first = text.count('\n', 0, start) + 1
                    last = text.count('\n', 0, i) + 1
                    if last - first + 1 > limit:
                        name = ' '.join(text[start:text.find('(', start)].split())
                        found.append((first, last - first + 1, name))
            head_start = i + 1
        elif c == ';':
            head_start = i + 1
        elif c == '\n' and text[head_start:i].lstrip().startswith('#'):
            head_start = i + 1
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--max', type=int, default=100)
    parser.add_argument('paths', nargs='*', default=['src'])
    args = parser.parse_args()
    files = []
    for p in args.paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                files += [os.path.join(root, f) for f in names if f.endswith(('.cpp', '.h', '.hpp', '.cc'))]
        else:
            files.append(p)
    over = 0
    for f in sorted(files):
        for line, length, name in long_functions(f, args.max):
            print(f'{f}:{line}: {name} is {length} lines (limit {args.max})')
            over += 1
    return 1 if over else 0


if __name__ == '__main__':
    sys.exit(main())
