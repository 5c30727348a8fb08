// The test-side reader of form text.
#include "formbuilder/tests/form_text_reader.h"

#include <cstddef>

namespace formbuilder_test {

namespace {

// Stores the message with a line number counted from 1 and returns false, so a check can report
// and give up in one return statement; error must not be null.
bool Fail(std::string* error, size_t line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

size_t Tabs(const std::string& line) {
    size_t n = 0;
    while (n < line.size() && line[n] == '\t')
        ++n;
    return n;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A value that begins a string literal must end it, with every inner quote doubled.
bool BalancedLiteral(const std::string& value) {
    // An unquoted value may hold no quote at all.
    if (value.empty() || value[0] != '"') return value.find('"') == std::string::npos;
    size_t i = 1;
    while (i < value.size()) {
        if (value[i] == '"') {
            // A doubled quote is skipped as a pair; a single one must be the last character. In
            // "a""b" the pair at 2 and 3 moves i to 4, and the quote at 5 ends the six characters.
            if (i + 1 < value.size() && value[i + 1] == '"') {
                i += 2;
                continue;
            }
            return i + 1 == value.size();
        }
        ++i;
    }
    return false;
}

bool PropertyLine(const std::string& body) {
    const size_t equals = body.find("=    ");
    if (equals == std::string::npos || equals == 0) return false;
    const std::string name = body.substr(0, equals);
    size_t end = name.find_last_not_of(' ');
    if (end == std::string::npos) return false;
    // Padding blanks lie after end, so only a leading or inner blank trips this; with no blank,
    // find gives npos, which is never below end.
    if (name.find(' ') < end) return false;                    // one word
    // A six-letter name needs 14 blanks before the equals sign.
    if (end + 1 < 20 && name.size() != 20) return false;       // padded to 20
    if (end + 1 >= 20 && name.size() != end + 1) return false; // longer names unpadded
    return BalancedLiteral(body.substr(equals + 5));
}

} // namespace

// Splits the text into lines, then walks the nested form blocks and the Subs after them, stopping
// at the first error. The summary is added to as reading goes, so pass a fresh one and ignore it
// after false.
bool ReadFormText(const std::string& text, FormTextSummary* summary, std::string* error) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos) return Fail(error, lines.size() + 1, "no line end at the end");
        // Testing for an empty span first keeps lf - 1 from reaching before the text or into the
        // previous line.
        if (lf == start || text[lf - 1] != '\r')
            return Fail(error, lines.size() + 1, "a line feed without carriage return");
        const std::string line = text.substr(start, lf - 1 - start);
        if (line.find('\r') != std::string::npos)
            return Fail(error, lines.size() + 1, "a carriage return inside the line");
        lines.push_back(line);
        start = lf + 1;
    }
    if (lines.size() < 3 || lines[0] != "VERSION 2.00") return Fail(error, 1, "no VERSION 2.00");
    if (!StartsWith(lines[1], "Begin Form ")) return Fail(error, 2, "no Begin Form");
    summary->formName = lines[1].substr(11);

    // Also the number of tabs a property or nested Begin must have; an End has one less. A control
    // directly in the form raises depth to 2 and counts as block level 1.
    size_t depth = 1; // inside Begin Form
    size_t i = 2;
    for (; i < lines.size() && depth > 0; ++i) {
        const std::string& line = lines[i];
        const size_t tabs = Tabs(line);
        const std::string body = line.substr(tabs);
        if (body == "End") {
            if (tabs != depth - 1) return Fail(error, i + 1, "End at the wrong depth");
            --depth;
        } else if (StartsWith(body, "Begin ")) {
            if (tabs != depth) return Fail(error, i + 1, "Begin at the wrong depth");
            const std::string named = body.substr(6);
            if (named.find(' ') == std::string::npos)
                return Fail(error, i + 1, "Begin without name");
            summary->controls.push_back(named);
            ++depth;
            if (static_cast<int>(depth) - 1 > summary->deepestBlock)
                summary->deepestBlock = static_cast<int>(depth) - 1;
        } else if (i == 2 && StartsWith(line, "\tCaption = ")) {
            if (!BalancedLiteral(line.substr(11))) return Fail(error, i + 1, "unbalanced caption");
        } else {
            if (tabs != depth) return Fail(error, i + 1, "property at the wrong depth");
            if (!PropertyLine(body)) return Fail(error, i + 1, "not a property line: " + body);
        }
    }
    if (depth != 0) return Fail(error, lines.size(), "the form's blocks do not close");

    bool inSub = false;
    // Goes on after the form's closing End. Lines that neither open nor close a Sub pass
    // unchecked, inside or between Subs.
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (StartsWith(line, "Sub ")) {
            if (inSub) return Fail(error, i + 1, "Sub inside a Sub");
            const size_t open = line.find('(');
            if (open == std::string::npos || line.back() != ')')
                return Fail(error, i + 1, "Sub without parameter list");
            summary->subs.push_back(line.substr(4, open - 4));
            inSub = true;
        } else if (line == "End Sub") {
            if (!inSub) return Fail(error, i + 1, "End Sub without Sub");
            inSub = false;
        }
    }
    if (inSub) return Fail(error, lines.size(), "a Sub does not end");
    return true;
}

} // namespace formbuilder_test
