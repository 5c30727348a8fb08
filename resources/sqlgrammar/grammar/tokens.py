"""Terminal numbers of the two grammars.

A keyword has one number in every dialect. The parser tables number the terminals from 4 in the
order they are declared, after end of input (1), error (2) and an unknown token (3); declaring
every number of a grammar's range in order, with no gaps, makes a terminal's table symbol its
number less a constant (FIRST - 4), which is how a host turns the numbers its scanner gives into
table symbols.
"""

# ---- the SQL script grammar: 300-324 literals and punctuation, 325-750 keywords, 751 a name ----
SCRIPT_FIRST = 300
SCRIPT_NAME = 751  # the number a word gets that is no keyword (the keyword tables' last entry)
SCRIPT_PUNCTUATION = [
    "NUMBER", "STRING", "QUOTED_IDENT", "VARIABLE", "SYSPROC", "TERMINATOR", "SEMI", "COMMA",
    "LPAREN", "RPAREN", "DOT", "COLON", "EQ", "NE", "LT", "GT", "LE", "GE", "PLUS", "MINUS",
    "STAR", "SLASH", "CONCAT", "UMINUS", "SPARE_324",
]
assert len(SCRIPT_PUNCTUATION) == 25
# Keywords whose numbers are fixed; the others take the free numbers in alphabetical order.
SCRIPT_PINNED = {"ASC": 325, "ALTER": 395, "ADD": 407, "AND": 570, "ALL": 574}

# ---- the model description grammar: 290-300 literals and punctuation, 301 a name, 302 on ----
MODEL_FIRST = 290
MODEL_NAME = 301
MODEL_PUNCTUATION = ["M_NUMBER", "M_STRING", "M_SEMI", "M_COMMA", "M_LPAREN", "M_RPAREN",
                     "M_DOT", "M_EQ", "M_COLON", "M_SPARE_299", "M_SPARE_300"]
assert len(MODEL_PUNCTUATION) == MODEL_NAME - MODEL_FIRST


def script_numbers(keywords):
    """Numbers of the SQL keywords (upper-case words) of all dialects."""
    numbers = dict(SCRIPT_PINNED)
    free = [n for n in range(326, SCRIPT_NAME) if n not in numbers.values()]
    rest = sorted(k for k in keywords if k not in numbers)
    assert len(rest) <= len(free), "too many keywords"
    for word, number in zip(rest, free):
        numbers[word] = number
    return numbers


def token_name(word):
    return "K_" + word.replace("-", "_")


def script_declarations(numbers):
    """The %token lines of the SQL grammar: every number of 300-751 in order."""
    by_number = {n: token_name(w) for w, n in numbers.items()}
    lines = []
    for i, name in enumerate(SCRIPT_PUNCTUATION):
        lines.append(f"%token {name} {SCRIPT_FIRST + i}")
    for n in range(325, SCRIPT_NAME):
        lines.append(f"%token {by_number.get(n, f'UNUSED_{n}')} {n}")
    lines.append(f"%token IDENT {SCRIPT_NAME}")
    return "\n".join(lines) + "\n"


def model_declarations(numbers):
    by_number = {}
    for word, n in numbers.items():
        by_number.setdefault(n, token_name(word))
    lines = [f"%token {name} {MODEL_FIRST + i}" for i, name in enumerate(MODEL_PUNCTUATION)]
    lines.append(f"%token M_NAME {MODEL_NAME}")
    for n in range(MODEL_NAME + 1, max(by_number) + 1):
        lines.append(f"%token {by_number.get(n, f'M_UNUSED_{n}')} {n}")
    return "\n".join(lines) + "\n"
