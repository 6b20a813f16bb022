#!/usr/bin/env python3
"""scripts/check-layers on small made-up trees: what it must let through and what it must refuse."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

TABLE = """\
# Layers
| order | folder | holds |
|---|---|---|
| 1 | `base` | the bottom |
| 2 | `mid` | the middle |
| 3 | `left` | one sibling |
| 3 | `right` | the other sibling |
| 4 | `top` | the top |
"""

CMAKE = """\
tn_layer(base DEPS Some::Thing)
tn_layer(mid DEPS tn::base)
tn_layer(left DEPS tn::mid)
tn_layer(right DEPS tn::mid)
tn_layer(top DEPS tn::left tn::right)
"""


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.write("docs/layers.md", TABLE)
        self.write("src/CMakeLists.txt", CMAKE)
        self.write("src/base/b.h", "#pragma once\n#include <vector>\n#include \"third_party.h\"\n")
        self.write("src/mid/m.h", "#pragma once\n#include \"base/b.h\"\n#include \"m_detail.h\"\n")
        self.write("src/mid/m_detail.h", "#pragma once\n")
        self.write("src/left/l.cpp", "#include \"mid/m.h\"\n#include \"base/b.h\"\n")
        self.write("src/right/r.h", "#pragma once\n#include \"mid/m.h\"\n")
        self.write("src/top/t.cpp", "#include \"left/l.h\"\n#include \"right/r.h\"\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self):
        p = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        return p.returncode, p.stderr

    def assert_refused(self, *needles):
        code, err = self.run_check()
        self.assertEqual(code, 1, err)
        for n in needles:
            self.assertIn(n, err)

    def test_downward_and_same_folder_includes_pass(self):
        code, err = self.run_check()
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "")

    def test_an_upward_include_names_file_and_line(self):
        self.write("src/mid/m.cpp", "#include \"mid/m.h\"\n\n  #  include \"top/t.h\"\n")
        self.assert_refused("src/mid/m.cpp:3:", "'mid' (layer 2)", "\"top/t.h\"", "'top' (layer 4), above it")

    def test_an_include_relative_to_the_file_is_resolved_to_its_folder(self):
        self.write("src/base/sub/deep.h", "#pragma once\n#include \"../../mid/m.h\"\n")
        self.assert_refused("src/base/sub/deep.h:2:", "from 'mid'")

    def test_siblings_may_not_include_each_other(self):
        self.write("src/right/r.cpp", "#include \"left/l.h\"\n")
        self.assert_refused("src/right/r.cpp:1:", "beside (a sibling of) it")

    def test_a_folder_missing_from_the_table_and_a_table_row_without_folder(self):
        self.write("src/extra/e.h", "#pragma once\n")
        self.write("docs/layers.md", TABLE + "| 5 | `ghost` | nothing yet |\n")
        self.assert_refused("src/extra/: folder is not in the layer table",
                            "the table names 'ghost', which is not a folder of src/")

    def test_cmake_may_link_only_lower_layers(self):
        self.write("src/CMakeLists.txt", CMAKE + "# tn_layer(base DEPS tn::top) is only a comment\n"
                   + "tn_layer(extra DEPS tn::base)\n"
                   + "tn_layer(mid\n  DEPS tn::right)\n")
        self.assert_refused("src/CMakeLists.txt:7: layer 'extra' is not in the layer table",
                            "src/CMakeLists.txt:8: 'mid' (layer 2) links tn::right (layer 3), which is not below it")
        code, err = self.run_check()
        self.assertNotIn(":6:", err)

    def test_the_order_comes_from_the_table(self):
        # Swapping two rows' numbers turns a legal include into an upward one.
        self.write("docs/layers.md", TABLE.replace("| 1 | `base`", "| 9 | `base`"))
        self.assert_refused("src/mid/m.h:2:", "'base' (layer 9), above it")

    def test_a_file_without_table_is_an_error(self):
        self.write("docs/layers.md", "# Layers\n\nno table here\n")
        code, err = self.run_check()
        self.assertNotEqual(code, 0)
        self.assertIn("no layer table found", err)


if __name__ == "__main__":
    unittest.main()
