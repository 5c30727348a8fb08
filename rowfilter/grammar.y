/* The grammar of filter texts. The parser stops at the first syntax error, and its stacks hold
   200 entries: a text nested deeper is a syntax error. */
%{
#include <cstdint>

#include "rowfilter/library_state.h"
#include "rowfilter/parse.h"
#include "rowfilter/scanner.h"

using namespace rowfilter;

/* 200 entries; the parser stops when a push would need the one after them. */
#define YYINITDEPTH 201
#define YYMAXDEPTH 201
%}

%define api.prefix {hnf}
%define api.pure full
%expect 0

%union {
    rowfilter::FilterNode* node;
    int32_t number;
    int code;
    const char* text;
    HRTM table;
}

%code provides {
int hnflex(HNFSTYPE* value);
void hnferror(const char* message);
}

%token <number> INTEGER 257
%token <number> DATENUM 258
%token <text> STRING 259
%token <code> RELOP 261
%token MONDAY 262 TUESDAY 263 WEDNESDAY 264 THURSDAY 265 FRIDAY 266 SATURDAY 267 SUNDAY 268
%token JANUARY 269 FEBRUARY 270 MARCH 271 APRIL 272 MAY 273 JUNE 274 JULY 275 AUGUST 276
%token SEPTEMBER 277 OCTOBER 278 NOVEMBER 279 DECEMBER 280
%token TODAY 281 YESTERDAY 282
%token THIS_WEEK 283 LAST_WEEK 284 THIS_MONTH 285 LAST_MONTH 286
%token THIS_QUARTER 287 LAST_QUARTER 288 THIS_YEAR 289 LAST_YEAR 290
%token FROM 291 TO 292
%token IN 294 BETWEEN 295
%token NULL_WORD 302 OR 303 AND 304 NOT 305

%type <node> expression condition operand text number time_value time_point period month
%type <node> weekday date
%type <table> number_list

%left OR
%left AND
%precedence NOT
/* "m/d" followed by '/' goes on to "m/d/y". */
%precedence SHORT_DATE
%left '+' '-'
%left '*' '/' '%'
%precedence UNARY

%%

filter
    : expression                        { SetRoot($1); }
    ;

expression
    : expression AND expression         { $$ = MakeAndOr('&', $1, $3); }
    | expression OR expression          { $$ = MakeAndOr('|', $1, $3); }
    | NOT expression                    { $$ = MakeNot($2); }
    | condition
    ;

condition
    : RELOP operand                     { $$ = MakeComparison($1, $2); }
    | BETWEEN operand AND operand       { $$ = MakeBetween($2, $4); }
    | IN '(' number_list ')'            { $$ = MakeInList($3); }
    | FROM time_point                   { $$ = MakeFromTo($2, nullptr); }
    | FROM time_point TO time_point     { $$ = MakeFromTo($2, $4); }
    | operand                           { $$ = MakeComparison(296, $1); }
    ;

operand
    : text
    | number
    | time_value
    | NULL_WORD                         { $$ = MakeNull(); }
    | '(' expression ')'                { $$ = $2; }
    ;

text
    : STRING                            { $$ = MakePattern($1); }
    ;

number
    : operand '+' operand               { $$ = MakeArith('+', $1, $3); }
    | operand '-' operand               { $$ = MakeArith('-', $1, $3); }
    | operand '*' operand               { $$ = MakeArith('*', $1, $3); }
    | operand '/' operand               { $$ = MakeArith('/', $1, $3); }
    | operand '%' operand               { $$ = MakeArith('%', $1, $3); }
    | '-' operand %prec UNARY           { $$ = MakeMinus($2); }
    | '+' operand %prec UNARY           { $$ = MakePlus($2); }
    | INTEGER                           { $$ = MakeInteger($1); }
    ;

number_list
    : number_list ',' INTEGER           { $$ = AddToNumberList($1, $3); }
    | INTEGER                           { $$ = StartNumberList($1); }
    ;

time_value
    : time_point
    | period
    ;

time_point
    : month
    | weekday
    | date
    ;

period
    : TODAY                             { $$ = MakePeriod(TODAY); }
    | YESTERDAY                         { $$ = MakePeriod(YESTERDAY); }
    | THIS_WEEK                         { $$ = MakePeriod(THIS_WEEK); }
    | LAST_WEEK                         { $$ = MakePeriod(LAST_WEEK); }
    | THIS_MONTH                        { $$ = MakePeriod(THIS_MONTH); }
    | LAST_MONTH                        { $$ = MakePeriod(LAST_MONTH); }
    | THIS_QUARTER                      { $$ = MakePeriod(THIS_QUARTER); }
    | LAST_QUARTER                      { $$ = MakePeriod(LAST_QUARTER); }
    | THIS_YEAR                         { $$ = MakePeriod(THIS_YEAR); }
    | LAST_YEAR                         { $$ = MakePeriod(LAST_YEAR); }
    ;

month
    : JANUARY                           { $$ = MakeMonth(0); }
    | FEBRUARY                          { $$ = MakeMonth(1); }
    | MARCH                             { $$ = MakeMonth(2); }
    | APRIL                             { $$ = MakeMonth(3); }
    | MAY                               { $$ = MakeMonth(4); }
    | JUNE                              { $$ = MakeMonth(5); }
    | JULY                              { $$ = MakeMonth(6); }
    | AUGUST                            { $$ = MakeMonth(7); }
    | SEPTEMBER                         { $$ = MakeMonth(8); }
    | OCTOBER                           { $$ = MakeMonth(9); }
    | NOVEMBER                          { $$ = MakeMonth(10); }
    | DECEMBER                          { $$ = MakeMonth(11); }
    ;

weekday
    : MONDAY                            { $$ = MakeWeekday(MONDAY); }
    | TUESDAY                           { $$ = MakeWeekday(TUESDAY); }
    | WEDNESDAY                         { $$ = MakeWeekday(WEDNESDAY); }
    | THURSDAY                          { $$ = MakeWeekday(THURSDAY); }
    | FRIDAY                            { $$ = MakeWeekday(FRIDAY); }
    | SATURDAY                          { $$ = MakeWeekday(SATURDAY); }
    | SUNDAY                            { $$ = MakeWeekday(SUNDAY); }
    ;

date
    : DATENUM '/' DATENUM '/' DATENUM   { $$ = MakeDate($1, $3, $5); }
    | DATENUM '/' DATENUM %prec SHORT_DATE { $$ = MakeDate($1, $3); }
    ;

%%

int hnflex(HNFSTYPE* value) {
    TokenValue v{};
    const int token = TheScanner().Next(&v);
    switch (token) {
    case kInteger:
    case kDateNum:
        value->number = v.number;
        break;
    case kRelOp:
        value->code = v.code;
        break;
    case kString:
        value->text = v.text;
        break;
    default:
        break;
    }
    return token;
}

/* Syntax errors and a full stack end here; the message quotes the current token. */
void hnferror(const char*) {
    ReportSyntaxError();
}

namespace rowfilter {
int RunGrammar() {
    return hnfparse();
}
} // namespace rowfilter
