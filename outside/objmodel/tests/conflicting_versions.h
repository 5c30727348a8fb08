// Two versions of the seeded "Orders" made straight in storage, for tests that compare versions:
// "V Client" (id 90000) and "V Buyer" (id 90002), children of "Orders" (relation 1, type 6), each
// with one entity (90001, 90003) whose origin is the seeded "Customer" and which renames it its
// own way. Against their common ancestor the two renames pair and conflict. The statements only
// (no server); the caller runs them with its own client. Header only, shared with the tests of
// the libraries that review such comparisons.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace omtest {

// The INSERT statements, given the ids of the library "Sales", the unit "Orders" and its entity
// "Customer" as decimal text.
inline std::vector<std::string> ConflictingVersionStatements(const std::string& sales,
                                                             const std::string& orders,
                                                             const std::string& customer) {
    std::vector<std::string> out;
    for (const auto& [version, name] :
         {std::make_pair(90000, "Client"), std::make_pair(90002, "Buyer")}) {
        const std::string v = std::to_string(version), e = std::to_string(version + 1);
        out.push_back("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                      "library_id, parent_id, parent_rel, origin_id, type_code, created_at, "
                      "change_seq) VALUES (" +
                      v + ", 3, 'V " + name + "', " + sales + ", " + v + ", " + sales + ", " +
                      orders + ", 1, " + orders + ", 6, 0, 1)");
        out.push_back("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                      "library_id, depth, parent_id, origin_id, created_at, change_seq) VALUES (" +
                      e + ", 5, '" + name + "', " + v + ", " + v + ", " + sales + ", 1, " + v +
                      ", " + customer + ", 0, 1)");
    }
    return out;
}

} // namespace omtest
