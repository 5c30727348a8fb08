// A reader of Visual Basic form text for the tests, so that a golden file is checked for being
// form text and not only compared with itself: every line ends with CRLF; the description part
// opens with "VERSION 2.00" and "Begin Form <name>", its Begin/End blocks nest and close, each
// property line is "<name padded to 20>=    <value>" one tab deeper than its block, and a value
// that opens a string literal closes it (an embedded quote doubled); the code part pairs each
// "Sub <name>(<parameters>)" with an "End Sub" and opens no Sub inside another.
#pragma once

#include <string>
#include <vector>

namespace formbuilder_test {

struct FormTextSummary {
    std::string formName;
    std::vector<std::string> controls; // "<class> <name>" in the order their blocks begin
    std::vector<std::string> subs;     // the Sub names in order
    int deepestBlock = 0;              // 1 for controls on the form
};

// Reads the text; on a fault returns false with the line number and what is wrong in *error.
bool ReadFormText(const std::string& text, FormTextSummary* summary, std::string* error);

} // namespace formbuilder_test
