// The synchronizer's pieces without a repository: the "-m" items, the password variable, the
// application's help (and the dialogs' Help buttons) and session answers, the property writes
// that must not reach the repository with an unknown name or without a partner or that a mirror
// refuses, and the check of a diagram's property row.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/desk/desk.h"
#include "syncbridge/cast_memo.h"
#include "syncbridge/class_factory.h"
#include "syncbridge/connect_args.h"
#include "objmodel/qvapi.h"
#include "syncbridge/data_objects.h"
#include "syncbridge/data_unit.h"
#include "syncbridge/main_dialog.h"
#include "syncbridge/process_objects.h"
#include "syncbridge/process_unit.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/sync_app.h"
#include "syncbridge/sync_driver.h"

CZLSyncKDApp theApp;

namespace {

struct Parsed {
    int ok;
    std::string server, master, type, login, password;
};

Parsed Parse(const char* text) {
    CString server, master, type, login, password;
    Parsed p;
    p.ok = ParseConnectArgs(text, server, master, type, login, password);
    p.server = server;
    p.master = master;
    p.type = type;
    p.login = login;
    p.password = password;
    return p;
}

TEST(ConnectArgs, ItemsAreSplitTrimmedAndChecked) {
    unsetenv(SY_PASSWORD_VARIABLE);
    struct Case {
        const char* text;
        int ok;
        const char* server;
        const char* master;
        const char* password;
    } cases[] = {
        {" srv , qvmaster , SQLite , alice , pw ", 1, "srv", "qvmaster", "pw"},
        {"srv,,SQLite,alice", 1, "srv", "", ""}, // four items: no password
        {"srv,m,SQLite,alice,pw,extra,more", 1, "srv", "m", "pw"},
        {"   ,m,SQLite,alice,pw", 1, "", "m", "pw"}, // blanks count as present
        {",m,SQLite,alice,pw", 0, "", "", ""},
        {"srv,m,,alice,pw", 0, "", "", ""},
        {"srv,m,SQLite,,pw", 0, "", "", ""},
        {"srv,m,SQLite", 0, "", "", ""},
        {"", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.ok, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(p.server, c.server) << c.text;
        EXPECT_EQ(p.master, c.master) << c.text;
        EXPECT_EQ(p.password, c.password) << c.text;
    }
}

TEST(ConnectArgs, AnItemOverTheLimitIsRejectedNotCut) {
    const std::string longest(SY_ARG_ITEM_MAX, 's');
    EXPECT_EQ(Parse((longest + ",m,SQLite,alice,pw").c_str()).ok, 1);
    EXPECT_EQ(Parse((longest + "s,m,SQLite,alice,pw").c_str()).ok, 0);
    EXPECT_EQ(Parse(("srv,m,SQLite,alice," + longest + "p").c_str()).ok, 0);
    char buffer[SY_ARG_ITEM_MAX + 1];
    EXPECT_EQ(GetArgItem((longest + "x,y").c_str(), 1, buffer, ','), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetArgItem("a,b", 3, buffer, ','), 0);
    EXPECT_EQ(GetArgItem("a,b,", 3, buffer, ','), 0);
    EXPECT_EQ(GetArgItem("a,bc,d", 2, buffer, ','), 2);
    EXPECT_STREQ(buffer, "bc");
}

TEST(ConnectArgs, AnEmptyPasswordItemTakesTheVariableAndWipesIt) {
    setenv(SY_PASSWORD_VARIABLE, "from-the-environment", 1);
    const Parsed p = Parse("srv,m,SQLite,alice,");
    EXPECT_EQ(p.ok, 1);
    EXPECT_EQ(p.password, "from-the-environment");
    EXPECT_EQ(getenv(SY_PASSWORD_VARIABLE), nullptr);
    // A password given in the item wins, and the variable is wiped all the same; so it is when
    // the items are rejected.
    for (const char* text : {"srv,m,SQLite,alice,given", ",m,SQLite,alice,", ""}) {
        setenv(SY_PASSWORD_VARIABLE, "unused", 1);
        const Parsed p = Parse(text);
        EXPECT_EQ(p.password, p.ok ? "given" : "") << text;
        EXPECT_EQ(getenv(SY_PASSWORD_VARIABLE), nullptr) << text;
    }
}

TEST(Application, CommandLineSwitchAndMessage) {
    desk::Reset();
    desk::SetQuiet(true);
    EXPECT_EQ(theApp.ReadCommandLine("-Msrv,m,SQLite,alice,pw"), 1);
    EXPECT_EQ(theApp.m_bAutoConnect, 1);
    EXPECT_EQ(std::string(theApp.m_strArgServerType), "SQLite");
    EXPECT_EQ(theApp.ReadCommandLine("-x -msrv,m,SQLite,alice,pw"), 0);
    EXPECT_TRUE(desk::MessageBoxes().empty());
    EXPECT_EQ(theApp.ReadCommandLine("-m"), 0);
    EXPECT_EQ(theApp.m_bAutoConnect, 0);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Error: Cannot parse command string.");
    desk::Reset();
}

TEST(Application, HelpIdsFoldToTheFourTopics) {
    desk::Reset();
    for (DWORD_PTR id : {DWORD_PTR(102 + 0x20000), DWORD_PTR(102 + 0x30000), DWORD_PTR(131),
                         DWORD_PTR(0x30000), DWORD_PTR(500)})
        theApp.WinHelp(id);
    ASSERT_EQ(desk::HelpRequests().size(), 3u);
    EXPECT_EQ(desk::HelpRequests()[0].data, 102u);
    EXPECT_EQ(desk::HelpRequests()[1].data, 102u);
    EXPECT_EQ(desk::HelpRequests()[2].data, 131u);
    desk::Reset();
}

// The Help buttons of the main dialog and the options dialog are shown and ask for their own
// dialog's topic through the application's help command.
TEST(Application, HelpButtonsShowAndAskForTheirDialogsTopic) {
    desk::Reset();
    desk::SetQuiet(true);
    std::vector<int> shown;
    desk::QueueDialogHandler([&shown](const desk::DialogEvent& main) {
        const HWND help = desk::FindControl(main.hwnd, IDC_SY_HELP);
        shown.push_back(help && ::IsWindowVisible(help) ? 1 : 0);
        desk::Click(help);
        desk::QueueDialogHandler([&shown](const desk::DialogEvent& options) {
            const HWND help = desk::FindControl(options.hwnd, IDC_SY_HELP);
            shown.push_back(help && ::IsWindowVisible(help) ? 1 : 0);
            desk::Click(help);
            desk::Click(desk::FindControl(options.hwnd, IDCANCEL));
        });
        desk::Click(desk::FindControl(main.hwnd, IDC_SY_OPTIONS));
        desk::Click(desk::FindControl(main.hwnd, IDCANCEL));
    });
    {
        CZLSyncKDDlg dialog(nullptr);
        theApp.m_pMainWnd = &dialog;
        dialog.DoModal();
        theApp.m_pMainWnd = nullptr;
    }
    EXPECT_EQ(shown, std::vector<int>({1, 1}));
    ASSERT_EQ(desk::HelpRequests().size(), 2u);
    EXPECT_EQ(desk::HelpRequests()[0].data, static_cast<ULONG_PTR>(IDD_SY_MAIN));
    EXPECT_EQ(desk::HelpRequests()[1].data, static_cast<ULONG_PTR>(IDD_SY_OPTIONS));
    desk::Reset();
}

TEST(Application, DisconnectNeedsNoLibraryAndClearsTheRepository) {
    EXPECT_EQ(theApp.SetCurrentRepository(0, 0), 0);
    EXPECT_EQ(theApp.GetCurrentRepository(), 0u);
}

TEST(SyncObject, UnknownPropertyAndMissingPartnerWriteNothing) {
    // Without a repository no property name is known: nothing is stored, and the number write
    // reports it instead of writing under property id 0.
    CSYEntity entity("Customer", nullptr, 77);
    EXPECT_EQ(entity.SetPhysicalNumber("ZLKDEntityId", 5, 1), 36);
    EXPECT_EQ(entity.SetPhysicalText("Name", "x", 1), 0);
    EXPECT_EQ(entity.GetStoredCount(), 0);
    // Neither created nor paired: the definition has no receiver and the id stays.
    CQVProperty definition(1, "ZLDefinitionString");
    definition.m_nKind = QV_PHYSPROP_TEXT;
    definition.m_strText = "0, A buyer";
    EXPECT_EQ(entity.ExportDefinition(&definition), 0);
    EXPECT_EQ(entity.GetId(), 77u);
    // SetIdFromLink without the link property takes id 0; with 1 the loaded id comes back.
    entity.SetIdFromLink(0);
    EXPECT_EQ(entity.GetId(), 0u);
    entity.SetIdFromLink(1);
    EXPECT_EQ(entity.GetId(), 77u);
}

// An object's synchronization part is found, and the part finds the object's property store,
// however the object's class places them (store before or after the part), at the first
// operation and at every one after.
TEST(SyncObject, PropertyOperationsReachTheObjectsOwnStore) {
    CSYEntity entity("Customer", nullptr, 1);
    CSYAttribute attribute("Id", static_cast<CQVObject*>(nullptr), 2);
    CSYSubjectArea area("Sales", nullptr, 3);
    CSYZLActivity activity("Sell", nullptr, 4);
    CSYZLEntity mirror("Customer", nullptr, 5);
    CSYZLAttribute mirrorAttribute("Id", nullptr, 6);
    CSYZlCrud crud(7, "Reads", nullptr, 7);
    CSYZLStoredDisplay display("Main", nullptr, 8);
    CSYZLBox box(9, nullptr, "Box", nullptr, 9);
    CSYAttribute second("Name", static_cast<CQVObject*>(nullptr), 11); // a class met before
    CQVObject* const objects[] = {&entity,          &attribute, &area,    &activity, &mirror,
                                  &mirrorAttribute, &crud,      &display, &box,      &second};
    // An object of a model class without a synchronization part has none, however often asked.
    CQVEntity plain("Plain", nullptr, 10);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(SyncPartOf(&plain), nullptr);
        EXPECT_EQ(SyncPartOf(nullptr), nullptr);
    }
    for (CQVObject* object : objects) {
        SCOPED_TRACE(object->GetName());
        CSYBase_Mixin* part = SyncPartOf(object);
        CQVDefaultPhysPropHandler* store = dynamic_cast<CQVDefaultPhysPropHandler*>(object);
        ASSERT_TRUE(part && store);
        EXPECT_EQ(part, dynamic_cast<CSYBase_Mixin*>(object));
        EXPECT_EQ(SyncPartOf(object), part);
        // Without a repository a property is known by the name its entry carries.
        store->DFLTSetPhysicalProp(31, 5ul, 1, 1);
        store->GetStoredAt(0)->m_strName = "ZLKDEntityId";
        EXPECT_EQ(part->GetPhysicalNumber("ZLKDEntityId"), 5u);
        EXPECT_EQ(part->IsZelmoOnly(), 0);
        store->DFLTSetPhysicalProp(31, 9ul, 1, 0);
        store->DFLTSetPhysicalProp(32, 1ul, 1, 1);
        store->GetStoredAt(1)->m_strName = "ZLZelmoOnlyFlag";
        EXPECT_EQ(part->GetPhysicalNumber("ZLKDEntityId"), 9u);
        EXPECT_EQ(part->IsZelmoOnly(), 1);
        EXPECT_EQ(part->GetPhysicalNumber("ZLKDAttributeId"), 0u);
    }
}

// Classes a host derives further from the synchronizer's: one as it is, one whose link property
// is its own, and one with a polymorphic base of its own before the model class (so that the
// object's parts lie elsewhere than in the synchronizer's classes).
class HostEntity : public CSYEntity {
  public:
    using CSYEntity::CSYEntity;
};
class HostLinkedMirror : public CSYZLAttribute {
  public:
    using CSYZLAttribute::CSYZLAttribute;
    CString GetLinkPropName() override { return "HostLink"; }
};
class HostTag {
  public:
    virtual ~HostTag() = default;
    int tag = 0;
};
class HostTaggedMirror : public HostTag, public CSYZLEntity {
  public:
    using CSYZLEntity::CSYZLEntity;
    CString GetLinkPropName() override { return "HostLink"; }
};

template <class T> void ExpectCastAsDynamic(CQVObject* object) {
    SCOPED_TRACE(typeid(T).name());
    for (int i = 0; i < 2; ++i) // the first answer is learned, the second remembered
        EXPECT_EQ(SYCast<T>(object), dynamic_cast<T*>(object));
}

// What an object is, asked of the cast memo, is what dynamic_cast answers, for each of the
// synchronizer's classes and for classes a host derives from them, from whichever part asks.
TEST(SyncObject, CastsAnswerAsDynamicCastForEveryClass) {
    CSYEntity entity("Customer", nullptr, 1);
    CSYAttribute attribute("Id", static_cast<CQVObject*>(nullptr), 2);
    CSYSubjectArea area("Sales", nullptr, 3);
    CSYZLActivity activity("Sell", nullptr, 4);
    CSYZLEntity mirror("Customer", nullptr, 5);
    CSYZLAttribute mirrorAttribute("Id", nullptr, 6);
    CSYZlCrud crud(7, "Reads", nullptr, 7);
    CSYZLStoredDisplay display("Main", nullptr, 8);
    CSYZLBox box(9, nullptr, "Box", nullptr, 9);
    CSYZLAssociation association(10, nullptr, "Uses", nullptr, 10);
    CQVEntity plain("Plain", nullptr, 11);
    HostEntity hostEntity("Host", nullptr, 12);
    HostLinkedMirror hostMirror("Host", nullptr, 13);
    HostTaggedMirror tagged("Tagged", nullptr, 14);
    CQVObject* const objects[] = {
        &entity,  &attribute, &area,        &activity, &mirror,     &mirrorAttribute, &crud,
        &display, &box,       &association, &plain,    &hostEntity, &hostMirror,      &tagged};
    for (int round = 0; round < 2; ++round)
        for (CQVObject* object : objects) {
            SCOPED_TRACE(object->GetName());
            ExpectCastAsDynamic<CSYEntity>(object);
            ExpectCastAsDynamic<CSYAttribute>(object);
            ExpectCastAsDynamic<CSYZLEntity>(object);
            ExpectCastAsDynamic<CSYZLAttribute>(object);
            ExpectCastAsDynamic<CSYSubjectArea>(object);
            ExpectCastAsDynamic<CSYZLActivity>(object);
            ExpectCastAsDynamic<CSYZlCrud>(object);
            ExpectCastAsDynamic<CSYZLBox>(object);
            ExpectCastAsDynamic<CSYZLAssociation>(object);
            ExpectCastAsDynamic<CQVBaseObject>(object);
            ExpectCastAsDynamic<CQVDefaultPhysPropHandler>(object);
            ExpectCastAsDynamic<CSYBase_Mixin>(object);
            ExpectCastAsDynamic<HostTag>(object);
            // From another part of the object: its store.
            if (auto* store = dynamic_cast<CQVDefaultPhysPropHandler*>(object))
                for (int i = 0; i < 2; ++i) {
                    EXPECT_EQ(SYCast<CSYEntity>(store), dynamic_cast<CSYEntity*>(store));
                    EXPECT_EQ(SYCast<CQVObject>(store), dynamic_cast<CQVObject*>(store));
                }
        }
    EXPECT_EQ(SYCast<CSYEntity>(static_cast<CQVObject*>(nullptr)), nullptr);
}

// More classes than the memo keeps answers for: the later ones are cast each time, alike.
template <int N> class NumberedEntity : public CSYEntity {
  public:
    using CSYEntity::CSYEntity;
};
template <int... N> void ExpectManyClassesCastAsDynamic(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<CQVObject>> objects;
    (objects.push_back(std::make_unique<NumberedEntity<N>>("E", nullptr, N + 1)), ...);
    for (int round = 0; round < 2; ++round)
        for (auto& object : objects) {
            EXPECT_EQ(SYCast<CSYEntity>(object.get()), dynamic_cast<CSYEntity*>(object.get()));
            EXPECT_EQ(SYCast<CSYBase_Mixin>(object.get()),
                      dynamic_cast<CSYBase_Mixin*>(object.get()));
            EXPECT_EQ(SYCast<CSYAttribute>(object.get()), nullptr);
        }
}
TEST(SyncObject, CastsOfMoreClassesThanTheMemoKeepsAnswerAlike) {
    ExpectManyClassesCastAsDynamic(std::make_integer_sequence<int, 40>{});
}

// SetIdFromLink takes the id its class's link property holds: an entity's "ZLKDEntityId", an
// attribute's "ZLKDAttributeId", an activity's "ZLActivity", none for a CRUD link; a host's
// class answers with its own GetLinkPropName whichever class it derives from.
TEST(SyncObject, SetIdFromLinkTakesTheLinkTheClassNames) {
    CSYEntity entity("Customer", nullptr, 1);
    CSYZLEntity mirror("Customer", nullptr, 2);
    CSYAttribute attribute("Id", static_cast<CQVObject*>(nullptr), 3);
    CSYZLAttribute mirrorAttribute("Id", nullptr, 4);
    CSYSubjectArea area("Sales", nullptr, 5);
    CSYZLActivity activity("Sell", nullptr, 6);
    CSYZlCrud crud(7, "Reads", nullptr, 7);
    HostEntity hostEntity("Host", nullptr, 8);
    HostLinkedMirror hostMirror("Host", nullptr, 9);
    HostTaggedMirror tagged("Tagged", nullptr, 10);
    struct Case {
        CQVObject* object;
        uint32_t linked; // the id SetIdFromLink(0) gives
    } cases[] = {
        {&entity, 11},   {&mirror, 11}, {&attribute, 22},  {&mirrorAttribute, 22}, {&area, 33},
        {&activity, 33}, {&crud, 7},    {&hostEntity, 11}, {&hostMirror, 44},      {&tagged, 44},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.object->GetName());
            CSYBase_Mixin* part = SyncPartOf(c.object);
            CQVDefaultPhysPropHandler* store = dynamic_cast<CQVDefaultPhysPropHandler*>(c.object);
            ASSERT_TRUE(part && store);
            const uint32_t loaded = part->m_nInitialId;
            if (store->GetStoredCount() == 0) {
                // Without a repository a property is known by the name its entry carries.
                const char* const names[] = {"ZLKDEntityId", "ZLKDAttributeId", "ZLActivity",
                                             "HostLink"};
                for (unsigned short i = 0; i < 4; ++i) {
                    store->DFLTSetPhysicalProp(static_cast<unsigned short>(40 + i), 11ul * (i + 1),
                                               0, 0);
                    store->GetStoredAt(i)->m_strName = names[i];
                }
            }
            part->SetIdFromLink(0);
            EXPECT_EQ(c.object->GetId(), c.linked);
            part->SetIdFromLink(1);
            EXPECT_EQ(c.object->GetId(), loaded) << "the loaded id comes back";
        }
}

TEST(SyncObject, EntitiesPairByIdOrExactName) {
    CSYEntity a("Customer", nullptr, 1), b("customer", nullptr, 2), c("Customer", nullptr, 3),
        d("Other", nullptr, 1);
    EXPECT_EQ(a.CompareIdentity(&b), 1);
    EXPECT_EQ(a.CompareIdentity(&c), 3);
    EXPECT_EQ(a.CompareIdentity(&d), 3);
    CSYAttribute orphan("Id", static_cast<CQVObject*>(nullptr), 9);
    CSYAttribute twin("Id", static_cast<CQVObject*>(nullptr), 9);
    EXPECT_EQ(orphan.CompareIdentity(&twin), 1) << "an attribute without an owner never pairs";
}

// Message 109: a mirror takes no property but its name; anything else is refused, shown and
// left unwritten.
TEST(SyncObject, AnyPropertyButTheNameIsRefusedWithMessage109) {
    desk::Reset();
    desk::SetQuiet(true);
    CSYEntity entity("Customer", nullptr, 77);
    CSYAttribute attribute("Customer Id", static_cast<CQVObject*>(nullptr), 78);
    struct Case {
        CQVObject* object;
        const char* property;
        const char* text;
    } cases[] = {
        {&entity, "Description",
         "Error: Illegal attempt to set property.\n\nObjectId: 77\nPropertyName: "
         "Description\nClass:  CSYEntity\nFile: CSYEntity\nLine: 308"},
        {&attribute, "Definition",
         "Error: Illegal attempt to set property.\n\nObjectId: 78\nPropertyName: "
         "Definition\nClass:  CSYAttribute\nFile: CSYAttribute\nLine: 104"},
        // Names are compared byte for byte.
        {&entity, "name",
         "Error: Illegal attempt to set property.\n\nObjectId: 77\nPropertyName: "
         "name\nClass:  CSYEntity\nFile: CSYEntity\nLine: 308"},
    };
    for (const Case& c : cases) {
        desk::Reset();
        desk::SetQuiet(true);
        EXPECT_EQ(c.object->ServerSetProperty(c.property), 2) << c.property;
        ASSERT_EQ(desk::MessageBoxes().size(), 1u) << c.property;
        EXPECT_EQ(desk::MessageBoxes()[0].text, c.text);
        EXPECT_EQ(desk::MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    }
    EXPECT_EQ(entity.GetStoredCount(), 0);
    EXPECT_EQ(attribute.GetStoredCount(), 0);
    desk::Reset();
}

// The diagram's property row: read with all seven columns, or refused with 34, a logged message
// and a shown one.
TEST(DataUnit, AnUnreadablePropertyRowIsLoggedAndShown) {
    static const char* const kColumns[] = {"DBMS_Id",         "Client_Id",
                                           "Entity_Count",    "Relationship_Count",
                                           "Attribute_Count", "Physical_Property_Count",
                                           "Feature_Count"};
    struct Case {
        const char* what;
        const char* leftOut; // a column the table lacks
        bool withRow;
        KDMRC rc;
    } cases[] = {
        {"a complete row", nullptr, true, 0},
        {"a row without Feature_Count", "Feature_Count", true, 34},
        {"a row without DBMS_Id", "DBMS_Id", true, 34},
        {"no row", nullptr, false, 34},
        {"no table", nullptr, false, 34},
    };
    CQVFactoryContext context(CQVObject::GetClassId("Diagram"), "Billing", 7);
    CSYKadmoPersistenceUnit unit(CQVObject::GetClassId("Diagram"), &context, nullptr);
    for (const Case& c : cases) {
        desk::Reset();
        desk::SetQuiet(true);
        HRTM table = 0;
        if (std::string(c.what) != "no table") {
            table = rtm_create("Diagram Get Properties", 0, 7);
            for (const char* column : kColumns)
                if (!c.leftOut || std::string(column) != c.leftOut) rtm_col_add(table, 1, column);
            if (c.withRow) rtm_row_add(table);
        }
        const int logged = QVGetMessageCount();
        EXPECT_EQ(unit.CheckDiagramProperties(table), c.rc) << c.what;
        if (table) rtm_delete(table);
        const std::string message = "Error retrieving properties of diagram Billing";
        if (c.rc == 0) {
            EXPECT_EQ(QVGetMessageCount(), logged) << c.what;
            EXPECT_TRUE(desk::MessageBoxes().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(QVGetMessageCount(), logged + 1) << c.what;
        EXPECT_EQ(std::string(QVGetMessageText(logged + 1)), message) << c.what;
        ASSERT_FALSE(desk::MessageBoxes().empty()) << c.what;
        // The row table's own warning about the missing column comes first.
        EXPECT_EQ(desk::MessageBoxes().back().text, message) << c.what;
        EXPECT_EQ(desk::MessageBoxes().size(), c.leftOut ? 2u : 1u) << c.what;
    }
    desk::Reset();
}

// A diagram of a host that keeps the property changes the synchronizer's diagram refuses.
class KeepingDiagram : public CSYKadmoPersistenceUnit {
  public:
    using CSYKadmoPersistenceUnit::CSYKadmoPersistenceUnit;
    int TakesPropertyChange(CQVUpdateScript*, CQVObject*, int, const char*,
                            unsigned short) override {
        return 1;
    }
};

// As the target of a synchronization script the diagram takes no property or physical-property
// change: the build makes none (TrimScript would drop each), unless a host's diagram keeps them;
// what the trimmed script holds is the same either way.
TEST(DataUnit, AsTargetThePropertyChangesTheTrimDropsAreNeverMade) {
    const unsigned short diagramClass = CQVObject::GetClassId("Diagram");
    auto describe = [](CQVUpdateScript* script) {
        std::vector<std::string> out;
        CPtrList& list = script->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CString text;
            static_cast<CQVUpdate*>(list.GetNext(p))->Describe(text);
            out.push_back(static_cast<const char*>(text));
        }
        return out;
    };
    const std::vector<std::string> changes = {
        "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client'",
        "{\\bUpdate\\} Entity 'Client': {\\uDescription\\} '' -> 'A buyer'",
        "{\\bUpdate\\} Entity 'Client': {\\u120\\} '' -> '5'",
    };
    const std::vector<std::string> created = {"{\\bCreate\\} Entity 'Order'"};
    struct Case {
        const char* what;
        bool keeping;
        bool trimmed; // the synchronizer's Build, with its trim; else the library's build alone
        std::vector<std::string> lines;
    } cases[] = {
        {"the diagram, built", false, false, created},
        {"a keeping diagram, built", true, false, {created[0], changes[0], changes[1], changes[2]}},
        {"the diagram, built and trimmed", false, true, created},
        {"a keeping diagram, built and trimmed", true, true, created},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQVFactoryContext diagram(diagramClass, "Billing", 7);
        CSYKadmoPersistenceUnit* target =
            c.keeping ? new KeepingDiagram(diagramClass, &diagram, nullptr)
                      : new CSYKadmoPersistenceUnit(diagramClass, &diagram, nullptr);
        new CSYEntity("Customer", target, 100);
        CQVFactoryContext other(diagramClass, "Sales", 8);
        CQVDefaultUnit* source = new CQVDefaultUnit(diagramClass, &other, nullptr);
        CQVEntity* client = new CQVEntity("Client", source, 100);
        new CQVEntity("Order", source, 0);
        client->SetProperty("Description", QV_PROP_TEXT, -1, "A buyer");
        client->DFLTSetPhysicalProp(120, 5ul, 1, 1);
        CSYSingleScript* script = new CSYSingleScript(target);
        const KDMRC rc = c.trimmed ? script->Build(target, source, 1, 0, 0)
                                   : script->CQVUpdateScript::Build(target, source, 1, 0, 0);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(describe(script), c.lines);
        delete script;
        source->Drop();
        static_cast<CQVObject*>(target)->Drop();
    }
}

// Before a script runs, the diagram's objects pose as their mirrors (a paired object takes its
// twin's loaded id) for the writes of its updates; a script without updates leaves them as they
// are.
TEST(DataUnit, OnlyAScriptWithUpdatesMakesTheDiagramPoseAsItsMirrors) {
    const unsigned short diagramClass = CQVObject::GetClassId("Diagram");
    struct Case {
        const char* what;
        bool withUpdate;
        uint32_t entityId, attributeId; // after BeforeScript
    } cases[] = {
        {"an empty script", false, 100, 101},
        {"a script with an update", true, 200, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQVFactoryContext context(diagramClass, "Billing", 7);
        CSYKadmoPersistenceUnit* unit =
            new CSYKadmoPersistenceUnit(diagramClass, &context, nullptr);
        CSYEntity* entity = new CSYEntity("Customer", unit, 100);
        CSYAttribute* attribute = new CSYAttribute("Id", entity, 101);
        CSYZLEntity mirror("Customer", nullptr, 200);
        CSYZLAttribute mirrorAttribute("Id", nullptr, 201);
        entity->SetTwin(&mirror);
        attribute->SetTwin(&mirrorAttribute);
        CSYSingleScript* script = new CSYSingleScript(unit);
        if (c.withUpdate) script->AddUpdate(new CQVDoCreate(attribute));
        unit->BeforeScript(script);
        EXPECT_EQ(entity->GetId(), c.entityId);
        EXPECT_EQ(attribute->GetId(), c.attributeId);
        delete script;
        entity->SetTwin(nullptr);
        attribute->SetTwin(nullptr);
        static_cast<CQVObject*>(unit)->Drop();
    }
}

// Closing a unit gives its objects their loaded ids back. When the closing use is the unit's
// last, an object freed with it keeps the id it has, and an object that outlives the unit (a use
// of its own or of a container below the unit) gets its loaded id back.
TEST(DataUnit, ObjectsThatOutliveTheirUnitGetTheirLoadedIdsBack) {
    const unsigned short diagramClass = CQVObject::GetClassId("Diagram");
    struct Case {
        const char* what;
        bool forRelease;      // RestoreForRelease, else RestoreAfterSync
        bool unitHeld;        // the unit has a second use
        bool entityHeld;      // the first entity has a second use
        uint32_t expected[4]; // first entity, its attribute, second entity, its attribute
    } cases[] = {
        {"after a synchronization", false, false, false, {100, 101, 102, 103}},
        {"for the unit's last use", true, false, false, {500, 501, 502, 503}},
        {"for the last use, an entity held", true, false, true, {100, 101, 502, 503}},
        {"for a use that is not the last", true, true, false, {100, 101, 102, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQVFactoryContext context(diagramClass, "Billing", 7);
        CSYKadmoPersistenceUnit* unit =
            new CSYKadmoPersistenceUnit(diagramClass, &context, nullptr);
        CSYEntity* first = new CSYEntity("Customer", unit, 100);
        CSYAttribute* firstId = new CSYAttribute("Id", first, 101);
        CSYEntity* second = new CSYEntity("Order", unit, 102);
        CSYAttribute* secondId = new CSYAttribute("Id", second, 103);
        CQVObject* objects[] = {first, firstId, second, secondId};
        for (uint32_t i = 0; i < 4; ++i)
            objects[i]->SetId(500 + i);
        CQVObject* unitObject = unit;
        if (c.unitHeld) unitObject->AddUse();
        if (c.entityHeld) first->AddUse();
        if (c.forRelease)
            unit->RestoreForRelease();
        else
            unit->RestoreAfterSync();
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(objects[i]->GetId(), c.expected[i]) << objects[i]->GetName() << " " << i;
        if (c.entityHeld) {
            unitObject->Drop();
            EXPECT_EQ(first->GetContext(), nullptr) << "the held entity outlives the unit";
            EXPECT_EQ(first->GetId(), 100u);
            EXPECT_EQ(firstId->GetId(), 101u);
            first->Drop();
        } else {
            if (c.unitHeld) unitObject->Drop();
            unitObject->Drop();
        }
    }
}

// The preparation drops a diagram's hidden entities, the second and later attributes of one name
// within an entity (names compared byte for byte) and, unless asked to keep them, its subject
// areas; everything else stays where it was.
TEST(DataUnit, PreparationDropsHiddenEntitiesRepeatedAttributesAndSubjectAreas) {
    const unsigned short diagramClass = CQVObject::GetClassId("Diagram");
    // The unit's tree, each object as its name with its contents in brackets.
    auto tree = [](CQVObject* unit) {
        std::function<std::string(CQVObject*)> below = [&](CQVObject* o) {
            std::string out;
            for (int i = 0; i < o->GetChildCount(); ++i) {
                CQVObject* c = o->GetChild(i);
                out += std::string(out.empty() ? "" : " ") + c->GetName();
                if (c->GetChildCount() > 0) out += "(" + below(c) + ")";
            }
            return out;
        };
        return below(unit);
    };
    struct Case {
        int keepSubjectAreas;
        std::string after;
    } cases[] = {
        {0, "Customer(Id Name id Note Note) Order(Id)"},
        {1, "Customer(Id Name id Note Note) Order(Id) Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepSubjectAreas);
        CQVFactoryContext context(diagramClass, "Billing", 7);
        CSYKadmoPersistenceUnit* unit =
            new CSYKadmoPersistenceUnit(diagramClass, &context, nullptr);
        CSYEntity* customer = new CSYEntity("Customer", unit, 100);
        for (const char* name : {"Id", "Name", "Id", "id", "Name"})
            new CSYAttribute(name, customer, 0);
        // Attributes of the library's own class are not the diagram's to weed out.
        new CQVAttribute("Note", customer, 0);
        new CQVAttribute("Note", customer, 0);
        CSYEntity* hidden = new CSYEntity("Hidden", unit, 101);
        new CSYAttribute("Id", hidden, 0);
        hidden->SetVisible(0);
        CSYEntity* order = new CSYEntity("Order", unit, 102);
        new CSYAttribute("Id", order, 0);
        new CSYSubjectArea("Main", unit, 103);
        EXPECT_EQ(tree(unit), "Customer(Id Name Id id Name Note Note) Hidden(Id) Order(Id) Main");
        unit->DropHiddenObjects(c.keepSubjectAreas);
        EXPECT_EQ(tree(unit), c.after);
        static_cast<CQVObject*>(unit)->Drop();
    }
}

// The process model's preparation adds a transient main subject area with a mirror of each of
// the other unit's main-area displays, and walks its contents once: the list it walks is the
// one a walk after the area was added lists (the area after the unit's other children, its
// mirrors after the rest of the second level), and the area's members are the unit's entities.
TEST(ProcessUnit, ThePreparationListsTheMainSubjectAreaWhereAWalkWould) {
    CSYClassFactory factory;
    CQVClassFactory* const installed = CQVObject::m_pClassFactory;
    CQVObject::m_pClassFactory = &factory;
    const unsigned short diagramClass = CQVObject::GetClassId("Diagram");
    CQVFactoryContext otherContext(diagramClass, "Billing", 7);
    CQVDefaultUnit* other = new CQVDefaultUnit(diagramClass, &otherContext, nullptr);
    CQVSubjectArea* main = new CQVSubjectArea("<Main Subject Area>", other, 900);
    new CQVStoredDisplay("Overview", main, 901);
    new CQVStoredDisplay("Detail", main, 902);
    CQVFactoryContext context(diagramClass, "Process", 8);
    CSYZelmoPersistenceUnit* unit = new CSYZelmoPersistenceUnit(diagramClass, &context, nullptr);
    CSYZLEntity* customer = new CSYZLEntity("Customer", unit, 0);
    new CSYZLAttribute("Id", customer, 0);
    new CSYZLAttribute("Name", customer, 0);
    CSYZLActivity* billing = new CSYZLActivity("Billing", unit, 0);
    new CSYZLActivity("Invoice", billing, 0);
    CSYZLEntity* order = new CSYZLEntity("Order", unit, 0);
    new CSYZLAttribute("Id", order, 0);

    const std::vector<CQVObject*> prepared = unit->ContentsWithMainSubjectArea(other);
    auto names = [](const std::vector<CQVObject*>& objects) {
        std::string out;
        for (CQVObject* o : objects)
            out += std::string(out.empty() ? "" : " ") + o->GetName();
        return out;
    };
    EXPECT_EQ(names(prepared), names(unit->Contents()));
    EXPECT_EQ(names(prepared), "Customer Billing Order <Main Subject Area> Id Name Invoice Id "
                               "Overview Detail");
    CQVSubjectArea* area = dynamic_cast<CQVSubjectArea*>(prepared[3]);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->HasMember(customer));
    EXPECT_TRUE(area->HasMember(order));
    EXPECT_FALSE(area->HasMember(billing));
    static_cast<CQVObject*>(unit)->Drop();
    other->Drop();
    CQVObject::m_pClassFactory = installed;
}

// Each class the lists name makes its synchronizer class (or nothing for the units' classes); a
// class out of the lists makes nothing and is no plug-in class. A name added to or taken from a
// list counts from the next question on, also after the classes were asked about.
TEST(ClassFactory, ListedClassesMakeTheirClassesAndListChangesCount) {
    CSYClassFactory factory;
    struct Case {
        const char* className;
        int plugin;
        const std::type_info* made; // null: nothing
    } cases[] = {
        {"Entity", 1, &typeid(CSYEntity)},
        {"Attribute", 1, &typeid(CSYAttribute)},
        {"Subject Area", 1, &typeid(CSYSubjectArea)},
        {"Library", 1, &typeid(CQVLibrary)},
        {"Stored Display", 1, &typeid(CSYZLStoredDisplay)},
        {"Diagram", 1, nullptr},
        {"Domain", 0, nullptr},
        {"User", 0, nullptr},
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.className);
        const unsigned short id = CQVObject::GetClassId(c.className);
        ASSERT_NE(id, 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(factory.IsPluginClass(id), c.plugin);
            CQVFactoryContext context(id, "Made", 21);
            CQVObject* made = factory.CreatePluginObject(id, nullptr, &context);
            EXPECT_EQ(made ? &typeid(*made) : nullptr, c.made);
            if (!made) continue;
            EXPECT_STREQ(made->GetName(), "Made");
            EXPECT_EQ(made->GetId(), 21u);
            made->Drop();
        }
    };
    for (const Case& c : cases)
        check(c);
    factory.m_dataModelClasses.RemoveAt(factory.m_dataModelClasses.Find("Entity"));
    factory.m_processModelClasses.AddTail("Domain");
    check({"Entity", 0, nullptr});
    check({"Domain", 1, nullptr});
    check({"Attribute", 1, &typeid(CSYAttribute)});
}

TEST(ClassFactory, UnitsOnlyForTheTwoModelClasses) {
    CSYClassFactory factory;
    CQVFactoryContext context(CQVObject::GetClassId("Subject Area"), "Area", 5);
    EXPECT_EQ(
        factory.CreatePersistenceUnit(CQVObject::GetClassId("Subject Area"), &context, nullptr),
        nullptr);
    EXPECT_EQ(factory.IsPluginClass(CQVObject::GetClassId("Entity")), 1);
    EXPECT_EQ(factory.IsPluginClass(CQVObject::GetClassId("Domain")), 0);
    CQVFactoryContext diagram(CQVObject::GetClassId("Diagram"), "Billing", 7);
    EXPECT_EQ(factory.CreatePluginObject(CQVObject::GetClassId("Diagram"), nullptr, &diagram),
              nullptr);
}

} // namespace
