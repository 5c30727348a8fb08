// The three presentation styles of a DataWindow: freeform (each column below the last, its label
// to the left), tabular (the columns side by side under their headings in a header band) and grid
// (tabular with grid processing). Each reads its own defaults from "PB.INI".
#pragma once

#include "pbwizard/dw_writer.h"

class CHeaderBandWriter;

// The style numbers of the wizard's pages.
#define DW_STYLE_FREEFORM 0
#define DW_STYLE_GRID 1
#define DW_STYLE_TABULAR 2

class SUITE_EXPORT CFreeformWriter : public CDataWindowWriter {
  public:
    using CDataWindowWriter::CDataWindowWriter;
    void WriteHeader() override;
    void BuildColumns() override;
    void LayoutColumns() override;
    void LoadSettings() override;
};

class SUITE_EXPORT CTabularWriter : public CDataWindowWriter {
  public:
    CTabularWriter(CString library, CString entryName, CString comment, CForm* form,
                   CEntity* entity, int updatable, WORD release);
    ~CTabularWriter() override;
    void WriteHeader() override;
    void BuildColumns() override;
    void LayoutColumns() override;
    void WriteBands() override;
    void LoadSettings() override;

  protected:
    // The ending of the datawindow line: its processing value.
    virtual const char* Processing() const { return " processing=0)\n"; }
    CHeaderBandWriter* m_pHeaderBand;
};

class SUITE_EXPORT CGridWriter : public CTabularWriter {
  public:
    using CTabularWriter::CTabularWriter;
    void LoadSettings() override;

  protected:
    const char* Processing() const override { return " processing=1)\n"; }
};

// The writer of the style number, null for another number.
SUITE_EXPORT CDataWindowWriter* CreateStyleWriter(int style, CString library, CString entryName,
                                                  CString comment, CForm* form, CEntity* entity,
                                                  int updatable, WORD release);
