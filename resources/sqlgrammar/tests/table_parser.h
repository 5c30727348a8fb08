// A test parser over the library's tables: scanners for SQL scripts (with a dialect's keyword
// table) and model descriptions (keyword table 12031), and the LALR(1) driver that runs the
// tables the loader joined, as a host's parser does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resources/sqlgrammar/sqlgrammar.h"

namespace tablesparser {

// A keyword table of the library: keyword to token, and the token of any other word.
struct KeywordTable {
    std::map<std::string, int> tokens;
    std::vector<std::string> order; // the keywords as stored
    int otherWord = 0;
};
// Reads keyword table `id` through the library's FindResource and LoadResource exports.
bool ReadKeywords(WORD id, KeywordTable* table);

struct Token {
    int number; // as the scanner gives it (SQLTAB_TOK_* or a keyword's number)
    std::string text;
    int line;
};

// Scans an SQL script; false (with the line in `error`) for a character the scanner does not
// take.
bool ScanScript(const std::string& text, const KeywordTable& keywords, std::vector<Token>* out,
                std::string* error);
bool ScanModel(const std::string& text, const KeywordTable& keywords, std::vector<Token>* out,
               std::string* error);

// The eight tables of one grammar, as the loader gave them, with their lengths in entries.
struct Tables {
    const short* exca = nullptr;
    const short* act = nullptr;
    const short* pact = nullptr;
    const short* pgo = nullptr;
    const short* r1 = nullptr;
    const short* r2 = nullptr;
    const short* chk = nullptr;
    const short* def = nullptr;
    size_t exca_n = 0, act_n = 0, pact_n = 0, pgo_n = 0, r1_n = 0, r2_n = 0, chk_n = 0, def_n = 0;
    int firstToken = 0; // the number of the terminal that is table symbol 4
};

// The tables of the grammar whose first directory is `directory`: loaded through
// sqltab_load_resources into `list` (eight entries and the end); the lengths come from the
// directories. The caller discards the list.
bool LoadGrammar(DWORD directory, int firstToken, sqltab_entry (&list)[9], Tables* tables);

struct ParseResult {
    bool accepted = false;
    size_t errorToken = 0; // the index of the token at which the parser stopped
    int reductions = 0;
    int shifts = 0;
};

// Runs the tables over the tokens; every table index is checked.
ParseResult Parse(const Tables& tables, const std::vector<Token>& tokens);

} // namespace tablesparser
