// The band lines.
#include "pbwizard/band_writer.h"

// Appends one line per band to the caller's DataWindow text, with the height last set through
// SetHeight.
void CDetailBandWriter::Write(CString& source) {
    CString line;
    line.Format("detail (height= %d)\n", static_cast<int>(m_nHeight));
    source += line;
}

void CHeaderBandWriter::Write(CString& source) {
    CString line;
    line.Format("header (height= %d)\n", static_cast<int>(m_nHeight));
    source += line;
}
