#!/usr/bin/env python3
"""Every menu path the README names ("Edit > System Parameters...", "Library >
Group > Call up library") is one the programs show: the menu tables of the
programs' resources (resources/*/*.cpp), their labels without the '&' of
the access key and without the accelerator after a tab.

A path is a run of labels joined by " > " outside the README's code blocks;
its first label must be a menu of a program's menu bar, and each next one an
entry of the menu before it, written out whole (what follows the label is no
letter or digit). Menus of one name in several programs or menu bars pool
their entries.

  tests/scripts/readme_menus_test.py SOURCE_DIR
"""
import glob
import os
import re
import sys

ENTRY = re.compile(r'\{\s*([A-Z_|\s0]+?)\s*,\s*[^,{}]*,\s*("(?:[^"\\]|\\.)*"|nullptr)\s*\}')


def label(text):
    text = bytes(text[1:-1], "utf-8").decode("unicode_escape")
    return " ".join(text.split("\t")[0].replace("&", "").split())


def menu_tree(source):
    """{label: subtree} of every menu table, pooled by label."""
    tree = {}
    for path in glob.glob(os.path.join(source, "resources", "*", "*.cpp")):
        text = open(path, encoding="utf-8").read()
        for table in re.findall(r"MenuEntry\s+\w+\[\]\s*=\s*\{(.*?)\n\};", text, re.S):
            stack = [tree]
            for flags, name in ENTRY.findall(table):
                if "MF_END" in flags:
                    stack.pop()
                elif "MF_SEPARATOR" in flags or name == "nullptr":
                    continue
                elif "MF_POPUP" in flags:
                    stack.append(stack[-1].setdefault(label(name), {}))
                else:
                    stack[-1].setdefault(label(name), {})
    return tree


def prose(readme):
    """The README without its code blocks, its white space folded."""
    text = re.sub(r"^ *```.*?^ *```", " ", open(readme, encoding="utf-8").read(), flags=re.M | re.S)
    text = re.sub(r"^    .*$", " ", text, flags=re.M)  # indented code
    return " ".join(text.replace("**", "").split())


def check_path(tree, text):
    """The path at the start of text ("Edit > ..."): None when the menus
    hold it, else what is wrong."""
    node, shown = tree, []
    while True:
        # The longest entry the text starts with, written out whole.
        match = None
        for name in sorted(node, key=len, reverse=True):
            if text.startswith(name) and not re.match(r"[A-Za-z0-9]", text[len(name):len(name) + 1]):
                match = name
                break
        if match is None:
            where = " > ".join(shown) if shown else "the menu bars"
            return f"{where} has no entry at \"{text[:40]}\" (it has: {', '.join(sorted(node)) or 'none'})"
        shown.append(match)
        node, text = node[match], text[len(match):]
        if not text.startswith(" > "):
            return None
        text = text[3:]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: readme_menus_test.py SOURCE_DIR")
    source = sys.argv[1]
    tree = menu_tree(source)
    if not tree:
        sys.exit("readme_menus_test: no menu tables under resources/")
    text = prose(os.path.join(source, "README.md"))
    faults, paths = [], 0
    # A path starts at a capitalised word that a " > " follows and no " > "
    # precedes (menu bars' labels are single words).
    for start in re.finditer(r"(?<![\w'])[A-Z][\w]* > ", text):
        if text[max(0, start.start() - 3):start.start()] == " > ":
            continue
        paths += 1
        fault = check_path(tree, text[start.start():])
        if fault:
            faults.append(f"README: \"{text[start.start():start.start() + 60]}...\": {fault}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"readme_menus_test: the README's {paths} menu paths are all in the programs' menus")


if __name__ == "__main__":
    main()
