// The library as a whole: its application object, its texts, and its entry points bound by the
// names a 32-bit caller uses.
#include <gtest/gtest.h>

#include <type_traits>

#include "formbuilder/builder_app.h"
#include "formbuilder/data_desc.h"
#include "formbuilder/data_reader.h"
#include "formbuilder/data_source.h"
#include "formbuilder/attribute.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/resource_ids.h"
#include "platform/win/module.h"

namespace {

// Checks the library from the outside: that its main descriptor and reader types cannot be copied,
// that its name and texts are the expected ones, and that its functions can be found by exported
// name. The copy checks are made while compiling, the others while running. The export tests load
// the library, look names up and free it again, so each load is balanced by one release.
template <typename T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;

// A type that gains a copy constructor or a copy assignment, even just one of them, stops the
// build here.
static_assert(kNotCopyable<CDataReader>);
static_assert(kNotCopyable<CDataDesc>);
static_assert(kNotCopyable<CDataSource>);
static_assert(kNotCopyable<CFormDesc>);

TEST(FormBuilderLibrary, ItsApplicationIsNamedAfterTheLibrary) {
    ASSERT_NE(FormBuilderApp().m_pszAppName, nullptr);
    EXPECT_STREQ(FormBuilderApp().m_pszAppName, "formbuilder.dll");
}

TEST(FormBuilderLibrary, TextsComeFromItsOwnResources) {
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {IDS_RELATION_IDS_FAILED,
         "Failed to build attribute relation id list; form will not generate"},
        {IDS_WIZARD_ERROR, "Kadmo Form Wizard Error"},
        {IDS_READ_ENTITIES_FAILED, "Failure to read Kadmo entities; form will not generate"},
        {IDS_ENTITY_FAILED_CAPTION, "Entity Abort!"},
        {IDS_REVERSE_ENGINEERING, "Kadmo Reverse Engineering"},
        {IDS_FORM_TOO_HIGH,
         "Your form has exceeded the allowable height!  Not all fields will be reachable.\n"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormBuilderString(c.id), c.text) << c.id;
    // Only the placeholder is checked in this text; Find returns -1 when it is absent.
    EXPECT_NE(CString(FormBuilderString(IDS_ENTITY_FAILED)).Find("%1"), -1);
}

TEST(FormBuilderLibrary, EntryPointsAreBoundByTheirDecoratedNames) {
    HMODULE module = LoadLibraryA("formbuilder");
    ASSERT_NE(module, nullptr);
    // The number after @ is the size of the arguments in bytes under stdcall, so _RegisterObj@20
    // takes five 4-byte arguments. Adding or widening a parameter changes the exported name and
    // breaks callers bound to it.
    const char* names[] = {
        "_RegisterClient@4",        "_UnRegisterClient@4", "_RegisterObj@20",
        "_UnRegisterObj@4",         "_IsObjRegistered@4",  "_GetFormRefCount@4",
        "_AllocateVB4Visualizer@8", "_AddDataControl@20",  "_AddControl@24",
        "_AddProperty@24",          "_SetControlName@8",   "_SetControlHandle@8"};
    for (const char* name : names)
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    FreeLibrary(module);
}

TEST(FormBuilderLibrary, TheForeignKeySetterHasTheMemberTablesSpelling) {
    CAttribute attribute;
    EXPECT_EQ(attribute.GetIsForeignKey(), 0);
    // One spelling sets the flag and the other clears it, which shows that both act on the same
    // value.
    attribute.SetIsForiegnKey(1);
    EXPECT_EQ(attribute.GetIsForeignKey(), 1);
    attribute.SetIsForeignKey(0);
    EXPECT_EQ(attribute.GetIsForeignKey(), 0);
}

TEST(FormBuilderLibrary, TheVisualBasic3FactoryIsBoundByItsPlainName) {
    HMODULE module = LoadLibraryA("formbuilder");
    ASSERT_NE(module, nullptr);
    // The C calling convention: the plain name, and no stdcall decoration.
    EXPECT_EQ(GetProcAddress(module, "AllocateVB3Visualizer"),
              reinterpret_cast<FARPROC>(&AllocateVB3Visualizer));
    EXPECT_EQ(GetProcAddress(module, "_AllocateVB3Visualizer@8"), nullptr);
    FreeLibrary(module);
}

} // namespace
