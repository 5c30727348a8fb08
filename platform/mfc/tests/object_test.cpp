/*
 * Checks the run-time class records that the DECLARE and IMPLEMENT macros attach to classes
 * derived from CObject. A small family of shapes covers a class with a record only, classes that
 * can also be created from their record, and one without a record of its own. The tests read the
 * records, follow their base links, ask objects for their kind and create objects by record.
 */
#include "platform/mfc/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/winapp.h"

namespace {

// Has a record but no way to be created from it; its constructor needs an argument, which
// CreateObject could not supply.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
  public:
    explicit CShape(int sides) : sides(sides) {}
    int sides;
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CSquare : public CShape {
    DECLARE_DYNCREATE(CSquare)
  public:
    // Dynamic creation passes no arguments, so a DYNCREATE class needs a default constructor.
    CSquare() : CShape(4) {}
    double side = 1.0;
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

// No run-time class of its own: it reports its base's.
class CPlainSquare : public CSquare {};

// A sibling of CSquare: they share a base, yet neither may count as derived from the other.
class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
  public:
    CCircle() : CShape(0) {}
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(RuntimeClass, RecordsNameSizeSchemaAndBase) {
    const CRuntimeClass* square = RUNTIME_CLASS(CSquare);
    EXPECT_STREQ(square->m_lpszClassName, "CSquare");
    EXPECT_EQ(square->m_nObjectSize, static_cast<int>(sizeof(CSquare)));
    // In MFC, schema 0xFFFF marks a class without serialization, which is why IsSerializable is
    // false for a square below.
    EXPECT_EQ(square->m_wSchema, 0xFFFFu);
    EXPECT_EQ(square->m_pBaseClass, RUNTIME_CLASS(CShape));
    EXPECT_EQ(RUNTIME_CLASS(CShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_STREQ(RUNTIME_CLASS(CObject)->m_lpszClassName, "CObject");

    // The search starts at the class itself and follows the base links, so a class counts as
    // derived from itself. A null argument matches nothing, although the chain ends in null.
    EXPECT_TRUE(square->IsDerivedFrom(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(square->IsDerivedFrom(square));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(square));
    EXPECT_FALSE(square->IsDerivedFrom(RUNTIME_CLASS(CCircle)));
    EXPECT_FALSE(square->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, IsKindOfFollowsTheActualClass) {
    CSquare square;
    CPlainSquare plain;
    // Asking through the base type shows that the answer comes from the object and not from the
    // type of the reference.
    const CObject& asObject = square;
    EXPECT_EQ(asObject.GetRuntimeClass(), RUNTIME_CLASS(CSquare));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(asObject.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(plain.GetRuntimeClass(), RUNTIME_CLASS(CSquare));
    EXPECT_FALSE(square.IsSerializable());
}

TEST(RuntimeClass, DynamicCreation) {
    // The new object belongs to the caller, so unique_ptr holds it and deletes it through CObject.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CSquare)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CSquare));
    // The values 4 and 1.0 are set by the constructors, so they prove that the object was
    // constructed and not merely allocated.
    EXPECT_EQ(static_cast<CSquare*>(made.get())->sides, 4);
    EXPECT_EQ(static_cast<CSquare*>(made.get())->side, 1.0);
    std::unique_ptr<CObject> circle(CCircle::CreateObject());
    EXPECT_TRUE(circle->IsKindOf(RUNTIME_CLASS(CCircle)));
    // A class declared only DYNAMIC cannot be made from its record.
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(RuntimeClass, FrameworkClassesChainUp) {
    EXPECT_EQ(RUNTIME_CLASS(CWinApp)->m_pBaseClass, RUNTIME_CLASS(CWinThread));
    EXPECT_EQ(RUNTIME_CLASS(CWinThread)->m_pBaseClass, RUNTIME_CLASS(CCmdTarget));
    EXPECT_EQ(RUNTIME_CLASS(CCmdTarget)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // Checks only that the one derives from the other, so classes may stand between them.
    EXPECT_TRUE(RUNTIME_CLASS(CDynLinkLibrary)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
}

} // namespace
