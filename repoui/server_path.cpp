// Identifiers and server paths.
#include "repoui/server_path.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The decimal number at the start of the text, as atol reads it; 0 when there is none.
unsigned long NumberAt(const std::string& text) {
    return static_cast<unsigned long>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

int IsValidIdentifier(const char* text) {
    if (!text) return 0;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (!IsAsciiLetter(first) && !IsAsciiDigit(first)) return 0;
    for (const char* at = text + 1; *at; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '$' && c != '_') return 0;
    }
    return 1;
}

int IsServerPath(const char* text) {
    return text && std::strstr(text, "..") ? 1 : 0;
}

int ParseServerPath(const char* text, CString& display, CString& repository, CString& library,
                    CString& diagram, CString& subjectArea, unsigned long& libraryId,
                    unsigned long& diagramId, unsigned long*& subjectAreaIds,
                    int& subjectAreaCount) {
    // A text that is no server path leaves every output as it was.
    if (!IsServerPath(text)) return 0;
    // A path sets them all, so that a subject area or an id list of an earlier path never
    // stays behind.
    display.Empty();
    repository.Empty();
    library.Empty();
    diagram.Empty();
    subjectArea.Empty();
    libraryId = 0;
    diagramId = 0;
    subjectAreaIds = nullptr;
    subjectAreaCount = 0;

    // A directory part ends at the last backslash before the fields; a backslash in the fields
    // (a repository name may hold one) is kept, and '/' is part of the names.
    std::string p = text;
    const size_t separator = p.rfind('\\', p.find('^'));
    if (separator != std::string::npos) p = p.substr(separator + 1);

    const size_t c = p.find('^');
    const std::string shown = c != std::string::npos && c >= 1 ? p.substr(0, c) : p;
    display = shown.c_str();
    const size_t dots = shown.find("..");
    std::string libraryPart = shown.substr(0, dots);
    std::string diagramPart = dots == std::string::npos ? "" : shown.substr(dots + 2);
    const size_t d = diagramPart.find("..");
    if (d != std::string::npos && d >= 1) {
        subjectArea = diagramPart.substr(d + 2).c_str();
        diagramPart.resize(d);
    }
    library = libraryPart.c_str();
    diagram = diagramPart.c_str();
    if (c == std::string::npos || c < 1) return 1;

    const std::string rest = p.substr(c + 1);
    const size_t afterRepository = rest.find('^');
    repository = rest.substr(0, afterRepository).c_str();
    if (afterRepository == std::string::npos) return 1;
    const std::string fromLibrary = rest.substr(afterRepository + 1);
    libraryId = NumberAt(fromLibrary);
    const size_t afterLibrary = fromLibrary.find('^');
    if (afterLibrary == std::string::npos) return 1;
    std::string fromDiagram = fromLibrary.substr(afterLibrary + 1);
    diagramId = NumberAt(fromDiagram);
    if (!fromDiagram.empty() && fromDiagram.back() == '^') fromDiagram.pop_back();
    std::vector<unsigned long> ids;
    for (size_t at = fromDiagram.find('^'); at != std::string::npos;
         at = fromDiagram.find('^', at + 1))
        ids.push_back(NumberAt(fromDiagram.substr(at + 1)));
    if (!ids.empty()) {
        subjectAreaIds = new unsigned long[ids.size()];
        for (size_t i = 0; i < ids.size(); ++i)
            subjectAreaIds[i] = ids[i];
        subjectAreaCount = static_cast<int>(ids.size());
    }
    return 1;
}
