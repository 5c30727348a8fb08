// The formula parser: a shift-reduce parser by operator precedence that keeps the same stack of
// states an LALR(1) automaton of the formula grammar would keep, so it accepts the same language,
// builds the same trees and runs out of stack at the same depth (600 states). It also keeps the
// compile's bookkeeping: the current context, the argument stack of function calls, and the list
// of nodes made during the compile, which a failed compile frees one by one.
#include <cstring>
#include <new>
#include <vector>

#include "queryrpt/aggregate.h"
#include "queryrpt/formula_scanner.h"

namespace {

// Compiles the text of a formula into a tree of expression nodes left in the context's root.
// CompileFormula sets up the global compile state, starts the scanner and runs a Parser, whose
// Expression, Primary and Continue call each other to climb operator levels, while Shift and
// Reduce only count the states an automaton would hold. A null or false result travels straight up
// through the callers and leaves the root null, which is how CompileFormula recognises a failure.
// Nodes reach the pending list through FormulaRegisterNode, and that list decides what is freed
// after a failure. After a success the finished tree is type checked while the context is still
// current.
constexpr int kMaxStates = 600;
// Marks take slots too, so one call that is not nested in another can hold at most 49 arguments.
constexpr int kArgumentSlots = 50;

// These are plain globals shared by all callers, so only one compile can be under way at a time;
// g_compiling is what turns a nested one away.
CFormulaContext* g_context = nullptr;
bool g_compiling = false;
// False only while something is being deleted whose children are owned elsewhere, so that the
// children are not freed twice. Whoever clears it must set it back.
bool g_deleteChildren = true;
std::vector<CExprNode*>* g_pending = nullptr;

// Argument stack of the function calls being parsed: arguments after a null mark per call.
CExprNode* g_arguments[kArgumentSlots];
int g_argumentDepth = 0;

bool PushArgument(CExprNode* node) {
    if (g_argumentDepth >= kArgumentSlots) {
        FormulaSyntaxError("Too many function arguments.");
        return false;
    }
    // Null is reserved for marks: a null pushed as an argument would cut the argument list of its
    // call short.
    g_arguments[g_argumentDepth++] = node;
    return true;
}

// Pops the arguments of the innermost call and its mark into a call node.
CExprNode* MakeFunctionCall(CFunctionNameNode* name) {
    // Walks down from the top to the nearest null. With the slots [null, a, null, b, c] the mark
    // search stops at 3, so b and c go into the list and the depth falls to 2, leaving [null, a]
    // for the outer call, which then receives the finished inner call as its next argument.
    int top = g_argumentDepth;
    int mark = top;
    while (mark > 0 && g_arguments[mark - 1] != nullptr)
        --mark;
    int count = top - mark;
    CArgumentList* list = new (std::nothrow) CArgumentList(count);
    // A list that exists but reports another count is treated as out of memory, since the loop
    // below would otherwise write items it has no room for.
    if (!list || list->Count() != count) {
        delete list;
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        list->SetItem(i, g_arguments[mark + i]);
    // Drops the null along with the arguments, so the enclosing call's slots are on top again.
    g_argumentDepth = mark > 0 ? mark - 1 : 0;
    CExprNode* call = new (std::nothrow) CFunctionCallNode(name, list);
    if (!call) {
        // The arguments and the name stay pending and are freed with the failed compile.
        for (int i = 0; i < count; ++i)
            list->SetItem(i, nullptr);
        bool saved = g_deleteChildren;
        // The old value is saved and restored instead of being set to true, so the surrounding
        // setting survives.
        g_deleteChildren = false;
        delete list;
        g_deleteChildren = saved;
    }
    return call;
}

// A higher level binds tighter and 0 means the token is not a binary operator. As '&' is the
// loosest, a & b OR c groups as a & (b OR c). Every level must stay above 0, because callers pass
// 0 to accept all operators.
int BinaryLevel(int token) {
    switch (token) {
    case '&':
        return 2;
    case TOK_OR:
        return 3;
    case TOK_AND:
        return 4;
    case '=':
    case TOK_NE:
    case '<':
    case '>':
    case TOK_GE:
    case TOK_LE:
        return 6;
    case TOK_ISIN:
    case TOK_CONTAINS:
        return 7;
    case '+':
    case '-':
        return 8;
    case '*':
    case '/':
        return 9;
    default:
        return 0;
    }
}

// Equal to the level of TOK_ISIN and TOK_CONTAINS and below the arithmetic ones: in a + b followed
// by TOK_ISNULL the test applies to the whole sum, but in a = b followed by TOK_ISNULL it applies
// to b alone.
constexpr int kPostfixLevel = 7;
// Between TOK_AND and the comparisons, so TOK_NOT before a = b negates the comparison, while
// before a TOK_AND b it negates only a.
constexpr int kNotLevel = 5;
// Above every binary level, so -a * b is (-a) * b.
constexpr int kPrefixSignLevel = 10;

// One instance parses one formula. Methods that return a node or a bool stop at the first failure
// and do not restore depth_, since the parser is of no use after that.
class Parser {
  public:
    explicit Parser(CFormulaContext& context) : context_(context) {}

    void Run() {
        g_argumentDepth = 0;
        // An input with no tokens is legal and yields an empty string constant, not an error.
        if (Peek() == TOK_END) {
            context_.root = Made(new (std::nothrow) CStringConstNode("", 0, FORMULA_RANGE{}));
            return;
        }
        // The empty marker before the first token.
        if (!Shift()) return;
        CExprNode* expr = Expression(0);
        if (!expr) return;
        // Continue stops at the first token that is not an operator, so leftovers such as the
        // second number in 1 2 are caught here and the root stays null.
        if (Peek() != TOK_END) {
            SyntaxError();
            return;
        }
        context_.root = expr;
    }

  private:
    int Peek() {
        // The scanner is asked once per token. The value belongs to the token last scanned, so
        // anything needed from value_ must be copied before the next Peek that follows a Consume,
        // as that scan overwrites it.
        if (!haveToken_) {
            token_ = FormulaScan();
            value_ = FormulaTokenValue();
            haveToken_ = true;
        }
        return token_;
    }
    void Consume() { haveToken_ = false; }

    void SyntaxError() { FormulaSyntaxError("syntax error"); }

    // One more state on the stack.
    bool Shift() {
        // The depth starts at 1 and the empty marker makes it 2. A number inside 596 nested
        // parentheses still fits: 2 + 596 + 1 = 599, and the first ')' brings it to 600. With 597
        // the number itself reaches 600 and the ')' is refused.
        if (depth_ >= kMaxStates) {
            FormulaSyntaxError("yacc stack overflow");
            return false;
        }
        ++depth_;
        return true;
    }
    // Replaces the states of a rule's symbols by the one of its result.
    void Reduce(int symbols) { depth_ -= symbols - 1; }

    // Shifts the expected token or fails; its offset in *offset.
    bool Expect(int token, uint32_t* offset = nullptr) {
        if (Peek() != token) {
            SyntaxError();
            return false;
        }
        if (!Shift()) return false;
        if (offset) *offset = value_.offset;
        Consume();
        return true;
    }

    // A node that could not be made ends the compile.
    CExprNode* Made(CExprNode* node) {
        // Reporting happens here alone, so callers can simply pass the null on.
        if (!node) FormulaError("Out of memory.");
        return node;
    }

    CExprNode* Expression(int minLevel) {
        CExprNode* left = Primary();
        return left ? Continue(left, minLevel) : nullptr;
    }

    // Takes in the operators that bind tighter than minLevel after the operand left.
    CExprNode* Continue(CExprNode* left, int minLevel) {
        // Loops over operators at the same nesting, which makes them left associative. For 1 + 2 *
        // 3 the right side is read with Expression(8), which takes '*' (9) and returns 2 * 3; for
        // 1 - 2 - 3 it stops at the second '-' (8 is not above 8), so the loop builds (1 - 2) - 3.
        for (;;) {
            int token = Peek();
            if ((token == TOK_ISNULL || token == TOK_ISNOTNULL) && kPostfixLevel > minLevel) {
                if (!Shift()) return nullptr;
                Consume();
                Reduce(2);
                left = Made(new (std::nothrow) CIsNullNode(left));
                // The negative form has no node of its own; it becomes a negation around the null
                // test.
                if (left && token == TOK_ISNOTNULL) left = Made(new (std::nothrow) CNotNode(left));
                if (!left) return nullptr;
                continue;
            }
            int level = BinaryLevel(token);
            // A token with level 0, such as ')', ',' or the end, stays unread for the caller to
            // judge.
            if (level == 0 || level <= minLevel) return left;
            if (!Shift()) return nullptr;
            Consume();
            CExprNode* right = Expression(level);
            if (!right) return nullptr;
            Reduce(3);
            left = Binary(token, left, right);
            if (!left) return nullptr;
        }
    }

    // Maps all comparisons onto two node types by swapping operands or negating: a > b becomes
    // less(b, a), a >= b becomes not less(a, b), and a <= b becomes not less(b, a). For TOK_ISIN
    // the operands are swapped too, so the container comes first in CContainsNode.
    CExprNode* Binary(int op, CExprNode* a, CExprNode* b) {
        switch (op) {
        case '+':
            return Made(new (std::nothrow) CPlusNode(a, b));
        case '-':
            return Made(new (std::nothrow) CMinusNode(a, b));
        case '*':
            return Made(new (std::nothrow) CTimesNode(a, b));
        case '/':
            return Made(new (std::nothrow) CDivideNode(a, b));
        case '&':
            return Made(new (std::nothrow) CConcatNode(a, b));
        case '=':
            return Made(new (std::nothrow) CEqualNode(a, b));
        case '<':
            return Made(new (std::nothrow) CLessNode(a, b));
        case '>':
            return Made(new (std::nothrow) CLessNode(b, a));
        case TOK_NE:
            return Negated(Made(new (std::nothrow) CEqualNode(a, b)));
        case TOK_GE:
            return Negated(Made(new (std::nothrow) CLessNode(a, b)));
        case TOK_LE:
            return Negated(Made(new (std::nothrow) CLessNode(b, a)));
        case TOK_ISIN:
            return Made(new (std::nothrow) CContainsNode(b, a));
        case TOK_CONTAINS:
            return Made(new (std::nothrow) CContainsNode(a, b));
        case TOK_AND:
            return Made(new (std::nothrow) CAndNode(a, b));
        case TOK_OR:
            return Made(new (std::nothrow) COrNode(a, b));
        default:
            return nullptr;
        }
    }

    // Lets a failed inner node through as null without reporting it a second time.
    CExprNode* Negated(CExprNode* node) {
        return node ? Made(new (std::nothrow) CNotNode(node)) : nullptr;
    }

    CExprNode* Primary() {
        int token = Peek();
        switch (token) {
        case TOK_NUMBER:
        case TOK_STRING:
        case TOK_COLUMN: {
            // For these tokens the scanner has already built the node; it is fetched here because
            // Consume and the next Peek would lose it.
            CExprNode* node = value_.node;
            if (!node || !Shift()) return nullptr;
            Consume();
            if (token != TOK_COLUMN) return node;
            // Flags are only ever added while parsing, so one column anywhere in the formula is
            // enough to mark the context.
            context_.flags |= FF_COLUMN;
            return Made(new (std::nothrow) CColumnValueNode(static_cast<CColumnRefNode*>(node)));
        }
        case '-':
        case '+':
        case TOK_NOT: {
            if (!Shift()) return nullptr;
            Consume();
            CExprNode* operand = Expression(token == TOK_NOT ? kNotLevel : kPrefixSignLevel);
            if (!operand) return nullptr;
            Reduce(2);
            // A prefix '+' leaves no trace in the tree, but its state was still counted.
            if (token == '+') return operand;
            if (token == '-') return Made(new (std::nothrow) CNegateNode(operand));
            return Made(new (std::nothrow) CNotNode(operand));
        }
        case '(': {
            if (!Shift()) return nullptr;
            Consume();
            CExprNode* inner = Expression(0);
            if (!inner || !Expect(')')) return nullptr;
            Reduce(3);
            return inner;
        }
        case TOK_IF:
            return If();
        case TOK_FUNCTION:
            return FunctionCall();
        case TOK_REPORTSUM:
        case TOK_REPORTMIN:
        case TOK_REPORTMAX:
        case TOK_REPORTAVG:
        case TOK_REPORTCUMSUM:
        case TOK_REPORTCUMMIN:
        case TOK_REPORTCUMMAX:
        case TOK_REPORTCUMAVG:
        case TOK_GROUPSUM:
        case TOK_GROUPMIN:
        case TOK_GROUPMAX:
        case TOK_GROUPAVG:
        case TOK_SUM:
        case TOK_MIN:
        case TOK_MAX:
        case TOK_AVG:
            return Aggregate(token);
        case TOK_REPORTCOUNT:
        case TOK_GROUPCOUNT:
        case TOK_COUNT:
            return Count(token);
        default:
            SyntaxError();
            return nullptr;
        }
    }

    CExprNode* If() {
        if (!Shift()) return nullptr;
        Consume();
        CExprNode* condition = Expression(0);
        if (!condition || !Expect(TOK_THEN)) return nullptr;
        CExprNode* thenBranch = Expression(0);
        if (!thenBranch) return nullptr;
        CExprNode* elseBranch = nullptr;
        // The innermost TOK_IF still open takes a TOK_ELSE, since its branch has just ended.
        // Without one the else branch is a null pointer in the CIfNode. The branches are read at
        // level 0, so operators after the last branch belong to that branch and not to the whole
        // conditional.
        if (Peek() == TOK_ELSE) {
            if (!Shift()) return nullptr;
            Consume();
            elseBranch = Expression(0);
            if (!elseBranch) return nullptr;
            Reduce(6);
        } else {
            Reduce(4);
        }
        return Made(new (std::nothrow) CIfNode(condition, thenBranch, elseBranch));
    }

    CExprNode* FunctionCall() {
        auto* name = static_cast<CFunctionNameNode*>(value_.node);
        if (!name || !Shift()) return nullptr;
        Consume();
        if (!Expect('(')) return nullptr;
        // The mark: an empty slot before the call's arguments.
        if (!Shift() || !PushArgument(nullptr)) return nullptr;
        if (Peek() == ')') {
            if (!Shift()) return nullptr;
            Consume();
            Reduce(4);
            // Set only for calls with empty parentheses.
            context_.flags |= FF_SPECIALFUNC;
            return Made(MakeFunctionCall(name));
        }
        for (bool first = true;; first = false) {
            if (!first) {
                if (!Shift()) return nullptr;
                Consume();
            }
            CExprNode* argument = Expression(0);
            if (!argument) return nullptr;
            // The first argument alone stands for the list; each later one folds list, comma and
            // argument back into a single state. The call therefore ends with name, '(', mark,
            // list and ')', the 5 that are reduced below.
            if (!first) Reduce(3);
            if (!PushArgument(argument)) return nullptr;
            if (Peek() != ',') break;
        }
        if (!Expect(')')) return nullptr;
        Reduce(5);
        return Made(MakeFunctionCall(name));
    }

    // Level and running flag of an aggregate without a group number, and the context's flags.
    void AggregateLevel(int token, int32_t& level, bool& running) {
        // Only the low seven bits of the band kind count here, so a kind of 0x80 is treated as no
        // band.
        const bool banded = (context_.bandKind & 0x7F) != 0;
        switch (token) {
        case TOK_REPORTSUM:
        case TOK_REPORTMIN:
        case TOK_REPORTMAX:
        case TOK_REPORTAVG:
        case TOK_REPORTCOUNT:
            level = 0;
            running = false;
            context_.flags |= FF_AGGREGATE | FF_REPORTAGG;
            break;
        case TOK_REPORTCUMSUM:
        case TOK_REPORTCUMMIN:
        case TOK_REPORTCUMMAX:
        case TOK_REPORTCUMAVG:
            level = 0;
            running = true;
            context_.flags |= FF_AGGREGATE | FF_REPORTAGG;
            break;
        case TOK_GROUPSUM:
        case TOK_GROUPMIN:
        case TOK_GROUPMAX:
        case TOK_GROUPAVG:
        case TOK_GROUPCOUNT:
            // In the detail band a group aggregate takes the site's group count as its level and
            // does not run; elsewhere it takes the level of its own band and runs if there is a
            // band.
            level =
                context_.bandKind == BAND_DETAIL ? context_.site->GroupCount() : context_.bandLevel;
            running = banded && context_.bandKind != BAND_DETAIL;
            context_.flags |= FF_AGGREGATE | FF_GROUPAGG;
            break;
        default:
            // The plain forms always use the level of the current band, even in the detail band,
            // which is where they differ from the group forms.
            level = context_.bandLevel;
            running = banded;
            context_.flags |= FF_AGGREGATE;
            break;
        }
    }

    CExprNode* MakeAggregate(int token, CExprNode* argument, int32_t level, bool running,
                             FORMULA_RANGE range) {
        CAccumulatorList* list = context_.site->GetAccumulatorList();
        switch (token) {
        case TOK_REPORTSUM:
        case TOK_REPORTCUMSUM:
        case TOK_GROUPSUM:
        case TOK_SUM:
            return Made(new (std::nothrow) CSumNode(argument, level, running, list, range));
        case TOK_REPORTMIN:
        case TOK_REPORTCUMMIN:
        case TOK_GROUPMIN:
        case TOK_MIN:
            return Made(new (std::nothrow) CMinNode(argument, level, running, list, range));
        case TOK_REPORTMAX:
        case TOK_REPORTCUMMAX:
        case TOK_GROUPMAX:
        case TOK_MAX:
            return Made(new (std::nothrow) CMaxNode(argument, level, running, list, range));
        case TOK_REPORTAVG:
        case TOK_REPORTCUMAVG:
        case TOK_GROUPAVG:
        case TOK_AVG:
            return Made(new (std::nothrow) CAvgNode(argument, level, running, list, range));
        default:
            // Counts take no argument. Any token missing from the cases above also ends up here,
            // so a new aggregate token needs its own case.
            return Made(new (std::nothrow) CCountNode(level, running, list, range));
        }
    }

    static bool HasGroupNumber(int token) {
        // Relies on the group tokens being numbered in one unbroken run from TOK_GROUPSUM to
        // TOK_GROUPCOUNT.
        return token >= TOK_GROUPSUM && token <= TOK_GROUPCOUNT;
    }

    // A group number accepted by the band check is released at once; -1 when refused.
    int32_t GroupLevel(CExprNode* number) {
        int32_t level = CheckGroupBand(number, context_.BandWord());
        // Once checked, the number is not part of the tree, so nobody else would free it after a
        // successful compile. A refused number is left alone, since the failed compile frees it
        // from the pending list.
        if (level >= 0) delete number;
        return level;
    }

    CExprNode* Aggregate(int token) {
        uint32_t start = value_.offset;
        if (!Shift()) return nullptr;
        Consume();
        if (!Expect('(')) return nullptr;
        CExprNode* argument = nullptr;
        // A leading number is ambiguous until the token after it is seen. In TOK_GROUPSUM with (2,
        // x) the comma makes 2 a group number; with (2 * x) it is the first operand.
        if (HasGroupNumber(token) && Peek() == TOK_NUMBER) {
            CExprNode* number = value_.node;
            if (!number || !Shift()) return nullptr;
            Consume();
            if (Peek() == ',') {
                if (!Shift()) return nullptr;
                Consume();
                argument = Expression(0);
                uint32_t close;
                if (!argument || !Expect(')', &close)) return nullptr;
                Reduce(6);
                int32_t level = GroupLevel(number);
                if (level < 0) return nullptr;
                context_.flags |= FF_AGGREGATE | FF_GROUPAGG;
                return MakeAggregate(token, argument, level, false, Range(start, close));
            }
            // The number is already shifted and consumed, so parsing resumes with it as the left
            // operand instead of starting a new Expression.
            argument = Continue(number, 0);
        } else {
            argument = Expression(0);
        }
        uint32_t close;
        if (!argument || !Expect(')', &close)) return nullptr;
        Reduce(4);
        int32_t level;
        bool running;
        AggregateLevel(token, level, running);
        return MakeAggregate(token, argument, level, running, Range(start, close));
    }

    CExprNode* Count(int token) {
        uint32_t start = value_.offset;
        if (!Shift()) return nullptr;
        Consume();
        if (!Expect('(')) return nullptr;
        uint32_t close;
        // No lookahead is needed here: a count has no argument, so a number can only be the group
        // number.
        if (token == TOK_GROUPCOUNT && Peek() == TOK_NUMBER) {
            CExprNode* number = value_.node;
            if (!number || !Shift()) return nullptr;
            Consume();
            if (!Expect(')', &close)) return nullptr;
            Reduce(4);
            int32_t level = GroupLevel(number);
            if (level < 0) return nullptr;
            context_.flags |= FF_AGGREGATE | FF_GROUPAGG;
            return MakeAggregate(token, nullptr, level, false, Range(start, close));
        }
        if (!Expect(')', &close)) return nullptr;
        Reduce(3);
        int32_t level;
        bool running;
        AggregateLevel(token, level, running);
        return MakeAggregate(token, nullptr, level, running, Range(start, close));
    }

    static FORMULA_RANGE Range(uint32_t start, uint32_t end) {
        // Offsets are narrowed to 16 bits and are exact only up to 65535, which any change to the
        // text length limit has to respect.
        return FORMULA_RANGE{uint16_t(start), uint16_t(end)};
    }

    CFormulaContext& context_;
    int depth_ = 1; // the start state
    int token_ = TOK_END;
    FORMULA_TOKEN_VALUE value_;
    bool haveToken_ = false;
};

} // namespace

CFormulaContext* FormulaCurrentContext() {
    return g_context;
}

bool FormulaDeletesChildren() {
    return g_deleteChildren;
}

void FormulaRegisterNode(CExprNode* node) {
    // Nodes made outside a compile are ignored, so their owner alone is responsible for them.
    if (g_compiling && g_pending) g_pending->push_back(node);
}

void FormulaUnregisterNode(CExprNode* node) {
    if (!g_compiling || !g_pending) return;
    // Searches from the end, where recently made nodes sit. A node deleted during a compile has to
    // leave the list, or a later failure would delete it again.
    for (size_t i = g_pending->size(); i-- > 0;) {
        if ((*g_pending)[i] == node) {
            g_pending->erase(g_pending->begin() + ptrdiff_t(i));
            return;
        }
    }
}

void CompileFormula(const char* text, CFormulaContext& context) {
    // Only the root is reset. Flags and an error already in the context are kept, and the checks
    // below do not replace an earlier error.
    context.root = nullptr;
    if (g_compiling) {
        // A compile started from inside another one (by a site's callback) is refused.
        if (!context.error) context.error = "Input is not a legal expression.";
        return;
    }
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (length > FORMULA_MAX_TEXT) {
        if (!context.error) context.error = "Formula is too long.";
        return;
    }
    std::vector<CExprNode*> pending;
    // All three are set before scanning starts, because FormulaRegisterNode drops any node that
    // arrives while g_compiling is false.
    g_context = &context;
    g_pending = &pending;
    g_compiling = true;
    FormulaScanInit(text, uint32_t(length));
    try {
        Parser(context).Run();
    } catch (const std::bad_alloc&) {
        // Memory ran out in the bookkeeping: the compile fails like any other, and frees what it
        // made.
        context.root = nullptr;
        FormulaError("Out of memory.");
    }
    // A parse that stopped inside a call leaves its mark and arguments behind.
    g_argumentDepth = 0;
    // From here on nodes are no longer registered, and deleting them touches no list.
    g_compiling = false;
    g_pending = nullptr;
    if (!context.root) {
        // The list holds parents and children alike, so each must be deleted by this loop alone; a
        // parent that also deleted its children would free them twice.
        g_deleteChildren = false;
        for (CExprNode* node : pending)
            delete node;
        g_deleteChildren = true;
    } else {
        CDatum type;
        // Runs before g_context is cleared, so code reached from the type check can still ask for
        // the current context. The Boolean flag is added only when the answer is a data type and
        // that type is Boolean.
        context.root->TypeCheck(type, context.site);
        if (type.GetType() == DATUM_DATATYPE && DatumAsDataType(type) == DATUM_BOOLEAN)
            context.flags |= FF_BOOLEAN;
    }
    g_context = nullptr;
}
