// JsonSeed: reads a JSON seed (the same tree as Builder) into a builder. Strings are UTF-8 in the
// file and code page 1252 in the repository.
//
// Every value is checked before it is taken, and the first bad one refuses the seed with its key
// and its place in the file (a JSON Pointer such as /libraries/0/diagrams/0/dbms): a key of the
// wrong type, a number that is not an integer or does not fit an int (the columns and row-table
// cells it goes to), a text holding a NUL. Keys the reader does not know are left alone.
#include <climits>

#include <nlohmann/json.hpp>

#include "platform/win/codepage.h"
#include "seed/builder.h"

namespace objmodel::seed {
namespace {

using nlohmann::json;

// UTF-8 to code page 1252 ('?' for characters the code page lacks).
std::string Ansi(const std::string& utf8) {
    // The text is decoded by hand to UTF-16 and then handed to WideToAnsi. The bytes C3 A9 give
    // (0x03 << 6) | 0x29 = 0xE9; E2 82 AC gives 0x20AC. The length tests keep the reads of the
    // following bytes inside the string.
    std::u16string wide;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = '?';
        size_t n = 1;
        if (c < 0x80)
            cp = c;
        else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            // A four-byte character lies beyond U+FFFF, which one char16_t cannot hold and the
            // code page lacks, so cp stays '?'. Stepping over all four bytes yields one '?' for
            // the character; stepping over one would yield four.
            n = 4;
        }
        wide.push_back(cp <= 0xFFFF ? static_cast<char16_t>(cp) : u'?');
        i += n;
    }
    return platform::WideToAnsi(wide);
}

// The first bad value; reading stops there.
struct Refusal {
    // Thrown by value and not derived from std::exception, so ReadJsonSeed needs a handler of its
    // own for it.
    std::string text;
};

// A key or path as it may be shown: control characters escaped.
std::string Shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The cast matters where char is signed: without it, each byte of a UTF-8 sequence (0x80
        // and up) would compare as negative and be escaped as if it were a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Words for the end of a refusal ("a text was expected, not a number"). The kinds are tested one
// by one, so what is left at the end is an object.
const char* TypeName(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true or false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

// Where a value is: its JSON Pointer and the key that names it (for a list element, the
// list's key).
struct At {
    // Both parts are kept as the seed spells them, in UTF-8; Refuse makes them printable. Each
    // step down builds a new At, so the place of a parent stays valid for its other children.
    std::string path, key;
    At Member(const std::string& name) const {
        std::string escaped;
        for (char c : name) {
            if (c == '~')
                escaped += "~0";
            else if (c == '/')
                escaped += "~1";
            else
                escaped += c;
        }
        // The path takes the escaped name and the key the plain one. Under /libraries/0 a member
        // "a/b" becomes /libraries/0/a~1b, so the slash in the name cannot be taken for a further
        // level.
        return {path + "/" + escaped, name};
    }
    At Element(size_t index) const { return {path + "/" + std::to_string(index), key}; }
    // Being noreturn is what lets IntValue and Object::Bool end in a call to it without returning
    // a value.
    [[noreturn]] void Refuse(const std::string& why) const {
        throw Refusal{"\"" + Shown(key) + "\" at " + Shown(path.empty() ? "/" : path) + ": " + why};
    }
};

// A text value in code page 1252.
std::string TextValue(const json& v, const At& at) {
    // The type is checked before get_ref, which needs a string. A zero byte in UTF-8 can only be
    // U+0000, so searching the undecoded bytes finds each NUL, and it is done before the
    // conversion so that the refusal concerns the text as the seed has it.
    if (!v.is_string()) at.Refuse(std::string("a text was expected, not ") + TypeName(v));
    const std::string& utf8 = v.get_ref<const std::string&>();
    if (utf8.find('\0') != std::string::npos) at.Refuse("the text holds a NUL character");
    return Ansi(utf8);
}

// Returns the value only if it is a whole number within int; every other case ends in Refuse,
// which throws. The order of the tests counts, because the parser's number kinds overlap.
int IntValue(const json& v, const At& at) {
    static const std::string range = " is out of range (an integer from " +
                                     std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
                                     ")";
    // The parser stores integers without a minus sign as unsigned, and is_number_integer is true
    // for those too. They must be caught here first: 18446744073709551615 read as int64_t would
    // turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) at.Refuse(v.dump() + range);
        return static_cast<int>(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n < INT_MIN || n > INT_MAX) at.Refuse(v.dump() + range);
        return static_cast<int>(n);
    }
    // Integers too long for 64 bits also arrive as floating point, so the range is tested first to
    // give the fitting reason: 1e30 is out of range, while 2.5, and 2.0 as well, is refused as not
    // an integer.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d < INT_MIN || d > INT_MAX) at.Refuse(v.dump() + range);
        at.Refuse(v.dump() + " is not an integer");
    }
    at.Refuse(std::string("an integer was expected, not ") + TypeName(v));
}

// The members of one JSON object of the seed.
class Object {
  public:
    // The checks run on construction, so an Object that exists wraps a JSON object whose own keys
    // hold no NUL. Nested values are checked only when they are read in turn.
    Object(const json& value, At at) : m_value(value), m_at(std::move(at)) {
        if (!value.is_object())
            m_at.Refuse(std::string("an object was expected, not ") + TypeName(value));
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key().find('\0') != std::string::npos)
                m_at.Member(it.key()).Refuse("the key holds a NUL character");
    }

    const At& Where() const { return m_at; }
    // Null means the key is missing. A key present with the value null is found, so Text, Int and
    // the others refuse it rather than take their default. The pointer leads into the parsed
    // document and lives as long as that does.
    const json* Find(const char* key) const {
        auto it = m_value.find(key);
        return it == m_value.end() ? nullptr : &*it;
    }
    std::string Text(const char* key, const std::string& fallback = "") const {
        const json* v = Find(key);
        return v ? TextValue(*v, m_at.Member(key)) : fallback;
    }
    int Int(const char* key) const {
        const json* v = Find(key);
        return v ? IntValue(*v, m_at.Member(key)) : 0;
    }
    bool Bool(const char* key) const {
        const json* v = Find(key);
        if (!v) return false;
        if (v->is_boolean()) return v->get<bool>();
        // A number goes through IntValue, so 0 is false, 1 or -3 is true, and 0.5 is refused.
        if (v->is_number()) return IntValue(*v, m_at.Member(key)) != 0;
        m_at.Member(key).Refuse(std::string("true, false or an integer was expected, not ") +
                                TypeName(*v));
    }
    // The elements of a list member (none when it is missing), each with its place.
    std::vector<std::pair<const json*, At>> List(const char* key) const {
        std::vector<std::pair<const json*, At>> out;
        const json* v = Find(key);
        if (!v) return out;
        const At at = m_at.Member(key);
        if (!v->is_array()) at.Refuse(std::string("a list was expected, not ") + TypeName(*v));
        // Each element gets its own place, such as /libraries/2 for the third library, while its
        // key stays that of the list. The pointers lead into the parsed document, so nothing is
        // copied.
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back({&(*v)[i], at.Element(i)});
        return out;
    }
    std::vector<Object> Objects(const char* key) const {
        std::vector<Object> out;
        // An element that is not an object is refused by the Object constructor, before the caller
        // sees any element of the list.
        for (const auto& [value, at] : List(key))
            out.emplace_back(*value, at);
        return out;
    }
    std::vector<std::string> Texts(const char* key) const {
        std::vector<std::string> out;
        for (const auto& [value, at] : List(key))
            out.push_back(TextValue(*value, at));
        return out;
    }
    // The members of an object member (none when it is missing).
    std::vector<std::pair<std::string, std::pair<const json*, At>>> Members(const char* key) const {
        std::vector<std::pair<std::string, std::pair<const json*, At>>> out;
        const json* v = Find(key);
        if (!v) return out;
        // Built for its constructor, which refuses a value that is no object and keys holding a
        // NUL, and for the path of each member. The names returned are still UTF-8; callers
        // convert them with Ansi.
        const Object inner(*v, m_at.Member(key));
        for (auto it = v->begin(); it != v->end(); ++it)
            out.push_back({it.key(), {&it.value(), inner.m_at.Member(it.key())}});
        return out;
    }

  private:
    // A reference, not a copy: the parsed document must outlive each Object made from it.
    // ReadJsonSeed keeps it in root for the whole reading.
    const json& m_value;
    At m_at;
};

// An object without a key, or with an empty one, is left unkeyed, so nothing else in the seed can
// name it.
void Keyed(Node& n, const Object& o) {
    const std::string key = o.Text("key");
    if (!key.empty()) n.Key(key);
}

// Adds one diagram of a library with its whole subtree. Missing settings are still written with
// defaults: type "Independent", units 0 and 0, not a template. A refusal below leaves by
// exception, with what was added so far still in the builder.
void ReadDiagram(Node& lib, const Object& d) {
    Node& diagram = lib.Diagram(d.Text("name"));
    Keyed(diagram, d);
    diagram.Type(d.Text("type", "Independent"));
    diagram.Units(d.Int("dbms"), d.Int("client"));
    diagram.Template(d.Bool("template"));
    for (const Object& r : d.Objects("relationships")) {
        Node& relationship = diagram.Relationship(r.Text("name"));
        Keyed(relationship, r);
    }
    for (const Object& e : d.Objects("entities")) {
        Node& entity = diagram.Entity(e.Text("name"));
        Keyed(entity, e);
        const std::string definition = e.Text("definition");
        if (!definition.empty()) entity.Text("Definition", definition);
        entity.Hidden(e.Bool("hidden")).Derived(e.Bool("derived"));
        for (const Object& a : e.Objects("attributes")) {
            Node& attribute = entity.Attribute(a.Text("name"));
            Keyed(attribute, a);
            // The relationship it migrated through, by key; 0 (or nothing) for none.
            const json* through = a.Find("relationship");
            // Numbers are split off because Text would refuse them. 0 passes and leaves the
            // attribute without Through, 7 is refused, and a missing key takes the else branch
            // with an empty name.
            if (through && through->is_number()) {
                if (a.Int("relationship") != 0)
                    a.Where().Member("relationship").Refuse("a relationship is named by its key");
            } else {
                attribute.Through(a.Text("relationship"));
            }
        }
    }
    for (const Object& s : d.Objects("subject_areas")) {
        Node& sa = diagram.SubjectArea(s.Text("name"));
        Keyed(sa, s);
        // Members may be one text or a list: "*" alone stands for every entity of the diagram,
        // ["a", "b"] adds two. Texts would refuse the single text, so it is told apart first.
        const json* members = s.Find("members");
        if (members && members->is_string())
            sa.Member(s.Text("members"));
        else
            for (const std::string& m : s.Texts("members"))
                sa.Member(m);
        for (const Object& disp : s.Objects("displays")) {
            Node& display = sa.Display(disp.Text("name"));
            for (const auto& [key, place] : disp.Members("rect")) {
                const auto& [value, at] = place;
                // The size is checked before the loop below indexes four elements. Each number
                // then has its own place, so a bad y1 is reported at index 1 under the rectangle's
                // key.
                if (!value->is_array() || value->size() != 4)
                    at.Refuse("a rectangle is a list of four integers: x1, y1, x2, y2");
                int c[4];
                for (size_t i = 0; i < 4; ++i)
                    c[i] = IntValue((*value)[i], at.Element(i));
                display.Rect(Ansi(key), c[0], c[1], c[2], c[3]);
            }
        }
    }
    for (const Object& v : d.Objects("versions"))
        diagram.Version(v.Text("name"), v.Bool("archive"));
}

void ReadProcessModel(Node& lib, const Object& p) {
    Node& model = lib.ProcessModel(p.Text("name"));
    Keyed(model, p);
    model.Flag("ZLQuorvantIdFlag", p.Bool("synced") ? 1 : 0);
    for (const Object& a : p.Objects("activities")) {
        Node& activity = model.Activity(a.Text("name"));
        Keyed(activity, a);
    }
    for (const Object& m : p.Objects("mirror_entities")) {
        Node& mirror = model.MirrorEntity(m.Text("name"));
        Keyed(mirror, m);
        mirror.Link(m.Text("link"));
        // Written even when the seed leaves it out, as 0; for the attributes below the flag is set
        // only when the seed has it.
        mirror.Flag("ZLZelmoGeneratedFlag", m.Int("generated"));
        for (const Object& a : m.Objects("attributes")) {
            Node& attribute = mirror.Attribute(a.Text("name"));
            Keyed(attribute, a);
            attribute.Link(a.Text("link"));
            if (a.Find("generated")) attribute.Flag("ZLZelmoGeneratedFlag", a.Int("generated"));
        }
    }
    for (const Object& a : p.Objects("associations")) {
        Node& association = model.Association(a.Text("entity"));
        Keyed(association, a);
    }
    static const std::pair<const char*, const char*> kFlags[] = {{"create", "ZLCreateFlag"},
                                                                 {"read", "ZLReadFlag"},
                                                                 {"update", "ZLUpdateFlag"},
                                                                 {"delete", "ZLDeleteFlag"}};
    for (const Object& c : p.Objects("cruds")) {
        Node& crud = model.Crud(c.Text("activity"), c.Text("association"));
        if (const json* flags = c.Find("flags")) {
            const Object f(*flags, c.Where().Member("flags"));
            // Only flags the seed names are set: {"create": 1, "read": 0} sets two properties, one
            // of them to 0, and leaves the other two unset. Other names under "flags" are ignored.
            for (const auto& [name, prop] : kFlags)
                if (f.Find(name)) crud.Flag(prop, f.Int(name));
        }
    }
    for (const Object& d : p.Objects("diagrams")) {
        Node& diagram = model.Diagram(d.Text("name"));
        diagram.Represents(d.Text("represents"));
        diagram.Flag("ZLFEOFlag", d.Int("feo"));
        for (const std::string& box : d.Texts("boxes"))
            diagram.Box(box);
    }
    for (const Object& o : p.Objects("others")) {
        Node& other = model.Other(o.Text("class"), o.Text("name"));
        Keyed(other, o);
    }
}

} // namespace

// Parses the whole text first, then walks the tree into the builder. The builder must not be null;
// the other pointers may be. It is filled while reading, so after false it holds the part read
// before the bad value.
bool ReadJsonSeed(const std::string& text, Builder* builder, std::string* repository,
                  std::string* owner, std::string* error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const std::exception& e) {
        if (error) *error = std::string("not a JSON seed: ") + e.what();
        return false;
    }
    Builder& read = *builder;
    // Held in locals so that the caller's strings are touched only after the whole seed has been
    // accepted.
    std::string name, ownerLogin;
    try {
        const Object seed(root, At{"", "seed"});
        name = seed.Text("repository");
        ownerLogin = seed.Text("owner");
        for (const Object& u : seed.Objects("users"))
            read.User(u.Text("name"), u.Text("login"), u.Bool("admin"));
        for (const Object& p : seed.Objects("profiles")) {
            std::vector<std::pair<std::string, std::string>> grants;
            // "grant" maps a context class to a list of permission types, flattened into pairs:
            // one class with two types gives two pairs, an empty list none.
            for (const auto& [context, place] : p.Members("grant")) {
                const auto& [value, at] = place;
                if (!value->is_array())
                    at.Refuse(std::string("a list was expected, not ") + TypeName(*value));
                for (size_t i = 0; i < value->size(); ++i)
                    grants.push_back({Ansi(context), TextValue((*value)[i], at.Element(i))});
            }
            read.Profile(p.Text("name"), grants);
        }
        for (const Object& l : seed.Objects("libraries")) {
            Node& lib = read.Library(l.Text("name"));
            // Both settings are written for each library, so a missing key gives an explicit "N".
            lib.Text("Auto-Archive", l.Bool("auto_archive") ? "Y" : "N");
            lib.Text("UD Enabled", l.Bool("ud_enabled") ? "Y" : "N");
            for (const Object& a : l.Objects("assign"))
                lib.Assign(a.Text("user"), a.Text("profile"));
            for (const Object& d : l.Objects("diagrams"))
                ReadDiagram(lib, d);
            for (const Object& p : l.Objects("process_models"))
                ReadProcessModel(lib, p);
        }
    } catch (const Refusal& r) {
        if (error) *error = "bad seed value: " + r.text;
        return false;
    } catch (const std::exception& e) {
        if (error) *error = std::string("bad seed value: ") + e.what();
        return false;
    }
    if (repository) *repository = name;
    if (owner) *owner = ownerLogin;
    return true;
}

} // namespace objmodel::seed
