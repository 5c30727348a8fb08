// The file mode's form text turned into the environment's: see environment_form.h.
#include "vbadapter/tests/environment_form.h"

namespace vbadapter_test {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Moves each combo box's "Style" line up to the head of its block. The generator adds the style at
// the back of the control's property list, which client mode walks from the back and file mode
// writes in the order the properties were first added.
void StyleFirstInComboBoxes(std::string& text) {
    for (size_t at = text.find("Begin ComboBox "); at != std::string::npos;
         at = text.find("Begin ComboBox ", at + 1)) {
        const size_t lineStart = text.rfind('\n', at) + 1; // npos + 1 is 0 on the first line
        const std::string tabs(at - lineStart + 1, '\t');
        const size_t body = text.find("\r\n", at) + 2;
        const size_t end = text.find("\r\n" + tabs.substr(1) + "End\r\n", body);
        const size_t style = text.find("\r\n" + tabs + "Style ", body - 2);
        if (style == std::string::npos || style >= end) continue;
        const size_t styleEnd = text.find("\r\n", style + 2);
        const std::string line = text.substr(style + 2, styleEnd - style);
        text.erase(style + 2, styleEnd - style);
        text.insert(body, line);
    }
}

} // namespace

std::string AsBuiltInTheEnvironment(std::string fileText) {
    fileText.erase(0, fileText.find("\r\n") + 2); // "VERSION 2.00"
    const size_t caption = fileText.find("\tCaption = ");
    fileText.erase(caption, fileText.find("\r\n", caption) + 2 - caption);
    ReplaceAll(fileText, "Begin SSPanel ", "Begin Threed.SSPanel ");
    for (const char* name : {"Name", "Size", "Bold", "Italic"})
        ReplaceAll(fileText, std::string("\tFont") + name + " ", std::string("\tFont.") + name);
    StyleFirstInComboBoxes(fileText);
    return fileText;
}

} // namespace vbadapter_test
