#!/usr/bin/env python3
"""Checks the seed question bank in server/seed/questions/.

Usage: check_questions.py [folder]

Every category file <id>.json must be valid UTF-8 JSON of the form
{"category": id, "name": name, "questions": [{"question": ..., "options": [...]}]}
with the right answer first among exactly three options. Prints one line per
category and exits with status 1 when any problem was found.
"""

import json
import os
import re
import sys
import unicodedata

CATEGORIES = {
    1: "Atualidades",
    2: "Bem-estar e Ambiente",
    3: "Cidadania e Direitos",
    4: "Educação e Cultura",
    5: "Enem - Ciências da Natureza",
    6: "Enem - Ciências Humanas",
    7: "Enem - Linguagens e Códigos",
    8: "Enem - Matemática",
    9: "Esportes",
    10: "Filmes e Séries",
    11: "Lumeo Fãs",
    12: "Jogos",
    13: "Música",
    14: "Tecnologia e Negócios",
}

MIN_QUESTIONS = 40
MAX_QUESTION_CHARS = 160
MAX_OPTION_CHARS = 40

# Commands the formula typesetter understands inside \( ... \).
MATH_COMMANDS = {
    "frac", "sqrt", "text", "times", "div", "cdot", "pm", "leq", "geq", "neq",
    "approx", "infty", "rightarrow", "circ", "%",
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
    "iota", "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho",
    "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega",
    "Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon",
    "Phi", "Psi", "Omega",
}

# A dollar sign is only allowed as part of a currency symbol ("R$ 10,00", "US$ 1").
CURRENCY_DOLLAR = re.compile(r"(?<![A-Za-z])(R|US)\$ ?(?=\d)")
MATH_COMMAND = re.compile(r"\\([A-Za-z]+|.)")


def normalize(text):
    """The form under which two questions count as the same."""
    text = unicodedata.normalize("NFC", text).casefold()
    return " ".join(text.split())


def split_math(text):
    """Splits a text into (is_math, piece) pairs; raises ValueError on bad delimiters."""
    pieces = []
    pos = 0
    while True:
        start = text.find("\\(", pos)
        stray = text.find("\\)", pos)
        if stray != -1 and (start == -1 or stray < start):
            raise ValueError("'\\)' without an opening '\\('")
        if start == -1:
            pieces.append((False, text[pos:]))
            return pieces
        end = text.find("\\)", start + 2)
        if end == -1:
            raise ValueError("'\\(' without a closing '\\)'")
        inner = text[start + 2:end]
        if "\\(" in inner:
            raise ValueError("nested '\\('")
        pieces.append((False, text[pos:start]))
        pieces.append((True, inner))
        pos = end + 2


def check_math(inner):
    """Problems inside one formula."""
    problems = []
    if not inner.strip():
        problems.append("empty formula")
    depth = 0
    for ch in inner:
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth < 0:
                break
    if depth != 0:
        problems.append("unbalanced braces in formula '%s'" % inner)
    if "$" in inner:
        problems.append("'$' inside a formula")
    for match in MATH_COMMAND.finditer(inner):
        name = match.group(1)
        if name in ("{", "}"):
            continue
        if name not in MATH_COMMANDS:
            problems.append("unknown command '\\%s' in formula" % name)
    return problems


def check_text(text, limit):
    """Problems of one question or option text; returns (problems, has_math)."""
    problems = []
    if not isinstance(text, str):
        return ["not a string"], False
    if not text.strip():
        return ["empty text"], False
    if text != text.strip():
        problems.append("leading or trailing spaces")
    if "\n" in text or "\t" in text:
        problems.append("line break or tab")
    if len(text) > limit:
        problems.append("longer than %d characters (%d)" % (limit, len(text)))
    try:
        pieces = split_math(text)
    except ValueError as error:
        return problems + [str(error)], False
    has_math = False
    for is_math, piece in pieces:
        if is_math:
            has_math = True
            problems.extend(check_math(piece))
        else:
            if "$" in CURRENCY_DOLLAR.sub("", piece):
                problems.append("'$' outside a currency (use \\( \\) for formulas)")
            if "\\" in piece:
                problems.append("backslash outside a formula")
    return problems, has_math


def check_file(path, category_id, seen):
    """Checks one category file. `seen` maps normalised questions to where they
    first appeared, across files. Returns (problems, question count, formula count)."""
    problems = []
    where = os.path.basename(path)
    try:
        with open(path, "rb") as handle:
            raw = handle.read()
        text = raw.decode("utf-8")
    except (OSError, UnicodeDecodeError) as error:
        return ["%s: cannot read as UTF-8: %s" % (where, error)], 0, 0
    if text.startswith("\ufeff"):
        problems.append("%s: starts with a byte order mark" % where)
        text = text[1:]
    try:
        doc = json.loads(text)
    except json.JSONDecodeError as error:
        return problems + ["%s: invalid JSON: %s" % (where, error)], 0, 0
    if not isinstance(doc, dict):
        return problems + ["%s: top level is not an object" % where], 0, 0

    extra = set(doc) - {"category", "name", "questions"}
    if extra:
        problems.append("%s: unexpected keys %s" % (where, sorted(extra)))
    if doc.get("category") != category_id or isinstance(doc.get("category"), bool):
        problems.append("%s: \"category\" is %r, expected %d"
                        % (where, doc.get("category"), category_id))
    if doc.get("name") != CATEGORIES[category_id]:
        problems.append("%s: \"name\" is %r, expected %r"
                        % (where, doc.get("name"), CATEGORIES[category_id]))
    questions = doc.get("questions")
    if not isinstance(questions, list):
        return problems + ["%s: \"questions\" is not a list" % where], 0, 0
    if len(questions) < MIN_QUESTIONS:
        problems.append("%s: %d questions, at least %d needed"
                        % (where, len(questions), MIN_QUESTIONS))

    formulas = 0
    for index, record in enumerate(questions, start=1):
        at = "%s question %d" % (where, index)
        if not isinstance(record, dict):
            problems.append("%s: not an object" % at)
            continue
        extra = set(record) - {"question", "options"}
        if extra:
            problems.append("%s: unexpected keys %s" % (at, sorted(extra)))
        question = record.get("question")
        found, has_math = check_text(question, MAX_QUESTION_CHARS)
        problems.extend("%s: question: %s" % (at, p) for p in found)
        options = record.get("options")
        if not isinstance(options, list) or len(options) != 3:
            problems.append("%s: needs exactly 3 options" % at)
            options = options if isinstance(options, list) else []
        for number, option in enumerate(options, start=1):
            found, option_math = check_text(option, MAX_OPTION_CHARS)
            has_math = has_math or option_math
            problems.extend("%s: option %d: %s" % (at, number, p) for p in found)
        texts = [normalize(o) for o in options if isinstance(o, str)]
        if len(set(texts)) != len(texts):
            problems.append("%s: repeated options" % at)
        if has_math:
            formulas += 1
        if isinstance(question, str) and question.strip():
            key = normalize(question)
            if key in seen:
                problems.append("%s: same question as %s" % (at, seen[key]))
            else:
                seen[key] = at
    return problems, len(questions), formulas


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "server", "seed", "questions")
    folder = os.path.normpath(argv[1] if len(argv) > 1 else default)
    problems = []
    seen = {}
    total = 0
    print("%-4s %-30s %9s %8s" % ("id", "category", "questions", "formulas"))
    for category_id, name in CATEGORIES.items():
        path = os.path.join(folder, "%d.json" % category_id)
        if not os.path.isfile(path):
            problems.append("%d.json: missing" % category_id)
            print("%-4d %-30s %9s %8s" % (category_id, name, "-", "-"))
            continue
        found, count, formulas = check_file(path, category_id, seen)
        problems.extend(found)
        total += count
        print("%-4d %-30s %9d %8d" % (category_id, name, count, formulas))
    known = {"%d.json" % i for i in CATEGORIES}
    if os.path.isdir(folder):
        for entry in sorted(os.listdir(folder)):
            if entry.endswith(".json") and entry not in known:
                problems.append("%s: not a category file" % entry)
    print("total %d questions" % total)
    for problem in problems:
        print("ERROR " + problem)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
