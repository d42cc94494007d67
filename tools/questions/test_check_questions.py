#!/usr/bin/env python3
"""Tests for check_questions.py: python3 -m unittest discover -s tools/questions"""

import io
import json
import os
import shutil
import tempfile
import unittest
from contextlib import redirect_stdout

import check_questions as cq

GOOD_OPTIONS = ["150", "75", "160"]


def good_questions(category_id, count=cq.MIN_QUESTIONS):
    return [{"question": "Pergunta %d da categoria %d?" % (i, category_id),
             "options": list(GOOD_OPTIONS)} for i in range(count)]


class TextChecks(unittest.TestCase):
    def test_texts(self):
        # (text, expected problem fragment or None, has formula)
        cases = [
            ("Quanto custa? R$ 10,00", None, False),
            ("Vale US$ 1 bilhão", None, False),
            (r"Quanto é \(\frac{3}{4}\) de 200?", None, True),
            (r"\(x^{10} \leq 5\%\)", None, True),
            (r"\(\text{CO}_2\) e \(\text{H}_2\text{O}\)", None, True),
            ("Custa $10", "'$' outside a currency", False),
            (r"\(x = $5\)", "'$' inside a formula", True),
            (r"Quanto é \(\frac{3}{4}", "without a closing", False),
            (r"Quanto é \frac{3}{4}\)", "without an opening", False),
            (r"\(a \(b\) c\)", "nested", False),
            (r"\(\frac{3}{4\)", "unbalanced braces", True),
            (r"\(\frac{3}}{4\)", "unbalanced braces", True),
            (r"\(\dfrac{3}{4}\)", "unknown command '\\dfrac'", True),
            (r"Uso \frac fora", "backslash outside a formula", False),
            (r"\( \)", "empty formula", True),
            (" espaço", "leading or trailing spaces", False),
            ("duas\nlinhas", "line break", False),
            ("   ", "empty text", False),
            ("x" * 41, "longer than 40", False),
        ]
        for text, expected, math in cases:
            with self.subTest(text=text):
                problems, has_math = cq.check_text(text, cq.MAX_OPTION_CHARS)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)
                self.assertEqual(has_math, math)


class FileChecks(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def write(self, category_id, doc=None, raw=None):
        path = os.path.join(self.folder, "%d.json" % category_id)
        if raw is None:
            raw = json.dumps(doc, ensure_ascii=False).encode("utf-8")
        with open(path, "wb") as handle:
            handle.write(raw)
        return path

    def doc(self, category_id, questions=None):
        return {"category": category_id, "name": cq.CATEGORIES[category_id],
                "questions": good_questions(category_id) if questions is None else questions}

    def problems_of(self, category_id, doc=None, raw=None, seen=None):
        path = self.write(category_id, doc, raw)
        return cq.check_file(path, category_id, {} if seen is None else seen)[0]

    def test_valid_file_passes_and_counts_formulas(self):
        questions = good_questions(8)
        questions[0]["question"] = r"Quanto é \(\frac{3}{4}\) de 200?"
        questions[1]["options"] = [r"\(\sqrt{2}\)", "2", "3"]
        path = self.write(8, self.doc(8, questions))
        problems, count, formulas = cq.check_file(path, 8, {})
        self.assertEqual(problems, [])
        self.assertEqual((count, formulas), (cq.MIN_QUESTIONS, 2))

    def test_broken_files(self):
        def with_question(change):
            questions = good_questions(3)
            change(questions[5])
            return self.doc(3, questions)

        cases = [
            ("invalid JSON", None, b'{"category": 3,'),
            ("cannot read as UTF-8", None, b'{"name": "\xff"}'),
            ("byte order mark", None, b"\xef\xbb\xbf" + json.dumps(self.doc(3)).encode()),
            ("\"category\" is 4", dict(self.doc(3), category=4), None),
            ("\"category\" is True", dict(self.doc(3), category=True), None),
            ("\"name\" is", dict(self.doc(3), name="Cidadania"), None),
            ("unexpected keys", dict(self.doc(3), extra=1), None),
            ("\"questions\" is not a list", dict(self.doc(3), questions={}), None),
            ("39 questions", self.doc(3, good_questions(3, 39)), None),
            ("exactly 3 options",
             with_question(lambda q: q.update(options=["a", "b"])), None),
            ("exactly 3 options",
             with_question(lambda q: q.update(options=["a", "b", "c", "d"])), None),
            ("repeated options",
             with_question(lambda q: q.update(options=["Sim", "sim ", "Não"])), None),
            ("option 2: empty text",
             with_question(lambda q: q.update(options=["a", "", "c"])), None),
            ("option 3: not a string",
             with_question(lambda q: q.update(options=["a", "b", 3])), None),
            ("question: longer than 160",
             with_question(lambda q: q.update(question="x" * 161)), None),
            ("same question as",
             with_question(lambda q: q.update(question="Pergunta  0 DA categoria 3?")), None),
        ]
        for expected, doc, raw in cases:
            with self.subTest(expected=expected):
                problems = self.problems_of(3, doc, raw)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_duplicates_across_files(self):
        seen = {}
        self.assertEqual(self.problems_of(1, self.doc(1), seen=seen), [])
        other = good_questions(2)
        other[0]["question"] = "Pergunta 7 da categoria 1?"
        problems = self.problems_of(2, self.doc(2, other), seen=seen)
        self.assertEqual(len(problems), 1)
        self.assertIn("1.json question 8", problems[0])

    def test_main_reports_missing_and_stray_files(self):
        for category_id in cq.CATEGORIES:
            if category_id != 11:
                self.write(category_id, self.doc(category_id))
        with open(os.path.join(self.folder, "15.json"), "w") as handle:
            handle.write("{}")
        out = io.StringIO()
        with redirect_stdout(out):
            status = cq.main(["check", self.folder])
        self.assertEqual(status, 1)
        self.assertIn("11.json: missing", out.getvalue())
        self.assertIn("15.json: not a category file", out.getvalue())

    def test_main_accepts_complete_folder(self):
        for category_id in cq.CATEGORIES:
            self.write(category_id, self.doc(category_id))
        out = io.StringIO()
        with redirect_stdout(out):
            status = cq.main(["check", self.folder])
        self.assertEqual(status, 0, out.getvalue())
        self.assertIn("total %d questions" % (14 * cq.MIN_QUESTIONS), out.getvalue())


class SeedBank(unittest.TestCase):
    def test_shipped_bank_is_clean(self):
        out = io.StringIO()
        with redirect_stdout(out):
            status = cq.main(["check"])
        self.assertEqual(status, 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
