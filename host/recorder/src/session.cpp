// The host sequence on one container and its report.
#include "qxrec/session.h"

#include "zktexp/procedure.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "session_parts.h"

namespace qxrec {

// Objects keep their fields in the order written.
using Json = nlohmann::ordered_json;

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one:
// no overlong forms, no surrogates (U+D800 to U+DFFF), nothing above U+10FFFF.
size_t Utf8Length(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const unsigned lead = byte(0);
    size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return length;
}

// The text as valid UTF-8: well-formed sequences stay as they are, and a byte that is not part of
// one becomes the character of the same number (its Latin-1 reading), so the JSON stays valid and
// shows the byte.
std::string Utf8Text(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {
            out += s[i];
        } else if (size_t length = Utf8Length(s, i); length > 0) {
            out.append(s, i, length);
            i += length - 1;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string JsonString(const std::string& s) { return Json(Utf8Text(s)).dump(); }

void Walk(QX_Containable* object, const std::function<void(QX_Containable*)>& visit) {
    visit(object);
    for (QX_Containable* member : object->Members()) Walk(member, visit);
    if (auto* array = dynamic_cast<QX_Matrix*>(object))
        for (size_t i = 0; i < array->ElementCount(); ++i) Walk(array->ElementAt(i), visit);
    if (auto* replaceable = dynamic_cast<QX_VirtualBase*>(object)) Walk(replaceable->VirtualLink(), visit);
}

namespace {

bool ParseAttr(const std::string& name, QX_Attr& attr) {
    for (int i = 0; i < static_cast<int>(QX_Attr::Count); ++i) {
        if (SUValue::CompareCI(name.c_str(), AttrName(static_cast<QX_Attr>(i))) == 0) {
            attr = static_cast<QX_Attr>(i);
            return true;
        }
    }
    return false;
}

// Splits NAME(args) into the name and its index values; false when malformed.
bool ParseSegment(const std::string& segment, std::string& name, std::vector<zkt::Index>& key) {
    size_t open = segment.find('(');
    name = segment.substr(0, open);
    key.clear();
    if (open == std::string::npos) return !name.empty();
    if (segment.back() != ')') return false;
    std::string inner = segment.substr(open + 1, segment.size() - open - 2);
    size_t i = 0;
    while (i <= inner.size()) {
        if (i < inner.size() && inner[i] == '"') {
            size_t close = inner.find('"', i + 1);
            if (close == std::string::npos) return false;
            key.push_back(zkt::Index::Text(inner.substr(i + 1, close - i - 1).c_str()));
            i = close + 1;
        } else {
            size_t comma = inner.find(',', i);
            std::string text = inner.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            int32_t v = 0;
            auto res = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
            key.push_back(zkt::Index::Int(v));
            i = comma == std::string::npos ? inner.size() : comma;
        }
        if (i >= inner.size()) break;
        if (inner[i] != ',') return false;
        ++i;
    }
    return !name.empty();
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (char c : path) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        if (c == '.' && depth == 0 && !quoted) {
            out.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    out.push_back(current);
    return out;
}

// The containers of the tree below root (root itself not), owners first.
std::vector<QX_Container*> ContainersBelow(QX_Containable* root) {
    std::vector<QX_Container*> out;
    Walk(root, [&](QX_Containable* object) {
        if (auto* container = dynamic_cast<QX_Container*>(object); container && object != root)
            out.push_back(container);
    });
    return out;
}

// Runs the assignments of each container in the order given. A container that an earlier call
// released (an array element whose set that call emptied) is never reached again.
template <class Iterator>
void AssignEach(Iterator first, Iterator last, int32_t a, int32_t b) {
    zkt::DestroyedObjects released;
    for (; first != last; ++first)
        if (!released.Contains(*first)) {
            zkt::AssignmentScope scope(*first);
            (*first)->ExecuteAssignments(a, b);
        }
}

// The host's notes on an assignment that the target did not take because it holds the user's
// value, or a value that its owner gave it (a sub-model's own default then gives way).
const char* const kKeptNote = "kept the user's value";
const char* const kOwnerKeptNote = "kept its owner's value";

Json List(const std::vector<std::string>& items) {
    Json out = Json::array();
    for (auto& item : items) out.push_back(Utf8Text(item));
    return out;
}

}  // namespace

namespace {

// Where a path goes through an element that its array does not have (yet): the array, the
// element's key and the rest of the path below the element (empty for the element itself).
struct MissingElement {
    QX_Matrix* array = nullptr;
    std::vector<zkt::Index> key;
    std::string rest;
};

QX_VarParamProp* Locate(QX_Containable* root, const std::string& path, std::string& error, MissingElement* missing) {
    QX_Containable* current = root;
    const std::vector<std::string> segments = SplitPath(path);
    for (size_t s = 0; s < segments.size(); ++s) {
        const std::string& segment = segments[s];
        std::string name;
        std::vector<zkt::Index> key;
        if (!ParseSegment(segment, name, key)) {
            error = "malformed member path \"" + path + "\"";
            return nullptr;
        }
        QX_Attr attr{};
        auto* value = dynamic_cast<QX_VarParam*>(current);
        if (value && key.empty() && ParseAttr(name, attr)) {
            current = &value->Property(attr);
            continue;
        }
        if (auto* port = dynamic_cast<QX_GENERICPORT*>(current); port && key.empty() && name == "FLAG") {
            current = &port->m_logicalFlag;
            continue;
        }
        QX_Containable* next = current->FindProperty(name.c_str());
        if (next == nullptr) {
            error = "no member \"" + name + "\" in \"" + path + "\"";
            return nullptr;
        }
        // A global member stands for the flowsheet's global parameter it is bound to, a bound
        // reference for its holder's member.
        if (auto* global = dynamic_cast<QX_GlobalBase*>(next); global != nullptr && key.empty())
            next = global->GlobalLink();
        if (auto* reference = dynamic_cast<QX_ExternalBase*>(next); reference != nullptr && reference->Bound())
            next = reference->ExternalLink();
        // A replaceable member leads to the object linked to it, as a plain sub-model's member
        // leads to the sub-model, but for the sub-properties of its own text.
        if (auto* replaceable = dynamic_cast<QX_VirtualBase*>(next)) {
            const bool ends = s + 1 == segments.size();
            std::string following;
            std::vector<zkt::Index> followingKey;
            const bool toAttribute = !ends && ParseSegment(segments[s + 1], following, followingKey) &&
                                     followingKey.empty() && ParseAttr(following, attr);
            next = ThroughReplaceable(*replaceable, segment, name, !key.empty(), ends, toAttribute, error);
            if (next == nullptr) return nullptr;
        }
        if (!key.empty()) {
            auto* array = dynamic_cast<QX_Matrix*>(next);
            if (array == nullptr) {
                error = "\"" + name + "\" is not an array";
                return nullptr;
            }
            QX_Containable* element = nullptr;
            for (size_t i = 0; i < array->ElementCount() && !element; ++i) {
                const auto& k = array->KeyAt(i);
                bool same = k.size() == key.size();
                for (size_t j = 0; same && j < k.size(); ++j) same = zkt::SameIndex(k[j], key[j]);
                if (same) element = array->ElementAt(i);
            }
            if (element == nullptr) {
                error = "\"" + segment + "\" is not an element of \"" + name + "\"";
                if (missing != nullptr) {
                    missing->array = array;
                    missing->key = key;
                    missing->rest.clear();
                    for (size_t r = s + 1; r < segments.size(); ++r)
                        missing->rest += (r > s + 1 ? "." : "") + segments[r];
                }
                return nullptr;
            }
            next = element;
        }
        current = next;
    }
    auto* target = dynamic_cast<QX_VarParamProp*>(current);
    if (target == nullptr || dynamic_cast<QX_Container*>(current) || dynamic_cast<QX_Matrix*>(current))
        error = "\"" + path + "\" takes no value";
    return error.empty() ? target : nullptr;
}

}  // namespace

QX_VarParamProp* FindTarget(QX_Containable* root, const std::string& path, std::string& error) {
    return Locate(root, path, error, nullptr);
}

uint16_t UserValueKind(QX_VarParamProp& target) {
    if (auto* sub = dynamic_cast<QX_SubProperty*>(&target)) return sub->Target().AttributeKind(sub->Attr());
    if (auto* value = dynamic_cast<QX_VarParam*>(&target)) return value->AttributeKind(QX_Attr::VALUE);
    return SU_REAL;
}

namespace {

bool ParseInt32(const std::string& text, int32_t& out) {
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Why a set value of the user's is refused for holding more elements than a set holds.
std::string TooLong(const std::string& text) {
    return "\"" + text + "\" is too long: it gives more than " + std::to_string(kMaxRangeElements) +
           " elements, and a set holds at most " + std::to_string(kMaxRangeElements);
}

// The distinct integers of ranges, counted without making them: runs of consecutive integers,
// merged as they meet.
class Coverage {
public:
    void Add(int64_t first, int64_t last) {
        if (first > last) return;
        auto run = m_runs.upper_bound(first);
        if (run != m_runs.begin() && std::prev(run)->second >= first - 1) --run;
        while (run != m_runs.end() && run->first <= last + 1) {
            first = std::min(first, run->first);
            last = std::max(last, run->second);
            m_count -= run->second - run->first + 1;
            run = m_runs.erase(run);
        }
        m_runs.emplace(first, last);
        m_count += last - first + 1;
    }
    int64_t Count() const { return m_count; }

private:
    std::map<int64_t, int64_t> m_runs;  // first -> last
    int64_t m_count = 0;
};

// An integer set from the user's text: elements separated by commas or, as in the host's set
// text, each followed by a double quote; ":n" after an element extends it to the range up to n
// (1":4" is 1 to 4). A set holds each element once and at most kMaxRangeElements of them, however
// the text gives them: its elements are counted before it is made, so that a text of many long
// ranges makes nothing. The checked elements are handed to the host's own set-text reading.
bool IntegerSet(const std::string& text, SUValue& out, std::string& error) {
    out = QX_IntSetValue(nullptr);
    if (text.empty()) return true;
    std::vector<std::string> elements;
    std::string current;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',' && text[i] != '"') {
            current += text[i];
            continue;
        }
        // A quote closes its element; the end of the text after a quote closes none.
        if (i == text.size() && text.back() == '"') break;
        elements.push_back(current);
        current.clear();
    }
    std::string setText;
    Coverage coverage;
    bool havePrevious = false;
    int32_t previous = 0;
    for (const std::string& element : elements) {
        int32_t value = 0;
        const bool range = !element.empty() && element[0] == ':';
        if (!ParseInt32(range ? element.substr(1) : element, value)) {
            error = "\"" + element + "\" in \"" + text +
                    "\" is not an integer (an integer set takes integers, such as 1,2 or 1\":4\" for 1 to 4)";
            return false;
        }
        if (range && !havePrevious) {
            error = "the range \"" + element + "\" in \"" + text + "\" has no first element (write 1\":4\" for 1 to 4)";
            return false;
        }
        // A range adds the integers after the element before it, up to its own (none when its own
        // is not larger).
        coverage.Add(range ? int64_t{previous} + 1 : value, value);
        if (coverage.Count() > kMaxRangeElements) {
            error = TooLong(text);
            return false;
        }
        setText += element + '"';
        previous = value;
        havePrevious = true;
    }
    out = QX_IntSetValue(setText.c_str());
    return true;
}

}  // namespace

bool SetUserValue(QX_VarParamProp& target, const std::string& text, std::string& error) {
    const uint16_t code = UserValueKind(target);
    SUValue v;
    if (code == SU_REAL) {
        double d = 0.0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), d);
        if (!text.empty() && res.ec == std::errc::result_out_of_range && res.ptr == text.data() + text.size()) {
            error = "\"" + text + "\" is out of the range of a double-precision number";
            return false;
        }
        if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) {
            error = "\"" + text + "\" is not a number";
            return false;
        }
        v = SUValue(d);
    } else if (code == SU_INTEGER) {
        int32_t i = 0;
        if (!ParseInt32(text, i)) {
            error = "\"" + text + "\" is not a 32-bit integer";
            return false;
        }
        v = SUValue(i);
    } else if (code == SU_LOGICAL) {
        if (text == "true" || text == "1" || text == "yes") {
            v = SUValue(true);
        } else if (text == "false" || text == "0" || text == "no") {
            v = SUValue(false);
        } else {
            error = "\"" + text + "\" is not a logical (true or false)";
            return false;
        }
    } else if (code == SU_TEXT || target.IsComponentListName()) {
        // A component list takes the name of a list of the flowsheet, as the library gives it.
        v = SUValue(text.c_str(), SU_TEXT);
    } else if (dynamic_cast<QX_INTEGERSET*>(&target) != nullptr) {
        if (!IntegerSet(text, v, error)) return false;
    } else {
        QX_SetValue set(SU_SET);
        size_t start = 0;
        while (start <= text.size() && !text.empty()) {
            size_t comma = text.find(',', start);
            set += text.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str();
            if (set.SetSize() > kMaxRangeElements) {
                error = TooLong(text);
                return false;
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        v = set;
    }
    if (!target.SetUser(v)) {
        error = "the value \"" + text + "\" was refused";
        return false;
    }
    return true;
}

// The stand-in holder: a generic model whose members the session made, one per reference of the
// container, and the set {1} over which its integer-indexed arrays run.
struct Session::HeldObjects {
    QX_GENERICMODEL* holder = nullptr;
    QX_INTEGERSET one;
    std::vector<QX_Containable*> members;

    ~HeldObjects() {
        // The members leave the holder before it goes: each tells its owner as it is destroyed.
        for (auto it = members.rbegin(); it != members.rend(); ++it) delete *it;
        if (holder) holder->Release();
    }
};

Session::Session(const std::function<QX_Container*()>& factory) {
    m_liveBefore = static_cast<int64_t>(zkt::alloc_stats().live);
    m_flowsheet = std::make_unique<zkt::Flowsheet>();
    m_container = factory();
    m_flowsheet->Bind(m_container);
}

Session::~Session() { Release(); }

// The container first, as it reaches into the structures and the holder; then the structures
// with the flowsheet, then the holder.
void Session::Release() {
    if (m_container) m_container->Release();
    m_container = nullptr;
    m_flowsheet.reset();
    m_structures.clear();
    m_names.clear();
    m_held.reset();
}

// The host binds what an object refers to as it makes the object, before it calls it: each
// container's own globals and structure references go to the flowsheet and its references to the
// member of their name above it (an assay's to its stream's; in a bound run the type's own to the
// holder's), and only then is it sized. So a sub-model that the last round's assignments or its
// owner's sizing made reads what it refers to in its first SetDims as in every later call, however
// deep it sits.
void Session::SetDimsAll(QX_Containable* root) {
    Walk(root, [this](QX_Containable* object) {
        auto* container = dynamic_cast<QX_Container*>(object);
        if (container == nullptr) return;
        for (QX_Containable* member : container->Members()) {
            if (auto* global = dynamic_cast<QX_GlobalBase*>(member)) {
                if (!global->Bound()) {
                    m_flowsheet->Bind(global);
                    if (SUValue::CompareCI(global->Name(), "WATERID") == 0) NameTheWater();
                }
            } else if (dynamic_cast<QX_GlobalStructureRefBase*>(member) != nullptr) {
                m_flowsheet->Bind(member);
            } else if (auto* reference = dynamic_cast<QX_ExternalBase*>(member)) {
                Bind(*reference);
            } else if (auto* replaceable = dynamic_cast<QX_VirtualBase*>(member)) {
                ChooseType(*replaceable);
            }
        }
        container->SetDims();
    });
}

namespace {

// The reaction set of the first reaction configuration of the flowsheet, or null.
QX_Set* ReactionSet(const std::vector<QX_Container*>& structures) {
    for (QX_Container* structure : structures)
        if (auto* reactions = dynamic_cast<QX_Set*>(structure->FindProperty("RXNSET"));
            reactions && SUValue::CompareCI(structure->QX_DefaultDESCRIPTION(), "Structure QEVRXNCFG\tV8.0") == 0)
            return reactions;
    return nullptr;
}

bool Within(const QX_Containable* object, const QX_Containable* root) {
    for (; object; object = object->Owner())
        if (object == root) return true;
    return false;
}

}  // namespace

// The models that hold the types of the reaction tree, whose members of a reference's name the
// holder copies the shape of: the reaction model (the rate laws, unions and conversions below it)
// and the configuration model (the heat-of-reaction models below it).
// They are the host's own scaffolding, not part of the run: made, sized and released unrecorded.
struct Session::Enclosing {
    std::vector<QX_Container*> models;
    ~Enclosing() {
        Unrecorded quiet;
        for (QX_Container* model : models) model->Release();
    }
    struct Unrecorded {
        zkt::TraceSink* sink = zkt::SetTraceSink(nullptr);
        ~Unrecorded() { zkt::SetTraceSink(sink); }
    };
};

void Session::UseFactory(const std::function<QX_Container*(const std::string& type)>& factory) { m_makeType = factory; }

// The sets over which the holder sizes an array that a reference of that name refers to: those of
// the enclosing model's array of that name, sized over the flowsheet's configuration, with the
// enclosing model's component list read as the holder's; empty when no enclosing model has one
// of that shape, or one of its sets is the model's own.
std::vector<QX_Set*> Session::ShapeOf(const char* name, size_t dimensions, Enclosing& enclosing) {
    for (QX_Container* model : enclosing.models) {
        auto* array = dynamic_cast<QX_Matrix*>(model->FindProperty(name));
        if (array == nullptr || array->DimensionSets().size() != dimensions) continue;
        std::vector<QX_Set*> sets;
        for (QX_Set* set : array->DimensionSets()) {
            if (set != nullptr && set == dynamic_cast<QX_Set*>(model->ComponentList()))
                sets.push_back(&m_held->holder->Components());
            else if (set != nullptr && !Within(set, model))
                sets.push_back(set);  // a set of the configuration structure
        }
        if (sets.size() == dimensions) return sets;
    }
    return {};
}

void Session::BindHolder() {
    if (m_held) {
        BindBelow(m_container);  // what was made since
        return;
    }
    m_held = std::make_unique<HeldObjects>();
    m_held->holder = new QX_GENERICMODEL(true);
    if (m_held->holder == nullptr) return;
    m_held->holder->AddRef();
    m_held->one.Reset(QX_IntSetValue(1, 1));
    QX_STRINGSET& components = m_held->holder->Components();
    // Over a reaction configuration the holder is the reaction model: its arrays are shaped as
    // the enclosing models' arrays of the same names, and the indices name the first
    // configuration model, class, sub-class and reaction.
    QX_Set* reactions = ReactionSet(m_structures);
    Enclosing enclosing;
    if (reactions && m_makeType) {
        std::string configuration;
        for (auto& [name, structure] : m_names)
            if (structure == reactions->Owner()) configuration = name;
        Enclosing::Unrecorded quiet;
        for (const char* type : {"QEVRXNMODEL", "QEVRXNCFGMODEL"}) {
            QX_Container* model = m_makeType(type);
            if (model == nullptr) continue;
            enclosing.models.push_back(model);
            m_flowsheet->Bind(model);
            if (auto* reference = dynamic_cast<QX_GlobalStructureRefBase*>(model->FindProperty("IRXNCFG")))
                reference->SetUser(SUValue(configuration.c_str(), SU_TEXT));
            model->SetDims();
        }
    }
    for (QX_Containable* member : m_container->Members()) {
        auto* reference = dynamic_cast<QX_ExternalBase*>(member);
        if (reference == nullptr || reference->Bound()) continue;
        auto* object = dynamic_cast<QX_Type*>(reference->NewReferencedObject());
        if (object == nullptr) continue;
        m_held->members.push_back(object);
        const char* name = reference->Name();
        object->AddProperty(m_held->holder, name, nullptr, QX_Direction{}, false);
        if (auto* array = dynamic_cast<QX_Matrix*>(object)) {
            // Otherwise: text indices over the component list, integer ones over {1}.
            std::vector<QX_Set*> sets = ShapeOf(name, array->DimensionSets().size(), enclosing);
            if (sets.empty())
                for (QX_Set*& set : sets = array->DimensionSets())
                    set = dynamic_cast<QX_BASE_I*>(array) ? static_cast<QX_Set*>(&m_held->one) : &components;
            array->FollowSets(sets);
        }
        if (reactions && dynamic_cast<QX_INTEGERPARAMETER*>(object))
            static_cast<QX_VarParamProp*>(object)->SetUser(SUValue(int32_t{1}));
        reference->ExternalBind(object);
    }
    BindBelow(m_container);
}

// The holder's own sub-models (a reaction model's configuration models and concentration
// conversions): sized, their structure references naming the flowsheet's structure of their
// type, their references bound and their assignments run, as their holder would.
void Session::SettleHolder() {
    QX_Container* holder = Holder();
    if (holder == nullptr) return;
    QX_Set* reactions = ReactionSet(m_structures);
    // Sub-models made by a round's assignments are sized, named and bound in the next round,
    // before their own assignments run.
    for (int round = 0; round < 3; ++round) {
        SetDimsAll(holder);
        m_flowsheet->Bind(holder);
        const std::vector<QX_Container*> containers = ContainersBelow(holder);
        Walk(holder, [&](QX_Containable* object) {
            auto* reference = dynamic_cast<QX_GlobalStructureRefBase*>(object);
            if (reference == nullptr || (reference->v() && *reference->v())) return;
            for (auto& [name, structure] : m_names) {
                auto* model = dynamic_cast<QX_ModelType*>(structure);
                if (model && reference->CheckCompatibleStructureType(model)) {
                    reference->SetUser(SUValue(name.c_str(), SU_TEXT));
                    return;
                }
            }
        });
        // The reaction index names the configuration's first reaction once it has one.
        if (reactions && QX_SetValue(reactions->v()).SetSize() > 0)
            if (auto* reaction = dynamic_cast<QX_STRINGPARAMETER*>(holder->FindProperty("IRXN"));
                reaction && !(reaction->v() && *reaction->v()))
                reaction->SetUser(SUValue(QX_SetValue(reactions->v()).String(0), SU_TEXT));
        BindBelow(holder);
        AssignEach(containers.begin(), containers.end(), 1, 0);
    }
    SetDimsAll(holder);
    m_flowsheet->Bind(holder);
    BindBelow(holder);
}

QX_Container* Session::Holder() { return m_held ? m_held->holder : nullptr; }

void Session::AddStructure(const std::string& name, QX_Container* structure) {
    if (auto* model = dynamic_cast<QX_ModelType*>(structure)) {
        // The flowsheet releases a structure of the same name (case ignored) that this one replaces.
        for (auto it = m_names.begin(); it != m_names.end(); ++it) {
            if (SUValue::CompareCI(it->first.c_str(), name.c_str()) == 0) {
                std::erase(m_structures, it->second);
                m_names.erase(it);
                break;
            }
        }
        m_flowsheet->AddStructure(name.c_str(), model);  // takes its own reference
        m_structures.push_back(structure);
        m_names.emplace_back(name, structure);
    }
    structure->Release();
}

void Session::SettleStructures() {
    // A structure's sets are given in stages (its reactions, then what each reaction names): three
    // rounds of sizing and assigning, the owner before what it holds, let each stage's elements
    // exist before the next reads them.
    for (QX_Container* structure : m_structures) {
        m_flowsheet->Bind(structure);
        for (int round = 0; round < 3; ++round) {
            SetDimsAll(structure);
            std::vector<QX_Container*> containers = ContainersBelow(structure);
            containers.insert(containers.begin(), structure);
            AssignEach(containers.begin(), containers.end(), 1, 0);
        }
        SetDimsAll(structure);
    }
}

namespace {

// The object that a session's path starts from and the path below it (see Session::Find), and
// the name of the holder or structure it names, if any.
QX_Containable* PathRoot(Session& session, const std::string& path, std::string& rest, std::string& rootName) {
    const std::vector<std::string> segments = SplitPath(path);
    rest = path;
    rootName.clear();
    if (segments.size() > 1) {
        QX_Containable* root = nullptr;
        if (session.Holder() && SUValue::CompareCI(segments.front().c_str(), "HOLDER") == 0)
            root = session.Holder();
        else if (session.Container().FindProperty(segments.front().c_str()) == nullptr)
            root = dynamic_cast<QX_Container*>(session.Globals().FindStructure(segments.front().c_str()));
        if (root != nullptr) {
            rest = path.substr(segments.front().size() + 1);
            rootName = segments.front();
            return root;
        }
    }
    return &session.Container();
}

enum class Given { kSet, kHeld, kNotFound, kRefused };

// Gives a user's text to the target of a path below root or, where the path goes through an
// element that its array does not have yet, holds it for the element's key so that the element
// the type's assignments make takes it as the user's before they run on it. A text that does not
// fit the target found then goes to failures as "SHOWN: why".
Given GiveUserText(QX_Containable* root, const std::string& path, const std::string& shown, const std::string& text,
                   const std::shared_ptr<std::vector<std::string>>& failures, std::string& error) {
    MissingElement missing;
    QX_VarParamProp* target = nullptr;
    if (!path.empty()) {
        target = Locate(root, path, error, &missing);
    } else if (dynamic_cast<QX_Container*>(root) == nullptr && dynamic_cast<QX_Matrix*>(root) == nullptr) {
        target = dynamic_cast<QX_VarParamProp*>(root);
    }
    if (target == nullptr && missing.array == nullptr) {
        if (error.empty()) error = "\"" + shown + "\" takes no value";
        return Given::kNotFound;
    }
    if (target != nullptr) return SetUserValue(*target, text, error) ? Given::kSet : Given::kRefused;
    error.clear();
    missing.array->HoldForKey(missing.key, [rest = missing.rest, shown, text, failures](QX_Type& element) {
        std::string why;
        const Given given = GiveUserText(&element, rest, shown, text, failures, why);
        if (given == Given::kNotFound || given == Given::kRefused) failures->push_back(shown + ": " + why);
    });
    return Given::kHeld;
}

}  // namespace

QX_VarParamProp* Session::Find(const std::string& path, std::string& error) {
    std::string rest, rootName;
    QX_Containable* root = PathRoot(*this, path, rest, rootName);
    QX_VarParamProp* target = FindTarget(root, rest, error);
    if (target == nullptr && !rootName.empty()) error += " of " + rootName;
    return target;
}

bool Session::SetUser(const std::string& path, const std::string& text, std::string& error) {
    std::string rest, rootName;
    QX_Containable* root = PathRoot(*this, path, rest, rootName);
    switch (GiveUserText(root, rest, path, text, m_heldFailures, error)) {
        case Given::kSet:
        case Given::kHeld: return true;
        case Given::kNotFound:
            if (!rootName.empty()) error += " of " + rootName;
            return false;
        case Given::kRefused:
            error = path + ": " + error;  // which of the user's values did not fit
            return false;
    }
    return false;
}

// The containers that the container holds, however it holds them (members, ports, array
// elements, the objects linked to replaceable members), owners first.
std::vector<QX_Container*> Session::Elements() { return ContainersBelow(m_container); }

// SetUpEquations, then JacPattern, on one container, and the check that the two passes agree.
Session::Passes Session::EquationPasses(QX_Container& c) {
    Passes out;
    zkt::SetEquationStart(0);
    auto* model = dynamic_cast<QX_ModelType*>(&c);
    if (model) model->m_nProcNonZeros = 0;  // the procedure calls' nonzeros of this structure pass
    // Both passes are compared as they are made, so that their terms need not be kept.
    TwinChecker twin;
    size_t declared = 0;
    m_recorder.SetListener([&](const Record& r) {
        if (r.owner != &c) return;
        if (r.kind == zkt::EventKind::NonZero || r.kind == zkt::EventKind::NonZeroIter) ++declared;
        twin.Structure(r);
    });
    out.count = c.SetUpEquations();

    // Pattern buffers for the declared nonzeros and the variables of run-time conditions, with
    // room to spare; the host refuses terms beyond them. Left unfilled: only what JacPattern
    // writes takes memory.
    if (model) declared += static_cast<size_t>(std::max(0, model->m_nProcNonZeros));
    const size_t room = 4 * declared + 1024;
    auto pBuffer = std::make_unique_for_overwrite<int32_t[]>(room);
    auto qBuffer = std::make_unique_for_overwrite<int32_t[]>(room);
    int32_t* p = pBuffer.get();
    int32_t* q = qBuffer.get();
    zkt::SetPatternLimit(pBuffer.get() + room, qBuffer.get() + room);
    m_recorder.SetListener([&](const Record& r) {
        if (r.owner == &c) twin.Emit(r);
    });
    out.emitted = c.JacPattern(p, q, nullptr);
    m_recorder.SetListener(nullptr);
    zkt::SetPatternLimit(nullptr, nullptr);

    out.nonzeros = static_cast<int32_t>(p - pBuffer.get());
    out.twinDetail = twin.Result();
    if (out.count != out.emitted) {
        out.twinDetail += std::string(out.twinDetail.empty() ? "" : "; ") + "SetUpEquations counts " +
                          std::to_string(out.count) + " equations, JacPattern sends " + std::to_string(out.emitted);
    }
    return out;
}

void Session::Run(int32_t a, int32_t b) {
    QX_Container& c = *m_container;
    // The host calls SetDims and ExecuteAssignments again while the assignments change the
    // internal index sets or make or drop sub-models, so that the last call runs over arrays of
    // their final size and every sub-model has been sized and assigned. Each round reaches one
    // level further down a tree of sub-models that make their own (a rate model's reaction model,
    // its per-reaction unions, their rate laws), hence the rounds' limit. Asked to, it drives
    // every container held as well, however it is held (a sub-model as a member, an array
    // element or a replaceable member's object, a port); the container's own ports always. Their
    // own assignments come first, what they hold before them, so that what an owner gives them
    // prevails.
    constexpr int kRounds = 8;
    std::vector<std::string> previous;
    std::vector<QX_Container*> known;
    SettleStructures();
    for (int round = 0; round < kRounds; ++round) {
        SetDimsAll(&c);
        m_flowsheet->Bind(&c);  // members that dimensioning made
        if (Holder()) {
            SettleHolder();
            BindBelow(&c);
        }
        const size_t roundMark = m_roundMark = m_recorder.Mark();
        const auto elements = Elements();
        bool newElements = elements != known;
        // The container's own ports are always driven: its statements read what their assignments set.
        std::vector<QX_Container*> driven;
        for (QX_Container* element : elements)
            if (m_subModels || (element->Owner() == &c && element->IsAPort())) driven.push_back(element);
        {
            // Each call's records, for the sub-model's report; a sub-model released since its
            // call (by a later one, or the container's) has none, nor has what may take its place.
            zkt::DestroyedObjects released;
            m_subModelCalls.clear();
            for (auto it = driven.rbegin(); it != driven.rend(); ++it) {
                if (released.Contains(*it)) continue;
                const size_t first = m_recorder.Mark();
                zkt::AssignmentScope scope(*it);
                (*it)->ExecuteAssignments(a, b);
                m_subModelCalls[*it] = {first, m_recorder.Mark()};
            }
            m_assignMark = m_recorder.Mark();
            {
                zkt::AssignmentScope scope(&c);
                c.ExecuteAssignments(a, b);
            }
            m_assignEnd = m_recorder.Mark();
            std::erase_if(m_subModelCalls, [&released](const auto& call) { return released.Contains(call.first); });
        }
        known = Elements();  // what the assignments made or dropped is new to the next round
        newElements = newElements || known != elements;
        std::vector<std::string> sets;
        for (size_t i = roundMark; i < m_assignEnd; ++i)
            if (m_recorder.Records()[i].kind == zkt::EventKind::IndexSet)
                sets.push_back(m_recorder.Records()[i].objectPath + "=" + m_recorder.Records()[i].valueText);
        if ((sets.empty() || sets == previous) && !newElements) break;
        previous = sets;
    }

    QX_ModelType::m_stLastGroup = 0;
    zkt::AbsentLookups absent;  // the holder's elements that statements looked up and did not find
    const Passes own = EquationPasses(c);
    m_report.equationCount = own.count;
    m_report.emitted = own.emitted;
    m_report.nonzeros = own.nonzeros;
    m_report.twinDetail = own.twinDetail;
    m_report.elements.clear();
    m_report.subModels.clear();
    m_reported = m_subModels ? Elements() : std::vector<QX_Container*>{};
    for (QX_Container* element : m_reported) {
        const Passes passes = EquationPasses(*element);
        ModelReport& sub = m_report.subModels.emplace_back();
        sub.path = PathOf(element, &c);
        sub.equationCount = passes.count;
        sub.emitted = passes.emitted;
        sub.nonzeros = passes.nonzeros;
        sub.twin = passes.twinDetail.empty();
        sub.twinDetail = passes.twinDetail;
        m_report.elements.push_back({sub.path, passes.count, passes.nonzeros, passes.twinDetail});
        if (!passes.twinDetail.empty()) {
            m_report.twinDetail +=
                std::string(m_report.twinDetail.empty() ? "" : "; ") + "in " + sub.path + ": " + passes.twinDetail;
        }
    }
    m_report.twin = m_report.twinDetail.empty();
    // A statement skipped because the holder lacks an element it reads is said once per element.
    if (QX_Container* holder = Holder())
        for (const auto& lookup : absent.Seen())
            if (Within(lookup.array, holder))
                m_report.notes.push_back("skipped: " + PathOf(lookup.array, holder) + lookup.key +
                                         " is not held; the statements that read it are not sent");
}

namespace {

// The path below the root of an object recorded with its full path: the record's own text, as
// the object may be gone by now (an array element dropped when its set changed).
std::string Below(const std::string& full, const std::string& root) {
    if (root.empty() || full.size() <= root.size() || full.compare(0, root.size(), root) != 0) return full;
    if (full[root.size()] == '.') return full.substr(root.size() + 1);
    if (full[root.size()] == '(') return full.substr(root.size());
    return full;
}

}  // namespace

Report Session::Finish() {
    QX_Container& c = *m_container;
    Report& r = m_report;
    const std::string root = PathOf(&c);

    // One walk over the records: each member's last registration (an object registered at an
    // address that a released one had comes later), the run's missing elements and its notes.
    std::unordered_map<const QX_Containable*, size_t> registered;
    std::unordered_set<std::string> seenNotes;
    const auto& records = m_recorder.Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& rec = records[i];
        if (rec.kind == zkt::EventKind::Register) registered[rec.object] = i;
        if (rec.kind == zkt::EventKind::MissingElement && i >= m_roundMark) ++r.missingElements;
        if (rec.kind == zkt::EventKind::Note || rec.kind == zkt::EventKind::PatternOverflow ||
            rec.kind == zkt::EventKind::UnboundLink || rec.kind == zkt::EventKind::MissingElement) {
            // Each note once, however many rounds and reads give it; a plain note without its
            // kind, which the report's own "note: " says.
            std::string note = rec.kind == zkt::EventKind::Note ? "" : std::string(zkt::EventKindName(rec.kind)) + ": ";
            note += rec.objectPath;
            if (!rec.text.empty()) note += (rec.objectPath.empty() ? "" : " ") + rec.text;
            if (seenNotes.insert(note).second) r.notes.push_back(std::move(note));
        }
    }

    // A container's own report: its members, the assignments its last call made (the records
    // from first to last), and the equations and conditions it sent, with paths below the run's
    // container.
    auto describe = [&](QX_Container& model, size_t first, size_t last, ModelReport& out) {
        out.id = model.QX_DefaultDESCRIPTION() ? model.QX_DefaultDESCRIPTION() : "";
        for (QX_Containable* member : model.Members()) {
            auto at = registered.find(member);
            if (at == registered.end()) continue;
            const Record& rec = records[at->second];
            MemberReport& m = out.members.emplace_back();
            m.name = rec.name;
            m.type = rec.typeName;
            m.description = rec.text;
            m.nullDescription = rec.note == "null";
            m.direction = rec.n0;
            if (auto* type = dynamic_cast<const QX_Type*>(member)) m.hostPortType = type->HostPortType();
        }
        for (size_t i = first; i < last; ++i) {
            const Record& rec = records[i];
            if (rec.kind != zkt::EventKind::Assign && rec.kind != zkt::EventKind::IndexSet) continue;
            AssignmentReport& a = out.assignments.emplace_back();
            a.ordinal = rec.ordinal;
            a.target = Below(rec.objectPath, root);
            a.kind = rec.hasValue ? ValueKindName(rec.valueKind) : "none";
            a.value = rec.valueText;
            a.a = rec.a;
            a.b = rec.b;
            if (rec.kind == zkt::EventKind::IndexSet) a.pass = rec.n0;
            a.note = rec.note;
            if (rec.note == kKeptNote || rec.note == kOwnerKeptNote) {
                a.kept = true;
                a.userValue = rec.text;
            }
        }
        auto* sent = dynamic_cast<QX_ModelType*>(&model);
        if (sent == nullptr) return;
        out.equations.reserve(sent->Expressions().equations.size());
        for (auto& e : sent->Expressions().equations) {
            std::vector<std::string> tokens = TokenTexts(e.tokens, &c);
            std::string infix;
            if (e.procedure) {
                // A procedure equation: its output, then the inputs the procedure reads. Its size is
                // known before it is written: at a thousand components such texts add up to
                // tens of megabytes.
                size_t size = 32;
                for (auto& t : tokens) size += t.size();
                infix.reserve(size);
                infix = "procedure output ";
                infix.append(tokens.empty() ? std::string("?") : tokens.front().substr(4));
                for (size_t i = 1; i < tokens.size(); ++i) infix.append(i == 1 ? " of " : ", ").append(tokens[i], 4);
            } else {
                infix = Infix(e.tokens, &c);
            }
            out.equations.push_back({e.name, e.group, e.index, std::move(tokens), std::move(infix)});
        }
        for (auto& cond : sent->Expressions().conditions)
            out.conditions.push_back(
                {cond.label, cond.first, cond.level, TokenTexts(cond.tokens, &c), Infix(cond.tokens, &c)});
    };
    describe(c, m_assignMark, m_assignEnd, r);
    for (size_t k = 0; k < m_reported.size(); ++k) {
        auto call = m_subModelCalls.find(m_reported[k]);
        const auto [first, last] = call == m_subModelCalls.end() ? std::pair<size_t, size_t>{} : call->second;
        describe(*m_reported[k], first, last, r.subModels[k]);
    }
    m_reported.clear();

    Release();
    r.allocationsLive = static_cast<int64_t>(zkt::alloc_stats().live) - m_liveBefore;
    return std::move(m_report);  // the report can be large: handed over, not copied
}

namespace {

// A small structure that makes the statements of a type that reads one appear: its type, its
// name in the flowsheet, the components it needs and its values in the order given (each may
// address elements that the values before it sized).
struct DefaultStructure {
    const char* type;
    const char* name;
    std::vector<std::string> components;
    std::vector<std::pair<std::string, std::string>> values;
};

// One reaction A + B -> C in the vapour per rate-law class named (PowerLaw, LHHW, GLHHW, Equil,
// Custom), R1, R2 and so on, each first order in A and B and in a class of its own, on mole
// fractions, their heats of reaction calculated. An adsorption reaction carries one adsorption term
// on A, first order, with its four constant coefficients: its statements read every one of them.
DefaultStructure Configuration(const std::vector<std::string>& classes) {
    DefaultStructure d{"QEVRXNCFG", "CFG", {"A", "B", "C"}, {}};
    auto& v = d.values;
    auto reaction = [](size_t k) { return "R" + std::to_string(k + 1); };
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    std::string all;
    for (size_t k = 0; k < classes.size(); ++k) all += (k ? "," : "") + reaction(k);
    v.push_back({"RXNSET", all});
    v.push_back({"NCLS", std::to_string(classes.size())});
    for (size_t k = 0; k < classes.size(); ++k) {
        const std::string n = std::to_string(k + 1), r = quoted(reaction(k));
        v.push_back({"ACTIVECLS(" + n + ")", classes[k]});
        v.push_back({"RXNLIST(" + n + ")", reaction(k)});
        v.push_back({"RXNCLS(" + r + ",1)", n});
        v.push_back({"RXNCLS(" + r + ",2)", "1"});
    }
    for (size_t k = 0; k < classes.size(); ++k) {
        const std::string r = "RXNPARAM(" + quoted(reaction(k)) + ").";
        v.push_back({r + "PHASE", "Vapor"});
        v.push_back({r + "REACTANTS", "A,B"});
        v.push_back({r + "PRODUCTS", "C"});
        v.push_back({r + "ACTIVECOMPS", "A,B"});
    }
    for (const char* c : {"A", "B", "C"}) v.push_back({"CSTOICH(\"Vapor\",\"" + std::string(c) + "\").ACTIVERXN", all});
    for (size_t k = 0; k < classes.size(); ++k) {
        const std::string r = quoted(reaction(k));
        v.push_back({"CSTOICH(\"Vapor\",\"A\").COEF(" + r + ")", "-1"});
        v.push_back({"CSTOICH(\"Vapor\",\"B\").COEF(" + r + ")", "-1"});
        v.push_back({"CSTOICH(\"Vapor\",\"C\").COEF(" + r + ")", "1"});
        v.push_back({"RXNPARAM(" + r + ").EXPONENT(\"A\")", "1"});
        v.push_back({"RXNPARAM(" + r + ").EXPONENT(\"B\")", "1"});
    }
    v.push_back({"CALCHEATOFREACTION", "Yes"});
    v.push_back({"NCONCTYPE", "1"});
    v.push_back({"ACTIVECONCTYPE(1,1)", "Vapor"});
    v.push_back({"ACTIVECONCTYPE(1,2)", "Mole fraction"});
    for (size_t k = 0; k < classes.size(); ++k) {
        v.push_back({"CLSCONCTYPE(" + std::to_string(k + 1) + ")", "1"});
        v.push_back({"RXNCONCTYPE(" + quoted(reaction(k)) + ")", "1"});
    }
    // The adsorption term: the reaction's own (LHHW) or its class's first sub-class's (GLHHW).
    for (size_t k = 0; k < classes.size(); ++k) {
        std::string terms;
        if (classes[k] == "LHHW") terms = "RXNPARAM(" + quoted(reaction(k)) + ").LHHW(1).";
        if (classes[k] == "GLHHW") terms = "CLSPARAM(" + std::to_string(k + 1) + ").GLHHW(1).";
        if (terms.empty()) continue;
        v.push_back({terms + "NADSTERM", "1"});
        v.push_back({terms + "ADSPARAM(1).ACTIVECOMPS", "A"});
        v.push_back({terms + "ADSPARAM(1).EXPONENT(\"A\")", "1"});
        for (const char* j : {"1", "2", "3", "4"}) v.push_back({terms + "KADSCOEF(1," + j + ")", "0"});
    }
    return d;
}

// The rate-law classes of a type's default configuration: the one its name names, or one of each
// for the types above the rate laws, which hold every class's law. Other types get a power law.
std::vector<std::string> RateLawClasses(const char* id) {
    const std::string text = id ? id : "";
    for (const char* cls : {"GLHHW", "LHHW", "POWERLAW", "EQUIL", "CUSTOM"}) {
        if (text.find(std::string(" ") + cls) == std::string::npos) continue;
        if (std::string(cls) == "POWERLAW") return {"PowerLaw"};
        if (std::string(cls) == "EQUIL") return {"Equil"};
        if (std::string(cls) == "CUSTOM") return {"Custom"};
        return {cls};
    }
    for (const char* above : {"QEVRXNMODEL", "QEVRXNBASEMODEL", "QEVRXNDISTUNION", "QEVRXNCONTAINER", "QEVRXNRATE",
                              "QEVPLUGRXNRATE", "QEVRXNRATECUSTOM", "QEVPLUGRXNRATECUSTOM"})
        if (text == std::string("Model ") + above + "\tV8.0") return {"PowerLaw", "LHHW", "GLHHW", "Equil", "Custom"};
    return {"PowerLaw"};
}

// A salt dissolving (NACLS to its ions) and water's ionic equilibrium.
DefaultStructure Chemistry() {
    return {"CHEMISTRY",
            "ELECTROLYTES",
            {"H2O", "NACLS", "NA+", "CL-", "H3O+", "OH-"},
            {{"NRXN", "1\":2\""},          {"NSRXN", "1"},
             {"RXN_TYPE(1)", "Salt"},      {"RXN_TYPE(2)", "Equil"},
             {"STOIC(1,\"NACLS\")", "-1"}, {"STOIC(1,\"NA+\")", "1"},
             {"STOIC(1,\"CL-\")", "1"},    {"STOIC(2,\"H2O\")", "-2"},
             {"STOIC(2,\"H3O+\")", "1"},   {"STOIC(2,\"OH-\")", "1"},
             {"REAC(1)", "NACLS"},         {"PROD(1)", "NA+,CL-"},
             {"REAC(2)", "H2O"},           {"PROD(2)", "H3O+,OH-"},
             {"CTYPE(\"NA+\")", "Ion"},    {"CTYPE(\"CL-\")", "Ion"},
             {"CTYPE(\"H3O+\")", "Ion"},   {"CTYPE(\"OH-\")", "Ion"},
             {"CTYPE(\"NACLS\")", "Salt"}, {"CSALT(\"NACLS\")", "1"}}};
}

}  // namespace

bool Session::AddDefaultStructures(const std::function<QX_Container*(const std::string&)>& factory,
                                   std::vector<std::string>& components, std::string& error) {
    if (!m_makeType) UseFactory(factory);
    std::vector<std::pair<std::string, std::string>> values;
    for (QX_Containable* member : m_container->Members()) {
        auto* reference = dynamic_cast<QX_GlobalStructureRefBase*>(member);
        if (reference == nullptr || (reference->v() && *reference->v())) continue;
        for (const DefaultStructure& d :
             {Configuration(RateLawClasses(m_container->QX_DefaultDESCRIPTION())), Chemistry()}) {
            QX_Container* structure = factory(d.type);
            auto* model = dynamic_cast<QX_ModelType*>(structure);
            if (model == nullptr || !reference->CheckCompatibleStructureType(model)) {
                if (structure) structure->Release();
                continue;
            }
            AddStructure(d.name, structure);
            reference->SetUser(SUValue(d.name, SU_TEXT));
            // The run's components take in the structure's, which its values name.
            for (const std::string& name : d.components) {
                bool listed = false;
                for (const std::string& given : components)
                    listed = listed || SUValue::CompareCI(given.c_str(), name.c_str()) == 0;
                if (!listed) components.push_back(name);
            }
            for (auto& [path, value] : d.values) values.emplace_back(std::string(d.name) + "." + path, value);
            break;
        }
    }
    if (values.empty()) return true;
    SetComponents(components);
    SettleStructures();
    for (auto& [path, value] : values) {
        QX_VarParamProp* target = Find(path, error);
        for (int round = 0; round < 3 && target == nullptr; ++round) {
            SettleStructures();  // an element that the values before it size
            error.clear();
            target = Find(path, error);
        }
        if (target == nullptr || !SetUserValue(*target, value, error)) {
            error = "the default structure: " + error;
            return false;
        }
    }
    SettleStructures();
    return true;
}

bool HoldsReferences(const std::function<QX_Container*()>& factory) {
    if (!factory) return false;
    Session session(factory);
    if (!session.Created()) return false;
    for (QX_Containable* member : session.Container().Members())
        if (dynamic_cast<QX_ExternalBase*>(member) || dynamic_cast<QX_GlobalStructureRefBase*>(member)) return true;
    return false;
}

bool RunType(const std::function<QX_Container*()>& factory, const RunRequest& request, Report& report,
             std::string& error, const std::function<void(Session&)>& afterRun) {
    const uint64_t refusedRanges = zkt::refused_ranges().count;
    Session session(factory);
    session.Trace().KeepTerms(false);  // the report takes the terms from the container
    if (!session.Created()) {
        error = "the factory gave no object";
        return false;
    }
    session.RunSubModels(request.subModels);
    for (auto& [type, name] : request.structures) {
        // A value reaches the structure as NAME.MEMBER, which a name that holds a dot or that the
        // container or the holder takes for a member of its own would never lead to.
        const std::string given = "--structure " + type + ":" + name + ": ";
        if (name.find('.') != std::string::npos) {
            error = given + "a structure name holds no dot (values reach the structure as " + name + ".MEMBER)";
            return false;
        }
        if (session.Container().FindProperty(name.c_str()) != nullptr ||
            (request.bind && SUValue::CompareCI(name.c_str(), "HOLDER") == 0)) {
            error = given + name + " names a member of the type, which " + name +
                    ".MEMBER would reach instead; give the structure another name";
            return false;
        }
        QX_Container* structure = request.structureFactory ? request.structureFactory(type) : nullptr;
        if (structure == nullptr) {
            error = given + "no structure type " + type;
            return false;
        }
        if (dynamic_cast<QX_StructureType*>(structure) == nullptr) {
            structure->Release();
            error = given + type + " is not a structure type";
            return false;
        }
        session.AddStructure(name, structure);
    }
    session.UseFactory(request.structureFactory);
    std::vector<std::string> components = request.components;
    if (request.bind && request.structures.empty() && request.structureFactory &&
        !session.AddDefaultStructures(request.structureFactory, components, error))
        return false;
    if (request.bind) session.BindHolder();
    session.SetComponents(components);
    for (auto& [name, names] : request.componentLists) session.DefineComponentList(name, names);
    session.SettleStructures();
    session.SetDimsAll(&session.Container());  // array elements exist before values are given to them
    session.SettleHolder();
    auto giveOption = [&](QX_VarParamProp& target, const std::string& name, const std::string& value) {
        if (dynamic_cast<QX_STRINGPARAMETER*>(&target) == nullptr) {
            error = "\"" + name + "\" is not an option";
            return false;
        }
        if (request.check && !request.check(target, name, value, error)) return false;
        if (!SetUserValue(target, value, error)) {
            error = name + ": " + error;
            return false;
        }
        return true;
    };
    // An option whose target does not exist yet (an element of a structure's array that a value
    // sizes) waits until the values have been given and the structures settled.
    std::vector<const std::pair<std::string, std::string>*> waiting;
    for (auto& option : request.options) {
        std::string later;
        QX_VarParamProp* target = session.Find(option.first, later);
        if (target == nullptr) {
            waiting.push_back(&option);
            continue;
        }
        if (!giveOption(*target, option.first, option.second)) return false;
    }
    // The replaceable members' types come first, and the sizing then links an object of each
    // (Session::SetDimsAll): the values below such a member reach the object of its type, whatever
    // their order.
    auto replaceable = [&session](const std::string& path) {
        std::string unused;
        return dynamic_cast<QX_VirtualBase*>(session.Find(path, unused)) != nullptr;
    };
    bool typeNamed = std::any_of(request.options.begin(), request.options.end(),
                                 [&](const auto& option) { return replaceable(option.first); });
    std::vector<const std::pair<std::string, std::string>*> values;
    for (auto& value : request.values)
        if (replaceable(value.first)) values.push_back(&value);
    const size_t types = values.size();
    for (auto& value : request.values)
        if (std::find(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(types), &value) ==
            values.begin() + static_cast<std::ptrdiff_t>(types))
            values.push_back(&value);
    bool settled = true;  // no value was given since the structures last settled
    std::vector<const std::pair<std::string, std::string>*> heldValues;  // for elements not made yet
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& [name, value] = *values[i];
        if (i == types && (types > 0 || typeNamed)) session.SetDimsAll(&session.Container());
        // A target that exists is checked now; one in an element that the assignments make is
        // held for it (Session::SetUser) and checked after the run.
        std::string later;
        QX_VarParamProp* target = session.Find(name, later);
        if (target == nullptr) heldValues.push_back(values[i]);
        if (target == nullptr && !settled) {
            // A structure's values may address what its earlier values size. The structures settle
            // when a value finds no target, not after every value: each settling is a pass over all
            // of them, which made a configuration of n reactions cost n passes.
            session.SettleStructures();
            settled = true;
            later.clear();
            target = session.Find(name, later);
        }
        if (target != nullptr && request.check && !request.check(*target, name, value, error)) return false;
        if (!session.SetUser(name, value, error)) return false;
        settled = false;
    }
    if (!waiting.empty()) {
        session.SettleStructures();
        session.SetDimsAll(&session.Container());
        for (const auto* option : waiting) {
            QX_VarParamProp* target = session.Find(option->first, error);
            if (target == nullptr || !giveOption(*target, option->first, option->second)) return false;
        }
    }
    session.Run(request.a, request.b);
    // A value held for an element that the run made reached it as it was made, before the host bound
    // the element's global members: given again, a global's reaches the flowsheet's parameter that
    // the member now stands for (the free water's component ID of a stream's flash), not a default
    // of the member's own that the binding set aside.
    for (const auto* held : heldValues) {
        std::string unused;
        if (session.Find(held->first, unused) != nullptr && !session.SetUser(held->first, held->second, error))
            return false;
    }
    // A set longer than the host makes (sized by a count such as a number of points) was made
    // empty: the run would be a model without what it counts, so it is refused.
    if (const zkt::RefusedRanges refused = zkt::refused_ranges(); refused.count != refusedRanges) {
        error = "a set of the integers " + refused.last + " was asked for; a set holds at most " +
                std::to_string(kMaxRangeElements) + " elements";
        return false;
    }
    // A value that no target took is the user's input not used: never dropped in silence.
    if (!session.HeldFailures().empty()) {
        error = session.HeldFailures().front();
        return false;
    }
    for (auto& [name, value] : request.values) {
        std::string lost;
        if (session.Find(name, lost) == nullptr) {
            error = name + "=" + value + " was not given: " + lost + " after the run";
            return false;
        }
    }
    if (request.check) {
        // Targets are found anew: the assignments may have remade array elements.
        for (const auto* list : {&request.options, &request.values}) {
            for (auto& [name, value] : *list) {
                std::string lost;
                QX_VarParamProp* target = session.Find(name, lost);
                if (target && !request.check(*target, name, value, error)) return false;
            }
        }
    }
    // The host reads a dummy structure through a reference whose name names no structure of its
    // type: accepted, but a name the user gave is then one they meant to reach, so the report
    // says so once for each such reference, whether or not the type read it.
    std::vector<std::string> notes;
    for (auto& [name, value] : request.values) {
        std::string lost;
        auto* reference = dynamic_cast<QX_GlobalStructureRefBase*>(session.Find(name, lost));
        if (reference == nullptr || reference->v() == nullptr || *reference->v() == '\0') continue;
        QX_ModelType* structure = session.Globals().FindStructure(reference->v());
        if (structure && reference->CheckCompatibleStructureType(structure)) continue;
        const std::string note =
            std::string(zkt::EventKindName(zkt::EventKind::UnboundLink)) + ": " + name + " " + reference->v() +
            (structure ? " (the structure of that name is not of the reference's type; the type reads a dummy)"
                       : " (no structure of the flowsheet has that name; the type reads a dummy)");
        if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
    }
    if (afterRun) afterRun(session);
    report = session.Finish();
    // Such a note says more than the one that the reference's reads recorded, which it replaces.
    std::erase_if(report.notes, [&notes](const std::string& recorded) {
        return std::any_of(notes.begin(), notes.end(), [&recorded](const std::string& note) {
            return note.size() > recorded.size() + 1 && note.compare(recorded.size(), 2, " (") == 0 &&
                   SUValue::CompareCI(note.substr(0, recorded.size()).c_str(), recorded.c_str()) == 0;
        });
    });
    report.notes.insert(report.notes.end(), notes.begin(), notes.end());
    return true;
}

namespace {

// An assignment as the reports show it: a target that kept the user's value shows that value,
// and the note names what the library assigned.
const std::string& ShownValue(const AssignmentReport& a) { return a.kept ? a.userValue : a.value; }
std::string ShownNote(const AssignmentReport& a) {
    return a.kept ? a.note + " (the library's: " + a.value + ")" : a.note;
}

// A container's own report as the fields of a JSON object, without its closing brace: the
// run's report adds its own fields after them.
void AppendModelJson(std::string& o, const ModelReport& r) {
    auto items = [&o](const char* name, const auto& list, const auto& item) {
        o.append(",\"").append(name).append("\":[");
        for (size_t i = 0; i < list.size(); ++i) o.append(i ? "," : "").append(item(list[i]).dump());
        o += ']';
    };
    o.append("{\"path\":").append(JsonString(r.path)).append(",\"id\":").append(JsonString(r.id));
    items("members", r.members, [](const MemberReport& m) {
        Json j = {{"name", Utf8Text(m.name)},
                  {"type", Utf8Text(m.type)},
                  {"description", m.nullDescription ? Json() : Json(Utf8Text(m.description))},
                  {"direction", m.direction}};
        if (m.hostPortType >= 0) j["hostPortType"] = m.hostPortType;
        return j;
    });
    items("assignments", r.assignments, [](const AssignmentReport& a) {
        Json j = {{"ordinal", a.ordinal},
                  {"target", Utf8Text(a.target)},
                  {"kind", Utf8Text(a.kind)},
                  {"value", Utf8Text(ShownValue(a))},
                  {"a", a.a},
                  {"b", a.b}};
        if (a.pass >= 0) j["pass"] = a.pass;
        if (!a.note.empty()) j["note"] = Utf8Text(ShownNote(a));
        return j;
    });
    items("equations", r.equations, [](const EquationReport& e) {
        return Json{{"name", Utf8Text(e.name)},
                    {"group", e.group},
                    {"index", e.index},
                    {"tokens", List(e.tokens)},
                    {"infix", Utf8Text(e.infix)}};
    });
    items("conditions", r.conditions, [](const ConditionReport& c) {
        return Json{{"label", Utf8Text(c.label)},
                    {"first", c.first},
                    {"level", c.level},
                    {"tokens", List(c.tokens)},
                    {"infix", Utf8Text(c.infix)}};
    });
    Json counts = {{"equation_count", r.equationCount}, {"nonzeros", r.nonzeros}, {"twin", r.twin}};
    if (!r.twin) counts["twin_detail"] = Utf8Text(r.twinDetail);
    const std::string fields = counts.dump();
    o.append(",").append(fields, 1, fields.size() - 2);  // the fields without their braces
}

// A container's own report as readable text, and a line for each sub-model given.
void AppendModelText(std::string& o, const ModelReport& r, const std::vector<ElementReport>& elements) {
    std::string id = r.id;
    for (auto& ch : id)
        if (ch == '\t') ch = ' ';
    o.append(r.path.empty() ? "container  " : "sub-model " + r.path + "  ").append(id).append("\n\nmembers\n");
    for (auto& m : r.members) {
        o.append("  ").append(m.name).append("  ").append(m.type).append("  ");
        o.append(m.nullDescription ? "(no description)" : JsonString(m.description));
        if (m.direction) o.append("  direction ").append(std::to_string(m.direction));
        if (m.hostPortType >= 0) o.append("  host port type ").append(std::to_string(m.hostPortType));
        o += '\n';
    }
    o.append("\nassignments (ordinal  target := value  [kind]  a b)\n");
    for (auto& a : r.assignments) {
        o.append("  ").append(std::to_string(a.ordinal)).append("  ").append(a.target).append(" := ");
        o.append(ShownValue(a)).append("  [").append(a.kind).append("]  ");
        o.append(std::to_string(a.a)).append(" ").append(std::to_string(a.b));
        if (a.pass >= 0) o.append("  pass ").append(std::to_string(a.pass));
        if (!a.note.empty()) o.append("  (").append(ShownNote(a)).append(")");
        o += '\n';
    }
    o.append("\nequations\n");
    int32_t group = -1;
    for (auto& e : r.equations) {
        if (e.group != group) o.append("  group ").append(std::to_string(group = e.group)).append("\n");
        o.append("    [").append(std::to_string(e.index)).append("] ").append(e.name).append(":  ").append(e.infix);
        o.append(e.infix.rfind("procedure", 0) == 0 ? "\n" : " = 0\n");
    }
    for (auto& c : r.conditions) {
        o.append("  condition ").append(c.label).append(" (level ").append(std::to_string(c.level));
        o.append(", from equation ").append(std::to_string(c.first)).append("):  ").append(c.infix).append("\n");
    }
    for (auto& e : elements) {
        o.append("  sub-model ").append(e.path).append(": ").append(std::to_string(e.equationCount));
        o.append(" equations, ").append(std::to_string(e.nonzeros)).append(" nonzeros\n");
    }
    o.append("\n").append(std::to_string(r.equationCount)).append(" equations, ");
    o.append(std::to_string(r.nonzeros)).append(" nonzeros; the two equation passes ");
    o.append(r.twin ? "agree" : "differ: " + r.twinDetail).append("\n");
}

}  // namespace

std::string ToJson(const Report& r) {
    std::string o;
    AppendModelJson(o, r);
    o.append(",\"elements\":[");
    for (size_t i = 0; i < r.elements.size(); ++i) {
        const ElementReport& e = r.elements[i];
        o.append(i ? "," : "")
            .append(Json{{"path", Utf8Text(e.path)},
                         {"equation_count", e.equationCount},
                         {"nonzeros", e.nonzeros},
                         {"twin", e.twinDetail.empty()}}
                        .dump());
    }
    o.append("],\"sub_models\":[");
    for (size_t i = 0; i < r.subModels.size(); ++i) {
        o.append(i ? "," : "");
        AppendModelJson(o, r.subModels[i]);
        o += '}';
    }
    o += ']';
    Json tail = {
        {"missing_elements", r.missingElements}, {"notes", List(r.notes)}, {"allocations_live", r.allocationsLive}};
    const std::string fields = tail.dump();
    o.append(",").append(fields, 1, std::string::npos);  // the closing fields and the object's brace
    return o;
}

void WriteJson(std::ostream& o, const Report& r) { o << ToJson(r); }

std::string ToText(const Report& r) {
    std::string o;
    AppendModelText(o, r, r.elements);
    for (const ModelReport& sub : r.subModels) {
        o += '\n';
        AppendModelText(o, sub, {});
    }
    if (r.missingElements)
        o.append(std::to_string(r.missingElements)).append(" array elements were looked up that did not exist\n");
    for (auto& n : r.notes) o.append("note: ").append(n).append("\n");
    o.append("allocations live after release: ").append(std::to_string(r.allocationsLive)).append("\n");
    return o;
}

void WriteText(std::ostream& o, const Report& r) { o << ToText(r); }

}  // namespace qxrec
