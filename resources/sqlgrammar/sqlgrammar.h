// The SQL grammar library: the parser tables of the data modeller's two script parsers and the
// keyword tables of the SQL dialects, as data blocks, and a loader that joins the pieces of each
// parser table into one memory block for the host, whose parser runs over them.
//
// Parser tables: LALR(1) tables in the yacc layout, arrays of 16-bit signed entries, little-
// endian: exception table, action table, action offsets by state, goto offsets, rule left-hand
// sides, rule lengths, check values by state, default reductions by state. Each table is stored
// in chunks (RCDATA) named by a directory block: records {u16 chunk id, u16 length in bytes}
// ended by a chunk id of 0. Directories 12015-12022 hold the SQL script grammar's eight tables,
// 12023-12030 the model description grammar's.
//
// Terminals: the tables number a terminal from 4 in the order of its number, so that the table
// symbol of a terminal numbered t is t - (FIRST - 4); end of input is symbol 1. The numbers are:
// the SQL script grammar, literals and punctuation from SQLTAB_SCRIPT_FIRST_TOKEN, keywords 325
// to 750 (from the dialect's keyword table), SQLTAB_SCRIPT_NAME for any other word; the model
// grammar, literals and punctuation from SQLTAB_MODEL_FIRST_TOKEN, SQLTAB_MODEL_NAME for a
// name, keywords from 302 (keyword table 12031).
//
// Keyword tables (12000-12007, 12009, 12010, 12013, 12032-12041 for the SQL dialects, 12031 for
// the model grammar): {zero-terminated keyword, u16 token} sorted by keyword, ended by an empty
// keyword and the token of a word that is no keyword (751, 301).
#pragma once

#include "platform/win/windows.h"

#define SQLGRAMMAR_API extern "C" SUITE_EXPORT

// ---- terminal numbers --------------------------------------------------------------------
#define SQLTAB_SCRIPT_FIRST_TOKEN 300
#define SQLTAB_TOK_NUMBER 300
#define SQLTAB_TOK_STRING 301
#define SQLTAB_TOK_QUOTED_IDENT 302
#define SQLTAB_TOK_VARIABLE 303
#define SQLTAB_TOK_SYSPROC 304
#define SQLTAB_TOK_TERMINATOR 305
#define SQLTAB_TOK_SEMI 306
#define SQLTAB_TOK_COMMA 307
#define SQLTAB_TOK_LPAREN 308
#define SQLTAB_TOK_RPAREN 309
#define SQLTAB_TOK_DOT 310
#define SQLTAB_TOK_COLON 311
#define SQLTAB_TOK_EQ 312
#define SQLTAB_TOK_NE 313
#define SQLTAB_TOK_LT 314
#define SQLTAB_TOK_GT 315
#define SQLTAB_TOK_LE 316
#define SQLTAB_TOK_GE 317
#define SQLTAB_TOK_PLUS 318
#define SQLTAB_TOK_MINUS 319
#define SQLTAB_TOK_STAR 320
#define SQLTAB_TOK_SLASH 321
#define SQLTAB_TOK_CONCAT 322
#define SQLTAB_SCRIPT_NAME 751

#define SQLTAB_MODEL_FIRST_TOKEN 290
#define SQLTAB_TOK_M_NUMBER 290
#define SQLTAB_TOK_M_STRING 291
#define SQLTAB_TOK_M_SEMI 292
#define SQLTAB_TOK_M_COMMA 293
#define SQLTAB_TOK_M_LPAREN 294
#define SQLTAB_TOK_M_RPAREN 295
#define SQLTAB_TOK_M_DOT 296
#define SQLTAB_TOK_M_EQ 297
#define SQLTAB_TOK_M_COLON 298
#define SQLTAB_MODEL_NAME 301

// ---- blocks ----------------------------------------------------------------------------------
#define SQLTAB_SCRIPT_DIRECTORY 12015 // the first of eight
#define SQLTAB_MODEL_DIRECTORY 12023  // the first of eight
#define SQLTAB_MODEL_KEYWORDS 12031

// The joined tables must stay below this many bytes: a 16-bit offset reaches every entry.
#define SQLTAB_MAX_JOINED 0xFFFF

// One request of the host (sqltab_entry): a directory, where the address of its table goes, and
// the handle of the joined block (written by the loader into the first entry). A list ends with
// a directory of 0.
typedef struct sqltab_entry {
    DWORD directory;
    const short** table;
    HGLOBAL block;
} sqltab_entry;

SQLGRAMMAR_API DWORD WINAPI sqltab_Version(void);
// Stores the resource pack's handle (the texts of the size error come from it); returns it.
SQLGRAMMAR_API HMODULE WINAPI hnsql_set_rc_handle(HMODULE resourcePack);
// Joins the chunks of every requested table, in order, into one movable block; points each
// entry's table at its table and stores the block's handle in the first entry (0 in the others).
// Returns the block's address. An empty list gives a block of one zero byte.
//
// When the joined tables reach SQLTAB_MAX_JOINED bytes the offsets no longer fit: the loader
// tells the user (texts 3003 and 3004 of the resource pack, a system-modal box), still stores the
// handle and the pointers so that sqltab_discard_resources frees the block, and returns null.
// A directory or chunk that the library does not hold likewise gives null, with the block built
// so far (handle and pointers of the entries before it) left for sqltab_discard_resources.
SQLGRAMMAR_API void* WINAPI sqltab_load_resources(sqltab_entry* list);
// Unlocks and frees the block whose handle is in the first entry and sets that handle to 0; a
// list without a handle is left alone.
SQLGRAMMAR_API void WINAPI sqltab_discard_resources(sqltab_entry* list);
// FindResource and LoadResource on this library, for the keyword tables (the first argument is
// ignored).
SQLGRAMMAR_API HRSRC WINAPI sqltab_FindResource(HMODULE ignored, LPCSTR name, LPCSTR type);
SQLGRAMMAR_API HGLOBAL WINAPI sqltab_LoadResource(HMODULE ignored, HRSRC resource);
