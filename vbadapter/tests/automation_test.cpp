// The automation helpers: text conversions, the names of results and types, display texts and
// their parsing, calls by name with their messages, and the thread's error information.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/vbide/vbide.h"
#include "platform/desk/desk.h"
#include "platform/ole/errorinfo.h"
#include "vbadapter/automation.h"
#include "vbide_objects.h"

namespace {

TEST(Automation, TextsConvertThroughTheAnsiCodePage) {
    BSTR abc = AnsiToBstr("abc");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(SysStringLen(abc), 3u);
    EXPECT_EQ(std::u16string(abc), u"abc");
    SysFreeString(abc);
    BSTR umlaut = AnsiToBstr("\xC4nderung");
    EXPECT_EQ(std::u16string(umlaut), u"\u00C4nderung");
    char* back = BstrToAnsi(umlaut);
    EXPECT_STREQ(back, "\xC4nderung");
    delete[] back;
    SysFreeString(umlaut);
    EXPECT_EQ(AnsiToBstr(nullptr), nullptr);
    EXPECT_EQ(BstrToAnsi(nullptr), nullptr);
    BSTR empty = AnsiToBstr("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    BSTR out = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(AnsiToBstrStatus(nullptr, &out), 2);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(AnsiToBstrStatus("x", &out), 0);
    EXPECT_EQ(std::u16string(out), u"x");
    SysFreeString(out);
}

TEST(Automation, NamesOfResultsAndTypes) {
    const struct {
        ULONG code;
        const char* name;
    } results[] = {
        {0, "S_OK"},
        {0x8007000E, "E_OUTOFMEMORY"},
        {0x80020001, "DISP_E_UNKNOWNINTERFACE"},
        {0x80020003, "DISP_E_MEMBERNOTFOUND"},
        {0x80020004, "DISP_E_PARAMNOTFOUND"},
        {0x80020005, "DISP_E_TYPEMISMATCH"},
        {0x80020006, "DISP_E_UNKNOWNNAME"},
        {0x80020007, "DISP_E_NONAMEDARGS"},
        {0x80020008, "DISP_E_BADVARTYPE"},
        {0x80020009, "DISP_E_EXCEPTION"},
        {0x8002000A, "DISP_E_OVERFLOW"},
        {0x8002000C, "DISP_E_UNKNOWNLCID"},
        {0x8002000E, "DISP_E_BADPARAMCOUNT"},
        {0x8002000F, "DISP_E_PARAMNOTOPTIONAL"},
        {0x80020002, "other"},
        {0x8002000B, "other"},
        {0x8002000D, "other"},
        {0x80004005, "other"},
    };
    for (const auto& r : results) {
        CString name = "unset";
        HResultName(static_cast<HRESULT>(r.code), name);
        EXPECT_STREQ(name, r.name) << std::hex << r.code;
    }
    const struct {
        unsigned short type;
        const char* name;
    } types[] = {{0, "Void"},
                 {2, "Integer"},
                 {8, "String"},
                 {11, "Boolean"},
                 {15, ""},
                 {17, "char"},
                 {31, "BSTR"},
                 {32, ""},
                 {63, ""},
                 {64, "FILETIME"},
                 {71, "CF"},
                 {72, "CLSID"},
                 {73, "Unknown variant type"},
                 {0xFFFF, "Unknown variant type"}};
    for (const auto& t : types)
        EXPECT_STREQ(VarTypeName(t.type), t.name) << t.type;
}

TEST(Automation, DisplayTextsAndTheirParsing) {
    VARIANT v{};
    v.vt = VT_R4;
    v.fltVal = 2.6f;
    EXPECT_STREQ(VariantToDisplayText(&v), "3");
    v.vt = VT_I2;
    v.iVal = -7;
    EXPECT_STREQ(VariantToDisplayText(&v), "-7");
    v.vt = VT_I4;
    v.lVal = 123456;
    EXPECT_STREQ(VariantToDisplayText(&v), "123456");
    v.vt = VT_EMPTY;
    EXPECT_STREQ(VariantToDisplayText(&v), "VT_EMPTY");
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    EXPECT_STREQ(VariantToDisplayText(&v), "TRUE");
    v.boolVal = 0;
    EXPECT_STREQ(VariantToDisplayText(&v), "FALSE");
    v.vt = VT_DISPATCH;
    EXPECT_STREQ(VariantToDisplayText(&v), "Property Set");
    v.vt = VT_BSTR;
    v.byref = nullptr;
    EXPECT_STREQ(VariantToDisplayText(&v), "");
    v.byref = const_cast<char*>("Orders");
    EXPECT_STREQ(VariantToDisplayText(&v), "Orders");
    v.vt = VT_CY;
    EXPECT_STREQ(VariantToDisplayText(&v), "Unknown variant type");

    struct Case {
        const char* text;
        unsigned short type;
        int stored;
        LONG value; // the integer or boolean stored
    };
    const Case cases[] = {
        {"true", VT_BOOL, 1, -1}, {"TRUE", VT_BOOL, 1, -1},     {"1", VT_BOOL, 1, -1},
        {"False", VT_BOOL, 1, 0}, {"0", VT_BOOL, 1, 0},         {"yes", VT_BOOL, 0, 0},
        {"42", VT_I2, 1, 42},     {"-70000", VT_I4, 1, -70000}, {"12", VT_DATE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VARIANT out{};
        EXPECT_EQ(ParseVariantText(c.text, &out, c.type), c.stored);
        EXPECT_EQ(out.vt, c.type);
        if (!c.stored) continue;
        const LONG got = c.type == VT_BOOL ? out.boolVal : c.type == VT_I2 ? out.iVal : out.lVal;
        EXPECT_EQ(got, c.value);
    }
    VARIANT out{};
    EXPECT_EQ(ParseVariantText(nullptr, &out, VT_I2), 0);
    EXPECT_EQ(out.vt, VT_EMPTY);
    EXPECT_EQ(ParseVariantText("2.5", &out, VT_R4), 1);
    EXPECT_FLOAT_EQ(out.fltVal, 2.5f);
    const char source[] = "copied";
    EXPECT_EQ(ParseVariantText(source, &out, VT_BSTR), 1);
    ASSERT_NE(out.byref, source);
    EXPECT_STREQ(static_cast<char*>(out.byref), "copied");
    delete[] static_cast<char*>(out.byref);
}

TEST(Automation, ErrorInformationRaisedAndRead) {
    EXCEPINFO record;
    std::memset(&record, 0xAB, sizeof record);
    EXPECT_EQ(RaiseAutomationError(&record, IID_IDispatch, 5, "Form not found"),
              static_cast<HRESULT>(0x80040205));
    EXPECT_EQ(record.wCode, 5);
    EXPECT_EQ(std::u16string(record.bstrSource), u"vbadapterdll.dll");
    EXPECT_EQ(std::u16string(record.bstrDescription), u"Form not found");
    EXPECT_EQ(record.scode, 0);
    desk::Reset();
    desk::SetQuiet(true);
    char* description = ShowAutomationError(1);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description, "Form not found");
    delete[] description;
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Form not found");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "OLE Automation Error");
    SysFreeString(record.bstrSource);
    SysFreeString(record.bstrDescription);
    // The error information was taken: nothing is left to read.
    EXPECT_EQ(ShowAutomationError(0), nullptr);

    EXCEPINFO bare;
    EXPECT_EQ(RaiseAutomationError(&bare, IID_IDispatch, 0, ""), static_cast<HRESULT>(0x80040200));
    EXPECT_EQ(bare.bstrDescription, nullptr);
    SysFreeString(bare.bstrSource);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IDispatch);
    info->Release();
    desk::Reset();
}

TEST(Automation, MethodsAreCalledByNameAndFailuresTold) {
    desk::Reset();
    desk::SetQuiet(true);
    vbide::Ide ide;
    IVBApplication* app = nullptr;
    ASSERT_EQ(ide.Application()->QueryInterface(IID_IVBApplication, reinterpret_cast<void**>(&app)),
              S_OK);
    IVBProject* project = nullptr;
    ASSERT_EQ(app->get_ActiveProject(&project), S_OK);
    VARIANT result;
    VariantInit(&result);
    INVOKEBYNAMEDESC call = {"AddForm", nullptr, 0, project, &result};
    EXPECT_EQ(InvokeByName(&call), 1);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    VariantClear(&result);
    EXPECT_EQ(ide.Forms().size(), 1u);
    EXPECT_TRUE(desk::MessageBoxes().empty());

    call.method = "Nothing";
    EXPECT_EQ(InvokeByName(&call), 0);
    ide.Fail("Project.AddForm");
    call.method = "AddForm";
    EXPECT_EQ(InvokeByName(&call), 0);
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
        boxes.emplace_back(box.text, box.caption);
    EXPECT_EQ(boxes,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Failed to get dispatch id for Nothing method", "Debug Output Message Box"},
                  {"The Invoke function has returned a other status code",
                   "Invoke Call Error Message Box"},
                  {"Failed to execute AddForm method", "Debug Output Message Box"}}));
    VariantClear(&result);
    project->Release();
    app->Release();
    EXPECT_EQ(ide.OutstandingReferences(), 0) << ide.AuditReport();
    desk::Reset();
}

} // namespace
