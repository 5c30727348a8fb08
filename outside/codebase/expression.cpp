// The expression compiler (a recursive-descent parser that types each node) and evaluator.
#include "outside/codebase/expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outside/codebase/table.h"

namespace codebase {

enum class Op {
    kField,
    kText,
    kNumber,
    kLogical,
    kAdd,
    kSubtract,
    kCompare,
    kNot,
    kAnd,
    kOr,
    kUpper,
    kLower,
    kTrim,
    kLtrim,
    kAlltrim,
    kDtos,
    kStr,
    kSubstr,
    kLeft,
    kVal,
    kRecno,
    kDeleted
};

struct Expression::Node {
    Op op;
    char type = 'C';
    int length = 0;
    int field = 0;        // kField
    std::string text;     // kText; the comparison's operator
    double number = 0;    // kNumber
    bool logical = false; // kLogical
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using NodePtr = std::unique_ptr<Expression::Node>;

NodePtr Make(Op op, char type, int length) {
    auto node = std::make_unique<Expression::Node>();
    node->op = op;
    node->type = type;
    node->length = length;
    return node;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

class Parser {
  public:
    Parser(std::string_view text, const Table& table) : text_(text), table_(table) {}

    NodePtr Parse(std::string* why) {
        NodePtr root = Or();
        Skip();
        if (root && pos_ != text_.size()) Fail("Unexpected text");
        if (!error_.empty()) {
            *why = error_;
            return nullptr;
        }
        return root;
    }

  private:
    void Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at position " + std::to_string(pos_ + 1);
    }
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    // Consumes a keyword or symbol (case-insensitive) when it comes next.
    bool Accept(std::string_view word) {
        Skip();
        if (text_.size() - pos_ < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i]) return false;
        pos_ += word.size();
        return true;
    }

    NodePtr Or() {
        NodePtr left = And();
        while (left && Accept(".OR."))
            left = Logical(Op::kOr, std::move(left), And());
        return left;
    }
    NodePtr And() {
        NodePtr left = Not();
        while (left && Accept(".AND."))
            left = Logical(Op::kAnd, std::move(left), Not());
        return left;
    }
    NodePtr Not() {
        if (Accept(".NOT.") || (Peek('!') && !PeekAt(1, '=') && Accept("!"))) {
            NodePtr arg = Not();
            if (!arg) return nullptr;
            if (arg->type != 'L') return Fail(".NOT. needs a logical value"), nullptr;
            NodePtr node = Make(Op::kNot, 'L', 1);
            node->args.push_back(std::move(arg));
            return node;
        }
        return Comparison();
    }
    NodePtr Logical(Op op, NodePtr left, NodePtr right) {
        if (!right) return nullptr;
        if (left->type != 'L' || right->type != 'L')
            return Fail("A logical value is needed"), nullptr;
        NodePtr node = Make(op, 'L', 1);
        node->args.push_back(std::move(left));
        node->args.push_back(std::move(right));
        return node;
    }
    bool Peek(char c) {
        Skip();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool PeekAt(size_t ahead, char c) const {
        return pos_ + ahead < text_.size() && text_[pos_ + ahead] == c;
    }
    NodePtr Comparison() {
        NodePtr left = Additive();
        if (!left) return nullptr;
        static const char* const kOps[] = {"==", "<>", "!=", "<=", ">=", "=", "#", "<", ">", "$"};
        for (const char* op : kOps) {
            if (!Accept(op)) continue;
            NodePtr right = Additive();
            if (!right) return nullptr;
            if (left->type != right->type) return Fail("Compared values differ in type"), nullptr;
            std::string name = op;
            if (name == "$" && left->type != 'C') return Fail("$ needs texts"), nullptr;
            if (name == "#" || name == "!=") name = "<>";
            NodePtr node = Make(Op::kCompare, 'L', 1);
            node->text = name;
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            return node;
        }
        return left;
    }
    NodePtr Additive() {
        NodePtr left = Primary();
        while (left) {
            Op op;
            if (Accept("+"))
                op = Op::kAdd;
            else if (Accept("-"))
                op = Op::kSubtract;
            else
                break;
            NodePtr right = Primary();
            if (!right) return nullptr;
            if (left->type != right->type || (left->type != 'C' && left->type != 'N'))
                return Fail("+ and - need two texts or two numbers"), nullptr;
            NodePtr node = Make(op, left->type, left->length + right->length);
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            left = std::move(node);
        }
        return left;
    }
    NodePtr Primary() {
        Skip();
        if (pos_ >= text_.size()) return Fail("Missing value"), nullptr;
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            NodePtr inner = Or();
            if (inner && !Accept(")")) return Fail("Missing )"), nullptr;
            return inner;
        }
        if (c == '"' || c == '\'' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t end = text_.find(close, pos_ + 1);
            if (end == std::string_view::npos) return Fail("Unterminated text"), nullptr;
            NodePtr node = Make(Op::kText, 'C', int(end - pos_ - 1));
            node->text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
            pos_ = end + 1;
            return node;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            if (Accept(".T.") || Accept(".Y.")) return Truth(true);
            if (Accept(".F.") || Accept(".N.")) return Truth(false);
            const size_t start = pos_;
            while (pos_ < text_.size() &&
                   (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
                ++pos_;
            const std::string digits(text_.substr(start, pos_ - start));
            char* end = nullptr;
            const double value = std::strtod(digits.c_str(), &end);
            if (!end || *end != '\0') return Fail("Bad number"), nullptr;
            NodePtr node = Make(Op::kNumber, 'N', int(digits.size()));
            node->number = value;
            return node;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::string name = Identifier();
            if (Accept("->")) name = Identifier(); // an alias before the field
            if (Accept("(")) return Function(Upper(name));
            const int field = table_.FieldNumber(name);
            if (field == 0) return Fail("Unknown field " + name), nullptr;
            const Field* f = table_.FieldAt(field);
            char type = f->type;
            if (type == 'F') type = 'N';
            if (type != 'C' && type != 'N' && type != 'D' && type != 'L')
                return Fail("Field " + name + " cannot be used in an expression"), nullptr;
            NodePtr node = Make(Op::kField, type, f->width);
            node->field = field;
            return node;
        }
        return Fail("Unexpected character"), nullptr;
    }
    std::string Identifier() {
        Skip();
        const size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }
    NodePtr Truth(bool value) {
        NodePtr node = Make(Op::kLogical, 'L', 1);
        node->logical = value;
        return node;
    }
    // A number argument that must be a literal (a width or position).
    static int LiteralInt(const NodePtr& arg) {
        return arg->op == Op::kNumber ? int(arg->number) : -1;
    }
    NodePtr Function(const std::string& name) {
        std::vector<NodePtr> args;
        if (!Accept(")")) {
            do {
                NodePtr arg = Or();
                if (!arg) return nullptr;
                args.push_back(std::move(arg));
            } while (Accept(","));
            if (!Accept(")")) return Fail("Missing )"), nullptr;
        }
        auto want = [&](size_t low, size_t high, const char* types) -> bool {
            if (args.size() < low || args.size() > high)
                return Fail(name + ": wrong number of arguments"), false;
            for (size_t i = 0; i < args.size(); ++i)
                if (args[i]->type != types[i]) return Fail(name + ": wrong argument type"), false;
            return true;
        };
        NodePtr node;
        if (name == "UPPER" || name == "LOWER" || name == "TRIM" || name == "RTRIM" ||
            name == "LTRIM" || name == "ALLTRIM") {
            if (!want(1, 1, "C")) return nullptr;
            const Op op = name == "UPPER"     ? Op::kUpper
                          : name == "LOWER"   ? Op::kLower
                          : name == "LTRIM"   ? Op::kLtrim
                          : name == "ALLTRIM" ? Op::kAlltrim
                                              : Op::kTrim;
            node = Make(op, 'C', args[0]->length);
        } else if (name == "DTOS") {
            if (!want(1, 1, "D")) return nullptr;
            node = Make(Op::kDtos, 'C', 8);
        } else if (name == "STR") {
            if (!want(1, 3, "NNN")) return nullptr;
            const int width = args.size() > 1 ? LiteralInt(args[1]) : 10;
            const int decimals = args.size() > 2 ? LiteralInt(args[2]) : 0;
            if (width < 1 || width > 64 || decimals < 0 || decimals >= width)
                return Fail("STR: width and decimals must be numbers"), nullptr;
            node = Make(Op::kStr, 'C', width);
            node->field = decimals;
        } else if (name == "SUBSTR" || name == "LEFT") {
            const bool left = name == "LEFT";
            if (!want(2, left ? 2 : 3, "CNN")) return nullptr;
            const int start = left ? 1 : LiteralInt(args[1]);
            const int count = left              ? LiteralInt(args[1])
                              : args.size() > 2 ? LiteralInt(args[2])
                                                : args[0]->length - start + 1;
            if (start < 1 || count < 0) return Fail(name + ": positions must be numbers"), nullptr;
            node = Make(left ? Op::kLeft : Op::kSubstr, 'C', count);
        } else if (name == "VAL") {
            if (!want(1, 1, "C")) return nullptr;
            node = Make(Op::kVal, 'N', 10);
        } else if (name == "RECNO" || name == "DELETED") {
            if (!want(0, 0, "")) return nullptr;
            node = name == "RECNO" ? Make(Op::kRecno, 'N', 10) : Make(Op::kDeleted, 'L', 1);
        } else {
            return Fail("Unknown function " + name), nullptr;
        }
        node->args = std::move(args);
        return node;
    }

    std::string_view text_;
    const Table& table_;
    size_t pos_ = 0;
    std::string error_;
};

std::string Fit(std::string text, int length) {
    text.resize(size_t(std::max(length, 0)), ' ');
    return text;
}

std::string RightTrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::string LeftTrim(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

Value Eval(const Expression::Node& n, const Table& table) {
    Value v;
    v.type = n.type;
    auto arg = [&](size_t i) { return Eval(*n.args[i], table); };
    switch (n.op) {
    case Op::kField: {
        const std::string_view raw = table.Text(n.field);
        if (n.type == 'N')
            v.number = std::strtod(std::string(raw).c_str(), nullptr);
        else if (n.type == 'L')
            v.logical = !raw.empty() && std::strchr("TtYy", raw[0]) && raw[0] != '\0';
        else
            v.text = std::string(raw);
        break;
    }
    case Op::kText:
        v.text = n.text;
        break;
    case Op::kNumber:
        v.number = n.number;
        break;
    case Op::kLogical:
        v.logical = n.logical;
        break;
    case Op::kAdd:
    case Op::kSubtract: {
        Value a = arg(0), b = arg(1);
        if (n.type == 'N') {
            v.number = n.op == Op::kAdd ? a.number + b.number : a.number - b.number;
        } else if (n.op == Op::kAdd) {
            v.text = a.text + b.text;
        } else {
            const std::string trimmed = RightTrim(a.text);
            v.text = Fit(trimmed + b.text, n.length);
        }
        break;
    }
    case Op::kCompare: {
        Value a = arg(0), b = arg(1);
        int order = 0;
        if (a.type == 'N') {
            order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        } else if (a.type == 'L') {
            order = int(a.logical) - int(b.logical);
        } else if (n.text == "$") {
            v.logical = a.text.empty() || b.text.find(a.text) != std::string::npos;
            break;
        } else {
            std::string left = a.text, right = b.text;
            if (n.text == "=" || n.text == "<>")
                left = left.substr(0, std::min(left.size(), right.size()));
            if (n.text == "==") left = RightTrim(left), right = RightTrim(right);
            order = left.compare(right) < 0 ? -1 : left.compare(right) > 0 ? 1 : 0;
            if (n.text == "=" && left.size() < right.size()) order = -1;
        }
        const std::string& op = n.text;
        v.logical = op == "=" || op == "==" ? order == 0
                    : op == "<>"            ? order != 0
                    : op == "<"             ? order < 0
                    : op == "<="            ? order <= 0
                    : op == ">"             ? order > 0
                                            : order >= 0;
        break;
    }
    case Op::kNot:
        v.logical = !arg(0).logical;
        break;
    case Op::kAnd:
        v.logical = arg(0).logical && arg(1).logical;
        break;
    case Op::kOr:
        v.logical = arg(0).logical || arg(1).logical;
        break;
    case Op::kUpper:
        v.text = Upper(arg(0).text);
        break;
    case Op::kLower:
        v.text = arg(0).text;
        for (char& c : v.text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        break;
    case Op::kTrim:
        v.text = RightTrim(arg(0).text);
        break;
    case Op::kLtrim:
        v.text = LeftTrim(arg(0).text);
        break;
    case Op::kAlltrim:
        v.text = RightTrim(LeftTrim(arg(0).text));
        break;
    case Op::kDtos:
        v.text = arg(0).text;
        break;
    case Op::kStr: {
        char text[96];
        const int decimals = n.field;
        const int len =
            std::snprintf(text, sizeof text, "%*.*f", n.length, decimals, arg(0).number);
        v.text =
            len > n.length ? std::string(size_t(n.length), '*') : std::string(text, size_t(len));
        break;
    }
    case Op::kSubstr:
    case Op::kLeft: {
        const std::string s = arg(0).text;
        const size_t start = n.op == Op::kLeft ? 0 : size_t(n.args[1]->number) - 1;
        v.text = start < s.size() ? s.substr(start, size_t(n.length)) : std::string();
        break;
    }
    case Op::kVal:
        v.number = std::strtod(arg(0).text.c_str(), nullptr);
        break;
    case Op::kRecno:
        v.number = table.RecordNumber();
        break;
    case Op::kDeleted:
        v.logical = table.Deleted();
        break;
    }
    if (v.type == 'N' && !std::isfinite(v.number)) v.number = 0;
    return v;
}

} // namespace

Expression::Expression(std::unique_ptr<Node> root) : root_(std::move(root)) {}
Expression::~Expression() = default;

std::unique_ptr<Expression> Expression::Compile(std::string_view text, const Table& table,
                                                std::string* why) {
    Parser parser(text, table);
    NodePtr root = parser.Parse(why);
    if (!root) return nullptr;
    return std::unique_ptr<Expression>(new Expression(std::move(root)));
}

char Expression::type() const {
    return root_->type;
}

int Expression::length() const {
    return root_->type == 'D' ? 8 : root_->length;
}

bool Expression::IsField() const {
    return root_->op == Op::kField;
}

Value Expression::Evaluate(const Table& table) const {
    // Inner values keep their own length (TRIM shortens); the whole value has the fixed length.
    Value v = Eval(*root_, table);
    if (v.type == 'C' || v.type == 'D') v.text = Fit(std::move(v.text), length());
    return v;
}

} // namespace codebase
