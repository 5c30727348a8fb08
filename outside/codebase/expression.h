// xBase expressions over the fields of a table, as index keys and FOR filters use them.
//
// The language: field names (an alias "X->" before them is ignored), character literals in
// quotes, numbers, .T. and .F., parentheses; + and - (numbers add and subtract; texts
// concatenate, - moving the left text's trailing blanks to the end); the comparisons = (a text
// equal to the right text's length), ==, <>, #, !=, <, <=, >, >=; .NOT. (or !), .AND., .OR.;
// the functions UPPER, LOWER, TRIM, RTRIM, LTRIM, ALLTRIM, DTOS, STR(n[, width[, decimals]]),
// SUBSTR(text, start[, length]), LEFT(text, n), VAL, RECNO() and DELETED().
// Each expression has a type (C, N, D or L) fixed when it is compiled, and a character
// expression a length: the width its value is padded or cut to.
// Compiling walks the text once; evaluating walks the tree once per record.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace codebase {

class Table;

struct Value {
    char type = 'C';
    std::string text; // C and D (YYYYMMDD)
    double number = 0;
    bool logical = false;
};

class Expression {
  public:
    struct Node;
    ~Expression();
    // Compiles against the table's fields; nullptr with *why set when the text is not a valid
    // expression.
    static std::unique_ptr<Expression> Compile(std::string_view text, const Table& table,
                                               std::string* why);
    char type() const;
    int length() const; // for C, and 8 for D
    // The value on the table's current record (a character value padded or cut to length()).
    Value Evaluate(const Table& table) const;
    // Whether the expression is one field of the table, alone.
    bool IsField() const;

  private:
    explicit Expression(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};

} // namespace codebase
