// The JSON seed reader refuses what it cannot store faithfully: numbers out of the int range or
// not integers, values of the wrong type and texts holding NUL, each with the key and its place
// in the file. Values at the ends of the range are kept exactly.
#include <gmock/gmock.h>

#include "fixture.h"

namespace omtest {
namespace {

// A seed with one diagram whose fields are replaced by the cases.
std::string Seed(const std::string& diagram, const std::string& rect = "[10, 10, 120, 60]",
                 const std::string& library = "\"Sales\"") {
    return R"({ "repository": "Main", "owner": "alice",
  "users": [ { "name": "Alice", "login": "alice", "admin": true } ],
  "libraries": [ { "name": )" +
           library + R"(, "diagrams": [ { "key": "d", "name": "Orders", )" + diagram +
           R"(, "entities": [ { "key": "c", "name": "Customer" } ],
      "subject_areas": [ { "name": "<Main Subject Area>", "members": "*",
        "displays": [ { "name": "D", "rect": { "c": )" +
           rect + R"( } } ] } ] } ] } ] })";
}

std::string Refusal(const std::string& text) {
    objmodel::seed::Builder builder;
    std::string name, owner, error;
    if (objmodel::seed::ReadJsonSeed(text, &builder, &name, &owner, &error)) return "accepted";
    return error;
}

TEST(SeedValuesTest, RefusesWhatItCannotStoreWithKeyAndPlace) {
    const std::string display = "/libraries/0/diagrams/0/subject_areas/0/displays/0/rect/c";
    const struct {
        std::string seed, message;
    } cases[] = {
        {Seed("\"dbms\": 1", "[1e300, 10, 120, 60]"),
         "\"c\" at " + display + "/0: 1e+300 is out of range"},
        {Seed("\"dbms\": 1", "[10, 99999999999, 120, 60]"),
         "\"c\" at " + display + "/1: 99999999999 is out of range"},
        {Seed("\"dbms\": 1", "[10, 10, -2147483649, 60]"),
         "\"c\" at " + display + "/2: -2147483649 is out of range"},
        {Seed("\"dbms\": 1", "[10, 10, 120, 60.5]"), "\"c\" at " + display + "/3: 60.5 is not an "},
        {Seed("\"dbms\": 1", "[10, 10, 120]"), "\"c\" at " + display + ": a rectangle is a list"},
        {Seed("\"dbms\": 1", "[10, 10, 120, \"60\"]"),
         "\"c\" at " + display + "/3: an integer was expected, not a text"},
        {Seed("\"dbms\": 2147483648"),
         "\"dbms\" at /libraries/0/diagrams/0/dbms: 2147483648 is out of range"},
        {Seed("\"dbms\": 18446744073709551615"),
         "\"dbms\" at /libraries/0/diagrams/0/dbms: 18446744073709551615 is out of range"},
        {Seed("\"client\": -9223372036854775808"),
         "\"client\" at /libraries/0/diagrams/0/client: -9223372036854775808 is out of range"},
        {Seed("\"client\": 3.0"), "\"client\" at /libraries/0/diagrams/0/client: 3.0 is not an"},
        {Seed("\"client\": true"), "\"client\" at /libraries/0/diagrams/0/client: an integer"},
        {Seed("\"template\": \"yes\""),
         "\"template\" at /libraries/0/diagrams/0/template: true, false or an integer"},
        {Seed("\"dbms\": 1", "[10, 10, 120, 60]", "\"Sa\\u0000les\""),
         "\"name\" at /libraries/0/name: the text holds a NUL character"},
        {Seed("\"type\": 5"), "\"type\" at /libraries/0/diagrams/0/type: a text was expected"},
        {Seed("\"versions\": {}"),
         "\"versions\" at /libraries/0/diagrams/0/versions: a list was expected, not an object"},
        {R"({ "repository": "Main", "users": [ 7 ] })",
         "\"users\" at /users/0: an object was expected, not a number"},
        {R"({ "repository": "Main", "libraries": [ { "name": "L", "process_models": [ { "name":
             "P", "cruds": [ { "activity": "a", "association": "b", "flags": { "read": 1e10 } } ]
             } ] } ] })",
         "\"read\" at /libraries/0/process_models/0/cruds/0/flags/read: 10000000000.0 is out "
         "of range"},
        {R"({ "repository": "Main", "profiles": [ { "name": "P", "grant": { "Lib\u0000": [] } } ] })",
         "at /profiles/0/grant/Lib\\u0000: the key holds a NUL character"},
        {R"({ "repository": "Main", "libraries": [ { "name": "L", "diagrams": [ { "name": "D",
             "entities": [ { "name": "E", "attributes": [ { "name": "A", "relationship": 5 } ]
             } ] } ] } ] })",
         "\"relationship\" at /libraries/0/diagrams/0/entities/0/attributes/0/relationship: a "
         "relationship is named by its key"},
        {R"({ "repository": "Ma\u0000in" })", "\"repository\" at /repository: the text holds"},
        {R"([ 1 ])", "\"seed\" at /: an object was expected, not a list"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Refusal(c.seed), ::testing::HasSubstr(c.message)) << c.seed;
}

TEST(SeedValuesTest, AcceptsTheSampleAndTheEndsOfTheRange) {
    std::ifstream in(std::string(OBJMODEL_SAMPLES_DIR) + "/sales.json");
    std::stringstream sample;
    sample << in.rdbuf();
    EXPECT_EQ(Refusal(sample.str()), "accepted");
    EXPECT_EQ(Refusal(Seed("\"dbms\": 2147483647, \"client\": -2147483648",
                           "[-2147483648, 0, 2147483647, 1]")),
              "accepted");
}

} // namespace
} // namespace omtest
