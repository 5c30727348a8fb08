// The formula scanner and the compile state it shares with the parser: the current context, the
// list of nodes made during the compile, and the first-error record.
#pragma once

#include <cstdint>

#include "queryrpt/formula_tree.h"

// Token codes; every other single character is its own code.
enum FORMULA_TOKEN : int {
    TOK_END = 0,
    TOK_NUMBER = 257,
    TOK_COLUMN = 258,
    TOK_FUNCTION = 259,
    TOK_STRING = 260,
    TOK_IF = 261,
    TOK_THEN = 262,
    TOK_ELSE = 263,
    TOK_IS = 264,
    TOK_IN = 265,
    TOK_NULLWORD = 266,
    TOK_REPORTSUM = 267,
    TOK_REPORTMIN = 268,
    TOK_REPORTMAX = 269,
    TOK_REPORTAVG = 270,
    TOK_REPORTCOUNT = 271,
    TOK_REPORTCUMSUM = 272,
    TOK_REPORTCUMMIN = 273,
    TOK_REPORTCUMMAX = 274,
    TOK_REPORTCUMAVG = 275,
    TOK_GROUPSUM = 276,
    TOK_GROUPMIN = 277,
    TOK_GROUPMAX = 278,
    TOK_GROUPAVG = 279,
    TOK_GROUPCOUNT = 280,
    TOK_SUM = 281,
    TOK_MIN = 282,
    TOK_MAX = 283,
    TOK_AVG = 284,
    TOK_COUNT = 285,
    TOK_SCANERROR = 286,
    TOK_OR = 287,
    TOK_AND = 288,
    TOK_NOT = 289,
    TOK_GE = 291,
    TOK_LE = 292,
    TOK_NE = 293,
    TOK_ISIN = 294,
    TOK_CONTAINS = 295,
    TOK_ISNULL = 296,
    TOK_ISNOTNULL = 297,
};

// What the scanner hands to the parser with a token: the node made for a literal, column or
// function name, and for every token the offset of its first byte.
struct FORMULA_TOKEN_VALUE {
    CExprNode* node = nullptr;
    uint32_t offset = 0;
};

void FormulaScanInit(const char* text, uint32_t length);
int FormulaScan();
const FORMULA_TOKEN_VALUE& FormulaTokenValue();
// Records the message as the compile's error unless one is recorded, and stops the scanner.
int FormulaError(const char* message);
// The parser's error entry: "syntax error" becomes "Input is not a legal expression.".
int FormulaSyntaxError(const char* message);
// The keyword token of a word, 0 when it is none.
int FormulaKeywordToken(const char* word, uint32_t length);

// The context being compiled (null outside a compile).
CFormulaContext* FormulaCurrentContext();
// Bookkeeping of the nodes made during a compile.
void FormulaRegisterNode(CExprNode* node);
void FormulaUnregisterNode(CExprNode* node);
