#!/usr/bin/env python3
"""tools/emoji_atlas: the pictures the sources name, as characters or as "emoji:<hex>", land in the atlas
at the places its index gives; text that names none gives an empty atlas, not a failure.

    emoji_atlas_test.py EMOJI_ATLAS_PROGRAM
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import png_pixels  # noqa: E402


def run(tool, folder, text):
    source = os.path.join(folder, "source.txt")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    atlas = os.path.join(folder, "atlas.png")
    subprocess.run([tool, atlas, source], check=True, stdout=subprocess.DEVNULL)
    with open(atlas + ".json") as f:
        index = json.load(f)
    with open(atlas, "rb") as f:
        return index, png_pixels(f.read())


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        # A picture name, a character (U+1F476) in UTF-8, a repeat, and a code point with no picture.
        index, (width, height, bpp, rows) = run(tool, folder, 'Icon("emoji:1f4b0"); "\U0001F476 baby" emoji:1f4b0 \u2003')
        places = {e["codepoint"]: e for e in index}
        assert sorted(places) == [0x1F476, 0x1F4B0], f"wrong pictures: {sorted(places)}"
        for e in index:
            assert e["w"] > 100 and e["h"] > 100, e
            assert e["x"] + e["w"] <= width and e["y"] + e["h"] <= height, (e, width, height)
            # The money bag is drawn, not left transparent: some opaque pixels inside its place.
            opaque = sum(rows[y][(x * bpp) + 3] > 200 for y in range(e["y"], e["y"] + e["h"], 4)
                         for x in range(e["x"], e["x"] + e["w"], 4))
            assert opaque > 100, f"U+{e['codepoint']:X} is empty in the atlas"
        index, _ = run(tool, folder, "no pictures here")
        assert index == [], index
    print("emoji_atlas_test: passed")


if __name__ == "__main__":
    main()
