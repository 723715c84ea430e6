"""Prints every character the game can show: printable ASCII and whatever else appears in
the files named (the scenes and the sources), for the font subset of the browser build."""
import sys

characters = {chr(c) for c in range(0x20, 0x7F)}
characters.add("\ufffd")  # what the text painter shows for a character it cannot read
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        characters.update(c for c in f.read() if ord(c) > 0x7E)
sys.stdout.write("".join(sorted(characters)))
