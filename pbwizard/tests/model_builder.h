// A model built in memory for the writer tests: a form, its entities with their properties and
// attributes with their own and group properties and lists of valid values, as the readers would
// leave them, without a running modeller.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "pbwizard/dw_entity.h"
#include "pbwizard/dw_form.h"

namespace pbwizard_test {

// A property value: a text or a number.
using Value = std::variant<std::string, int>;

struct Property {
    std::string name;
    Value value;
};

struct GroupProperty {
    int group; // an id of the attribute group table: 0 COL_PROP, 1 CP_DFM, 2 CP_EST, ...
    std::string name;
    Value value;
};

inline VARIANT ToVariant(const Value& value) {
    VARIANT v{};
    if (const auto* text = std::get_if<std::string>(&value)) {
        v.vt = VT_BSTR;
        v.byref = const_cast<char*>(text->c_str());
    } else {
        v.vt = VT_I4;
        v.lVal = std::get<int>(value);
    }
    return v;
}

constexpr int COL_PROP = 0, CP_DFM = 1, CP_EST = 2, INIT_VALUE = 6, COL_VLD_RULE = 11;

class MemoryModel {
  public:
    MemoryModel() : form_(std::make_unique<CDWForm>(0)) { EXPECT_EQ(form_->Init(), 0); }

    CDWForm& Form() { return *form_; }

    CDWEntity* AddEntity(unsigned short id, const std::vector<Property>& properties) {
        auto* entity = new CDWEntity;
        EXPECT_EQ(entity->Init(("E" + std::to_string(id)).c_str(), form_.get()), 0u);
        for (const Property& p : properties)
            entity->AddProperty(ToVariant(p.value), p.name.c_str());
        form_->AddEntity(id, entity);
        return entity;
    }

    CDWAttribute* AddAttribute(CDWEntity* entity, unsigned short id,
                               const std::vector<Property>& own,
                               const std::vector<GroupProperty>& groups) {
        auto* attribute = static_cast<CDWAttribute*>(entity->AllocateAttribute());
        EXPECT_EQ(attribute->Init(entity), 0u);
        DWORD nextId = 3;
        for (const GroupProperty& g : groups) {
            CHNPropertySection* section = attribute->AddKdmGroup(g.group);
            const VARIANT v = ToVariant(g.value);
            section->AddProperty(
                new CHNProperty(nextId, formbuilder::VariantSlot(v), v.vt, g.name.c_str()), 0);
            section->SetPropertyName(nextId, g.name.c_str());
            ++nextId;
        }
        for (const Property& p : own)
            attribute->AddProperty(ToVariant(p.value), p.name.c_str());
        attribute->SetAttribID(id);
        entity->AddAttrib(id, attribute);
        return attribute;
    }

    // A list of valid values named `name`, its entries in the order given.
    void AddValueList(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
        auto* set = new CHNPropertySet;
        set->AddSection(FMTID_VALID_VALUES);
        DWORD id = 3;
        // The list holds its entries last-delivered first.
        for (const auto& [display, value] : entries) {
            VARIANT v{};
            v.vt = VT_BSTR;
            v.byref = const_cast<char*>(value.c_str());
            set->AddProperty(
                FMTID_VALID_VALUES,
                new CHNProperty(id++, formbuilder::VariantSlot(v), v.vt, display.c_str()), 0);
        }
        ASSERT_EQ(form_->AddValidValueList(name.c_str(), set), 0u);
    }

  private:
    std::unique_ptr<CDWForm> form_;
};

} // namespace pbwizard_test
