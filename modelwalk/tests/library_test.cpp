// The library as a whole: its application object, its twin, and that none of its exported
// classes that own what they point to can be copied (a copy would free the same objects twice).
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "modelwalk/modeller_connection.h"
#include "modelwalk/wizard_dialog.h"
#include "modelwalk/wizard_module.h"
#include "modelwalk/wizard_result.h"
#include "platform/win/module.h"

namespace {

// True only when copy construction and copy assignment are both gone. A class that loses just one
// of them gives false, and the assertions below then stop the build instead of failing a test run.
template <typename T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;

static_assert(kNotCopyable<CWizardProperty>);
static_assert(kNotCopyable<CWizardPropertyList>);
static_assert(kNotCopyable<CWizardDiagram>);
static_assert(kNotCopyable<CWizardModelEntity>);
static_assert(kNotCopyable<CWizardModelAttribute>);
static_assert(kNotCopyable<CWizardRelationship>);
static_assert(kNotCopyable<CWizardEntityList>);
static_assert(kNotCopyable<CWizardRelationshipList>);
static_assert(kNotCopyable<CWizardEntity>);
static_assert(kNotCopyable<CWizardAttribute>);
static_assert(kNotCopyable<CWizardLink>);
static_assert(kNotCopyable<CWizardInstanceList>);
static_assert(kNotCopyable<CWizardResult>);
static_assert(kNotCopyable<CWizardDisplayStyle>);
static_assert(kNotCopyable<CWizardDialog>);
static_assert(kNotCopyable<CDiagramReader>);
static_assert(kNotCopyable<CEntityReader>);
static_assert(kNotCopyable<modelwalk::ModellerConnection>);
static_assert(kNotCopyable<WizardModule>);

TEST(WizardLibrary, ItsApplicationIsVbDll) {
    ASSERT_NE(WizardApp().m_pszAppName, nullptr);
    EXPECT_STREQ(WizardApp().m_pszAppName, "VB_DLL");
    EXPECT_STREQ(WizardString(108), "Free-form");
}

TEST(WizardLibrary, TheTwinLoadsWithTheSameExports) {
    HMODULE twin = LoadLibraryA("modelwalk_alt");
    ASSERT_NE(twin, nullptr);
    HMODULE first = LoadLibraryA("modelwalk");
    // Different handles show two modules loaded side by side, not one module found under two
    // names.
    EXPECT_NE(twin, first);
    EXPECT_NE(GetProcAddress(twin, "_FW_Start@8"), nullptr);
    // The name is looked up in its decorated stdcall form, where 8 is the bytes of arguments.
    // Different addresses mean the twin brings its own code for the export instead of sharing the
    // first library's.
    EXPECT_NE(GetProcAddress(twin, "_FW_Start@8"), GetProcAddress(first, "_FW_Start@8"));
    // Each load above took one reference, so each handle is freed once, after the last use of an
    // address from it.
    FreeLibrary(first);
    FreeLibrary(twin);
}

} // namespace
