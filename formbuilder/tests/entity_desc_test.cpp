// The entity descriptor's own parts and the controls without a visualizer: the rows of entities
// among their parents (a circle of parents stops), the data control with its code and
// visibility, the form's timer, the option group's frame and the prompt label's layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formbuilder/data_ctrl.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/frame_ctrl.h"
#include "formbuilder/label_ctrl.h"
#include "formbuilder/relation_desc.h"
#include "formbuilder/tests/kind_fixture.h"

namespace formbuilder_test {
namespace {

std::string EventCode(CCtrlDesc* control, const char* name) {
    CEventDesc* event = control ? control->GetEvent(name) : nullptr;
    if (!event || event->PrepareEventCode() != 0 || !event->GetEventCode()) return "<none>";
    return event->GetEventCode();
}

TEST(EntityDescriptor, RowsFollowTheParentsAndACircleStops) {
    KindForm kinds(4);
    CEntityDesc* a = kinds.AddEntity(1, "A");
    CEntityDesc* b = kinds.AddEntity(2, "B");
    CEntityDesc* c = kinds.AddEntity(3, "C");
    CRelationDesc relation;
    ASSERT_EQ(relation.Init(), 0u);
    b->AddParent(a, &relation);
    c->AddParent(b, &relation);
    // C now has parents in rows 1 and 0. The deepest one decides, so C gets 1 + 1 = 2 although A
    // alone would put it in row 1.
    c->AddParent(a, &relation);
    EXPECT_EQ(c->CalcRow(), 2);
    // A and B were not calculated themselves: working out C's row stores the rows of its ancestors
    // too.
    EXPECT_EQ(a->GetRowNum(), 0);
    EXPECT_EQ(b->GetRowNum(), 1);
    EXPECT_EQ(c->GetRowNum(), 2);
    EXPECT_EQ(a->CalcCol(), -1);

    // Parents that lead back to the entity give no row instead of an endless descent.
    CEntityDesc* d = kinds.AddEntity(4, "D");
    CEntityDesc* e = kinds.AddEntity(5, "E");
    CEntityDesc* f = kinds.AddEntity(6, "F");
    d->AddParent(e, &relation);
    e->AddParent(d, &relation);
    // F is not part of the circle of D and E, but it reaches the circle through its parent and so
    // has no row either.
    f->AddParent(e, &relation);
    EXPECT_EQ(f->CalcRow(), -1);
    EXPECT_EQ(d->CalcRow(), -1);
    EXPECT_EQ(d->GetRowNum(), -1);
    EXPECT_EQ(e->GetRowNum(), -1);
}

TEST(EntityDescriptor, DataControlCodeAndVisibility) {
    for (const char* style : {"FREEFORM", "GRID"}) {
        SCOPED_TRACE(style);
        KindForm kinds(4);
        CEntityDesc* orders = kinds.AddEntity(1, "ORDERS", style);
        // The entity's VISIBLE value of 0 is what the data control's Visible property must show
        // below.
        orders->AddProperty(Long(0), "VISIBLE");
        ASSERT_EQ(orders->CreateDataControl(), 0u);
        CCtrlDesc* data = kinds.Control("dsORDERS");
        ASSERT_EQ(data, static_cast<CCtrlDesc*>(orders->GetDataCtrl()));
        EXPECT_STREQ(data->GetClassName(), "Data");
        EXPECT_EQ(PropertyText(data, "Caption"), "ORDERS");
        EXPECT_EQ(PropertyText(data, "Visible"), "0");
        EXPECT_FALSE(data->IsFocusCtrl());
        EXPECT_EQ(EventCode(data, "Validate"),
                  "\tIf kd_PreValidate(dsORDERS, Action, Save) Then\r\n\t\tExit Sub\r\n"
                  "\tEnd If\r\n\r\n\r\n");
        const std::string reposition = EventCode(data, "Reposition");
        // Compares two truth values, so one line covers both styles: AddNew must be present for
        // FREEFORM and absent for GRID.
        EXPECT_EQ(reposition.find("AddNew") != std::string::npos, std::string(style) != "GRID");
        EXPECT_NE(reposition.find("\tIf nNoRepos Then Exit Sub\r\n"), std::string::npos);
        EXPECT_STREQ(kinds.Form().GetGlobalDeclarations()->GetDeclarations(),
                     "Dim bORDERSBind As Integer\r\n");
    }
    KindForm kinds(4);
    CEntityDesc* bare = kinds.AddEntity(1, "BARE");
    // Built by hand instead of through the fixture, so that it lacks the VISIBLE property; the
    // fixture's own entity passes without further setup.
    CEntityDesc* missing = new CEntityDesc;
    ASSERT_EQ(missing->Init("E2", &kinds.Form()), 0u);
    missing->SetEntityName("MISSING");
    kinds.Form().AddEntity(2, missing);
    EXPECT_EQ(missing->CreateDataControl(), 2u); // no VISIBLE
    EXPECT_EQ(kinds.Control("dsMISSING"), nullptr);
    EXPECT_EQ(bare->CreateDataControl(), 0u);
}

TEST(PassiveControls, TimerAndFrame) {
    KindForm kinds(4);
    CTimerCtrl* timer = kinds.Form().GetTimerCtrl();
    ASSERT_NE(timer, nullptr);
    // The form has one timer: asking for it to be created again hands back the existing one.
    EXPECT_EQ(kinds.Form().CreateTimer(), timer);
    EXPECT_EQ(PropertyText(timer, "Name"), "kdmTimer");
    EXPECT_EQ(PropertyText(timer, "Interval"), "100");
    EXPECT_EQ(PropertyText(timer, "Enabled"), "0");
    // Answers success but adds no size, so Width stays absent.
    EXPECT_EQ(timer->DoWidthHeight(), 0);
    EXPECT_EQ(PropertyText(timer, "Width"), "<none>");
    CCtrlGroup group;
    ASSERT_EQ(group.Init(3, 0, 0), 0);
    // Column 1 at 500 and a current Y of 300 differ from the item's zeros, so the checks after
    // each layout show whether a control used the group's position or left it alone.
    group.SetColumnPos(1, 500);
    group.SetCurrY(300);
    CCtrlPosItem item;
    ASSERT_EQ(item.Init(timer, 0, 0, 0), 0);
    item.SetColumn(1);
    EXPECT_EQ(timer->DoLayout(&item, &group), 0);
    EXPECT_EQ(item.GetLeft(), 0.0f);
    EXPECT_EQ(item.GetTop(), 0.0f);
    EXPECT_EQ(group.GetCurrY(), 300);

    CFrameCtrl frame;
    EXPECT_EQ(frame.Init(0, &kinds.Form(), nullptr), 4u);
    EXPECT_EQ(frame.Init(4, nullptr, nullptr), 5u);
    ASSERT_EQ(frame.Init(4, &kinds.Form(), nullptr), 0u);
    EXPECT_STREQ(frame.GetClassName(), "Frame");
    // The frame needs its Height before it can be laid out; without it the call answers 4.
    EXPECT_EQ(frame.DoLayout(&item, &group), 4); // no Height
    frame.AddProperty(Single(900), "Height", CTRLPROP_FRONT);
    EXPECT_EQ(frame.DoLayout(&item, &group), 0);
    EXPECT_EQ(item.GetLeft(), 500.0f);
    EXPECT_EQ(item.GetTop(), 300.0f);
    // The group moves down by 50 only, from 300 to 350, and not by the frame's height of 900, so
    // what is laid out next starts inside the frame.
    EXPECT_EQ(group.GetCurrY(), 350);

    CLabelCtrl label;
    ASSERT_EQ(label.Init(4, &kinds.Form(), nullptr), 0u);
    EXPECT_EQ(label.DoLayout(&item, &group), 0);
    // The label is laid out without moving the group's Y, which stays where the frame left it.
    EXPECT_EQ(group.GetCurrY(), 350);
    CTimerCtrl other;
    // The timer has its own status numbers: 1 and 2 for the arguments that the frame answers with
    // 4 and 5.
    EXPECT_EQ(other.Init(0, &kinds.Form()), 1u);
    EXPECT_EQ(other.Init(4, nullptr), 2u);
}

} // namespace
} // namespace formbuilder_test
