// The Morbit engine's published face: the class, its four automation interfaces and the
// positions of the operations a client calls on them. Each interface is dual (slots 0-2
// IUnknown, 3-6 IDispatch); the slots a client of this engine does not use are declared by
// number and answer E_NOTIMPL, so that every used operation sits at its fixed position.
//
// Order: a client creates the engine in-process, asks it for a model (slot 15), and from the
// model makes tables, from a table columns and relationships. Every object handed out carries a
// reference that the receiver releases.
#pragma once

#include "platform/ole/oaidl.h"
#include "platform/ole/objbase.h"

extern "C" {
// The engine class {DE665C21-F158-11CF-9544-00A0244D41B4} and the interface it is created with
// {618055C4-468C-11CF-8A59-00C04FDE76F8}.
SUITE_EXPORT extern const CLSID CLSID_MorbitEngine;
SUITE_EXPORT extern const IID IID_IMorbitEngine;
}

#define MORBIT_UNUSED_SLOT(n)                                                                      \
    virtual HRESULT STDMETHODCALLTYPE UnusedSlot##n() {                                            \
        return E_NOTIMPL;                                                                          \
    }

struct IMorbitRelation : public IDispatch {
    MORBIT_UNUSED_SLOT(7)
    MORBIT_UNUSED_SLOT(8)
    MORBIT_UNUSED_SLOT(9)
    MORBIT_UNUSED_SLOT(10)
    MORBIT_UNUSED_SLOT(11)
    MORBIT_UNUSED_SLOT(12)
    MORBIT_UNUSED_SLOT(13)
    MORBIT_UNUSED_SLOT(14)
    STDMETHOD(PutKind)(SHORT kind) = 0; // 15

  protected:
    ~IMorbitRelation() = default;
};

struct IMorbitColumn : public IDispatch {
    MORBIT_UNUSED_SLOT(7)
    MORBIT_UNUSED_SLOT(8)
    MORBIT_UNUSED_SLOT(9)
    MORBIT_UNUSED_SLOT(10)
    MORBIT_UNUSED_SLOT(11)
    MORBIT_UNUSED_SLOT(12)
    MORBIT_UNUSED_SLOT(13)
    STDMETHOD(PutDatatype)(BSTR datatype) = 0; // 14
    MORBIT_UNUSED_SLOT(15)
    MORBIT_UNUSED_SLOT(16)
    MORBIT_UNUSED_SLOT(17)
    STDMETHOD(PutDefinition)(BSTR definition) = 0; // 18
    MORBIT_UNUSED_SLOT(19)
    MORBIT_UNUSED_SLOT(20)
    MORBIT_UNUSED_SLOT(21)
    STDMETHOD(PutLabel)(BSTR label) = 0; // 22
    MORBIT_UNUSED_SLOT(23)
    MORBIT_UNUSED_SLOT(24)
    MORBIT_UNUSED_SLOT(25)
    STDMETHOD(PutNulls)(LONG nulls) = 0; // 26: 0 or -1
    MORBIT_UNUSED_SLOT(27)
    MORBIT_UNUSED_SLOT(28)
    STDMETHOD(PutKey)(LONG key) = 0; // 29: -1 marks a key column
    MORBIT_UNUSED_SLOT(30)
    MORBIT_UNUSED_SLOT(31)
    MORBIT_UNUSED_SLOT(32)
    STDMETHOD(PutReadOnly)(LONG readOnly) = 0; // 33: -1 or 0
    MORBIT_UNUSED_SLOT(34)
    STDMETHOD(PutScale)(LONG scale) = 0; // 35
    MORBIT_UNUSED_SLOT(36)
    STDMETHOD(PutPrecision)(LONG precision) = 0; // 37

  protected:
    ~IMorbitColumn() = default;
};

struct IMorbitTable : public IDispatch {
    MORBIT_UNUSED_SLOT(7)
    MORBIT_UNUSED_SLOT(8)
    MORBIT_UNUSED_SLOT(9)
    MORBIT_UNUSED_SLOT(10)
    MORBIT_UNUSED_SLOT(11)
    MORBIT_UNUSED_SLOT(12)
    MORBIT_UNUSED_SLOT(13)
    MORBIT_UNUSED_SLOT(14)
    MORBIT_UNUSED_SLOT(15)
    MORBIT_UNUSED_SLOT(16)
    MORBIT_UNUSED_SLOT(17)
    MORBIT_UNUSED_SLOT(18)
    MORBIT_UNUSED_SLOT(19)
    MORBIT_UNUSED_SLOT(20)
    MORBIT_UNUSED_SLOT(21)
    MORBIT_UNUSED_SLOT(22)
    MORBIT_UNUSED_SLOT(23)
    MORBIT_UNUSED_SLOT(24)
    MORBIT_UNUSED_SLOT(25)
    MORBIT_UNUSED_SLOT(26)
    MORBIT_UNUSED_SLOT(27)
    MORBIT_UNUSED_SLOT(28)
    MORBIT_UNUSED_SLOT(29)
    MORBIT_UNUSED_SLOT(30)
    MORBIT_UNUSED_SLOT(31)
    MORBIT_UNUSED_SLOT(32)
    MORBIT_UNUSED_SLOT(33)
    MORBIT_UNUSED_SLOT(34)
    MORBIT_UNUSED_SLOT(35)
    MORBIT_UNUSED_SLOT(36)
    MORBIT_UNUSED_SLOT(37)
    MORBIT_UNUSED_SLOT(38)
    MORBIT_UNUSED_SLOT(39)
    MORBIT_UNUSED_SLOT(40)
    MORBIT_UNUSED_SLOT(41)
    MORBIT_UNUSED_SLOT(42)
    MORBIT_UNUSED_SLOT(43)
    MORBIT_UNUSED_SLOT(44)
    MORBIT_UNUSED_SLOT(45)
    STDMETHOD(NewColumn)(BSTR name, IMorbitColumn** column) = 0; // 46
    // 47: the parent and child columns are VT_ARRAY | VT_VARIANT of VT_DISPATCH columns (an empty
    // element names no column); the name is a VT_BSTR or omitted.
    STDMETHOD(NewRelation)
    (IMorbitTable* child, VARIANT parentColumns, VARIANT childColumns, VARIANT name,
     IMorbitRelation** relation) = 0;

  protected:
    ~IMorbitTable() = default;
};

struct IMorbitModel : public IDispatch {
    MORBIT_UNUSED_SLOT(7)
    MORBIT_UNUSED_SLOT(8)
    STDMETHOD(PutDatabaseType)(BSTR type) = 0; // 9
    MORBIT_UNUSED_SLOT(10)
    MORBIT_UNUSED_SLOT(11)
    MORBIT_UNUSED_SLOT(12)
    MORBIT_UNUSED_SLOT(13)
    MORBIT_UNUSED_SLOT(14)
    MORBIT_UNUSED_SLOT(15)
    MORBIT_UNUSED_SLOT(16)
    MORBIT_UNUSED_SLOT(17)
    MORBIT_UNUSED_SLOT(18)
    STDMETHOD(PutDatabaseName)(BSTR name) = 0; // 19
    MORBIT_UNUSED_SLOT(20)
    MORBIT_UNUSED_SLOT(21)
    MORBIT_UNUSED_SLOT(22)
    MORBIT_UNUSED_SLOT(23)
    MORBIT_UNUSED_SLOT(24)
    MORBIT_UNUSED_SLOT(25)
    MORBIT_UNUSED_SLOT(26)
    MORBIT_UNUSED_SLOT(27)
    MORBIT_UNUSED_SLOT(28)
    MORBIT_UNUSED_SLOT(29)
    MORBIT_UNUSED_SLOT(30)
    MORBIT_UNUSED_SLOT(31)
    MORBIT_UNUSED_SLOT(32)
    MORBIT_UNUSED_SLOT(33)
    MORBIT_UNUSED_SLOT(34)
    MORBIT_UNUSED_SLOT(35)
    MORBIT_UNUSED_SLOT(36)
    MORBIT_UNUSED_SLOT(37)
    MORBIT_UNUSED_SLOT(38)
    MORBIT_UNUSED_SLOT(39)
    MORBIT_UNUSED_SLOT(40)
    MORBIT_UNUSED_SLOT(41)
    MORBIT_UNUSED_SLOT(42)
    MORBIT_UNUSED_SLOT(43)
    MORBIT_UNUSED_SLOT(44)
    MORBIT_UNUSED_SLOT(45)
    MORBIT_UNUSED_SLOT(46)
    MORBIT_UNUSED_SLOT(47)
    MORBIT_UNUSED_SLOT(48)
    MORBIT_UNUSED_SLOT(49)
    MORBIT_UNUSED_SLOT(50)
    MORBIT_UNUSED_SLOT(51)
    STDMETHOD(PutCallerText)(VARIANT text) = 0; // 52: a VT_BSTR
    // 53: the 8-bit text and the optional VARIANT are accepted and not used.
    STDMETHOD(NewTable)(BSTR name, const char* owner, VARIANT options, IMorbitTable** table) = 0;
    MORBIT_UNUSED_SLOT(54)
    MORBIT_UNUSED_SLOT(55)
    MORBIT_UNUSED_SLOT(56)
    MORBIT_UNUSED_SLOT(57)
    STDMETHOD(PutName)(BSTR name) = 0; // 58

  protected:
    ~IMorbitModel() = default;
};

struct IMorbitEngine : public IDispatch {
    MORBIT_UNUSED_SLOT(7)
    MORBIT_UNUSED_SLOT(8)
    MORBIT_UNUSED_SLOT(9)
    MORBIT_UNUSED_SLOT(10)
    MORBIT_UNUSED_SLOT(11)
    MORBIT_UNUSED_SLOT(12)
    MORBIT_UNUSED_SLOT(13)
    MORBIT_UNUSED_SLOT(14)
    STDMETHOD(NewModel)(VARIANT options, IMorbitModel** model) = 0; // 15

  protected:
    ~IMorbitEngine() = default;
};
