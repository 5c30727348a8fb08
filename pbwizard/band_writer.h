// The band lines of a DataWindow: the detail band and, for the tabular styles, the header band,
// each with its height.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CBandWriter {
  public:
    CBandWriter() = default;
    virtual ~CBandWriter() = default;
    CBandWriter(const CBandWriter&) = delete;
    CBandWriter& operator=(const CBandWriter&) = delete;

    virtual void Write(CString& source) = 0;
    virtual void SetHeight(short height) { m_nHeight = height; }
    short GetHeight() const { return m_nHeight; }

  protected:
    short m_nHeight = 0;
};

class SUITE_EXPORT CDetailBandWriter : public CBandWriter {
  public:
    void Write(CString& source) override;
};

class SUITE_EXPORT CHeaderBandWriter : public CBandWriter {
  public:
    void Write(CString& source) override;
};
