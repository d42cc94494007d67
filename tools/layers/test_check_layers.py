"""The layer check on small trees: a clean one passes, each kind of fault fails."""
import os
import tempfile
import unittest

import check_layers

ORDER = """
[engine]
platform math   # one level
scene
app
[client]
data
ui
"""


class LayerCheckTest(unittest.TestCase):
    def tree(self, files):
        repo = tempfile.mkdtemp()
        for path, text in files.items():
            full = os.path.join(repo, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        order = os.path.join(repo, "layers.txt")
        with open(order, "w", encoding="utf-8") as f:
            f.write(ORDER)
        return check_layers.check(repo, check_layers.read_order(order))

    CLEAN = {
        "engine/platform/Log.h": "#pragma once\n",
        "engine/math/V.h": '#include <vector>\n#include "engine/math/W.h"\n',
        "engine/scene/Node.cpp": '#include "engine/platform/Log.h"\n#include "engine/math/V.h"\n',
        "engine/app/Engine.cpp": '#include "engine/scene/Node.h"\n',
        "client/data/JSON.cpp": '#include "engine/platform/Log.h"\n',
        "client/ui/Button.cpp": '#include "client/data/JSON.h"\n',
    }

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.tree(self.CLEAN), [])

    def test_each_fault_is_reported_with_its_file_and_line(self):
        cases = [
            ("engine/scene/Node.cpp", '#include "engine/app/Engine.h"\n', "above it"),
            ("engine/math/V.h", '\n#include "engine/platform/Log.h"\n', "on its own level"),
            ("client/data/JSON.cpp", '#include "client/ui/Button.h"\n', "above it"),
            ("engine/app/Engine.cpp", '#include "client/data/JSON.h"\n', "engine/ includes client/"),
            ("engine/scene/Node.cpp", '#include "engine/render/Draw.h"\n', "outside the order"),
            ("engine/render/Draw.cpp", '#include "engine/math/V.h"\n', "has no place in the order"),
        ]
        for path, text, words in cases:
            with self.subTest(path=path, text=text):
                files = dict(self.CLEAN)
                files[path] = text
                problems = self.tree(files)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, problems[0])
                if "no place" not in words:
                    line = text.count("\n", 0, text.index("#include")) + 1
                    self.assertIn(f"{path}:{line}:", problems[0])


if __name__ == "__main__":
    unittest.main()
