// Array bases: elements follow the dimension sets at once; missing lookups create on demand.
#include "zktexp/arrays.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "zktexp/alloc.h"
#include "zktexp/trace.h"
#include "zktexp/wrappers.h"

namespace zkt {

bool SameIndex(const Index& a, const Index& b) {
    if (a.isText != b.isText) return false;
    return a.isText ? SUValue::CompareCI(a.s.c_str(), b.s.c_str()) == 0 : a.i == b.i;
}

std::string IndexLabel(const std::vector<Index>& key) {
    std::string out = "(";
    for (size_t k = 0; k < key.size(); ++k) {
        if (k) out += ",";
        out += key[k].isText ? "\"" + key[k].s + "\"" : std::to_string(key[k].i);
    }
    return out + ")";
}

}  // namespace zkt

namespace {

// A text that is the same for two keys exactly when they are the same key: each index tagged by
// its kind, texts folded as the case-blind comparison folds them and prefixed by their length.
std::string KeyText(const std::vector<zkt::Index>& key) {
    std::string out;
    for (const zkt::Index& index : key) {
        if (index.isText) {
            out += 't';
            out += std::to_string(index.s.size());
            out += ':';
            for (char c : index.s) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else {
            out += 'i';
            out += std::to_string(index.i);
            out += ';';
        }
    }
    return out;
}

// The index values of one dimension set, in its order.
std::vector<zkt::Index> Values(const QX_Set& set) {
    std::vector<zkt::Index> out;
    const SUValue& v = set.v();
    for (int i = 0; i < v.SetSize(); ++i)
        out.push_back(v.IsTextSet() ? zkt::Index::Text(v.String(i)) : zkt::Index::Int(v.Integer(i)));
    return out;
}

// One step from an element down to a value member that holds a user's attribute: a member by
// its name or, in an array inside the element, the element of a key.
struct Step {
    std::string name;
    std::vector<zkt::Index> key;
    bool element = false;
};

struct UserAttribute {
    std::vector<Step> path;
    QX_Attr attr;
    SUValue value;
};

// Every attribute that the user set on a value member at or below an object, with its path.
void CollectUser(const QX_Containable* object, std::vector<Step>& path, std::vector<UserAttribute>& out) {
    if (auto* value = dynamic_cast<const QX_VarParam*>(object)) {
        for (int a = 0; a < static_cast<int>(QX_Attr::Count); ++a) {
            const auto attr = static_cast<QX_Attr>(a);
            if (value->AttributeIsUser(attr)) out.push_back({path, attr, value->Attribute(attr)});
        }
    }
    for (const QX_Containable* member : object->Members()) {
        path.push_back({member->Name(), {}, false});
        CollectUser(member, path, out);
        path.pop_back();
    }
    if (auto* array = dynamic_cast<const QX_Matrix*>(object)) {
        for (size_t i = 0; i < array->ElementCount(); ++i) {
            path.push_back({{}, array->KeyAt(i), true});
            CollectUser(array->ElementAt(i), path, out);
            path.pop_back();
        }
    }
}

// Sets a kept attribute as the user's on the member that the path leads to from an object. An
// element on the way that its array does not have yet takes it when it is made; a member that the
// new object lacks takes nothing.
void GiveUser(QX_Containable* object, const std::vector<Step>& path, size_t from, QX_Attr attr, const SUValue& value) {
    for (size_t k = from; k < path.size() && object != nullptr; ++k) {
        const Step& step = path[k];
        QX_Containable* next = nullptr;
        if (step.element) {
            auto* array = dynamic_cast<QX_Matrix*>(object);
            if (array == nullptr) return;
            next = array->FindElement(step.key);
            if (next == nullptr) {
                array->HoldForKey(step.key, [path, k, attr, value](QX_Type& element) {
                    GiveUser(&element, path, k + 1, attr, value);
                });
                return;
            }
        } else {
            for (QX_Containable* member : object->Members())
                if (SUValue::CompareCI(member->Name(), step.name.c_str()) == 0) {
                    next = member;
                    break;
                }
        }
        object = next;
    }
    if (auto* target = dynamic_cast<QX_VarParam*>(object)) target->SetUserAttribute(attr, value);
}

}  // namespace

const char* QX_Matrix::QX_ContainerId() { return "MATRIX"; }

QX_Matrix::QX_Matrix(size_t dimensions) : m_dims(dimensions, nullptr) {}

// A copy starts with the other array's shape only: no sets and no elements of its own.
QX_Matrix::QX_Matrix(const QX_Matrix& other) : QX_Type(other), QX_SetObserver(), m_dims(other.m_dims.size(), nullptr) {}

QX_Matrix& QX_Matrix::operator=(const QX_Matrix& other) {
    QX_Type::operator=(other);
    return *this;
}

QX_Matrix::~QX_Matrix() {
    Detach();
    for (auto it = m_extra.rbegin(); it != m_extra.rend(); ++it) Destroy(it->element);
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) Destroy(it->element);
}

void QX_Matrix::Destroy(QX_Type* element) { delete element; }

void QX_Matrix::Detach() {
    for (auto*& set : m_dims) {
        if (set) set->Forget(this);
        set = nullptr;
    }
}

int32_t QX_Matrix::PortCount(bool all) const {
    if (m_source) return m_source->PortCount(all);
    int32_t n = 0;
    for (auto& slot : m_elements) n += slot.element->PortCount(false);
    return n;
}

QX_Type* QX_Matrix::GetPort(int32_t& index, bool all) {
    if (m_source) return m_source->GetPort(index, all);
    for (auto& slot : m_elements) {
        if (QX_Type* port = slot.element->GetPort(index, false)) return port;
        if (index < 0) break;
    }
    return nullptr;
}

QX_Type* QX_Matrix::NewElement() { return nullptr; }
void QX_Matrix::NewElements() { Sync(); }

QX_Type* QX_Matrix::CreateMissingArrayElement(const std::vector<zkt::Index>& key) {
    if (m_source) return m_source->CreateMissingArrayElement(key);
    ++m_missing;
    if (zkt::Tracing()) {
        zkt::Event e;
        e.kind = zkt::EventKind::MissingElement;
        e.owner = Owner();
        e.object = this;
        e.text = zkt::IndexLabel(key);
        zkt::Emit(e);
    }
    QX_Type* element = Make(key);
    if (element) {
        m_extraIndex.emplace(KeyText(key), m_extra.size());
        m_extra.push_back({key, element});
    }
    return element;
}

void QX_Matrix::MakeElementsWith(std::function<QX_Type*()> make) {
    m_make = std::move(make);
    std::vector<Slot> old;
    old.swap(m_elements);
    for (auto& extra : m_extra) old.push_back(extra);
    m_extra.clear();
    m_extraIndex.clear();
    m_elementIndex.clear();
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (it->element == nullptr) continue;
        KeepUser(*it);
        Destroy(it->element);
    }
    Sync();
}

QX_Type* QX_Matrix::NewElementAsMade() { return m_make ? m_make() : NewElement(); }

QX_Matrix* QX_Matrix::ViewAs(QX_Matrix* view) {
    for (auto& kept : m_views) {
        const QX_Matrix& same = *kept;
        if (typeid(same) == typeid(*view)) {
            delete view;
            return kept.get();
        }
    }
    view->m_source = this;
    m_views.emplace_back(view);
    return view;
}

QX_Type* QX_Matrix::Make(const std::vector<zkt::Index>& key) {
    QX_Type* element = NewElementAsMade();
    if (element == nullptr) element = NewElementAsMade();  // one retry: a single failed allocation
    if (element == nullptr) {
        // The element factory cannot make the object the caller is about to use.
        zkt::cannot_make("array " + std::string(Name()) + " cannot make its element " + zkt::IndexLabel(key));
    }
    element->Place(this, zkt::IndexLabel(key));
    Furnish(element);
    GiveHeld(KeyText(key), element);
    return element;
}

void QX_Matrix::HoldForKey(const std::vector<zkt::Index>& key, std::function<void(QX_Type& element)> give) {
    if (m_source) return m_source->HoldForKey(key, std::move(give));
    m_held[KeyText(key)].push_back(std::move(give));
}

void QX_Matrix::KeepUser(const Slot& slot) {
    std::vector<UserAttribute> kept;
    std::vector<Step> path;
    CollectUser(slot.element, path, kept);
    if (kept.empty()) return;
    auto& held = m_held[KeyText(slot.key)];
    for (auto& entry : kept)
        held.push_back([entry](QX_Type& element) { GiveUser(&element, entry.path, 0, entry.attr, entry.value); });
}

void QX_Matrix::GiveHeld(const std::string& keyText, QX_Type* element) {
    auto it = m_held.find(keyText);
    if (it == m_held.end()) return;
    // Taken out first: what it gives may make elements of this array again.
    auto gives = std::move(it->second);
    m_held.erase(it);
    for (auto& give : gives) give(*element);
}

namespace {

// A new object and the sub-models it holds as members (however deep) take the list of the model
// that holds it, as a sub-model does until its owner's assignments name another.
void GiveComponents(QX_Containable* object, const QX_COMPONENTLISTNAME& list) {
    if (object->IsComponentListName()) return;
    auto* own = dynamic_cast<QX_COMPONENTLISTNAME*>(object->ComponentList());
    if (own != nullptr && own != &list) own->Reset(list.v());
    for (QX_Containable* member : object->Members()) GiveComponents(member, list);
}

}  // namespace

// The list of the nearest model at or above from that holds one: an array's owner, or the model
// that holds the replaceable member an object stands behind (the member's wrapper holds no list).
void zkt::GiveHoldersComponents(QX_Containable* object, QX_Containable* from) {
    for (QX_Containable* up = from; up != nullptr; up = up->Owner()) {
        if (auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(up->ComponentList())) {
            GiveComponents(object, *list);
            return;
        }
    }
}

void QX_Matrix::Furnish(QX_Type* element) {
    if (Owner() == nullptr) return;
    zkt::GiveHoldersComponents(element, Owner());
    if (m_bindsExternals) BindExternals(element);
}

void QX_Matrix::BindExternals(QX_Type* element) {
    QX_Containable* holder = Owner();
    if (holder == nullptr) return;
    for (QX_Containable* member : element->Members()) {
        auto* reference = dynamic_cast<QX_ExternalBase*>(member);
        if (reference == nullptr) continue;
        const char* name = reference->Name();
        for (auto& [from, to] : m_externals)
            if (SUValue::CompareCI(from.c_str(), name) == 0) name = to.c_str();
        if (QX_Containable* target = holder->FindProperty(name)) reference->ExternalBind(target);
    }
}

void QX_Matrix::ExternalsMap(const char* text) {
    QX_Type::ExternalsMap(text);
    m_bindsExternals = true;
    m_externals.clear();
    while (text != nullptr && *text != '\0') {
        const char* to = text + std::strlen(text) + 1;
        if (*to == '\0') break;  // a name without its partner ends the list
        m_externals.emplace_back(text, to);
        text = to + std::strlen(to) + 1;
    }
    for (auto& slot : m_elements)
        if (slot.element != nullptr) BindExternals(slot.element);
}

void QX_Matrix::SetDimSets(std::initializer_list<QX_Set*> sets) { FollowSets(std::vector<QX_Set*>(sets)); }

void QX_Matrix::FollowSets(const std::vector<QX_Set*>& sets) {
    Detach();
    for (size_t k = 0; k < sets.size() && k < m_dims.size(); ++k) {
        m_dims[k] = sets[k];
        if (sets[k]) sets[k]->Observe(this);
    }
    Sync();
}

void QX_Matrix::SetChanged(QX_Set&) { Sync(); }

void QX_Matrix::SetGone(QX_Set& set) {
    for (auto*& d : m_dims)
        if (d == &set) d = nullptr;
}

// Brings the elements to the product of the dimension sets, outer dimension first.
void QX_Matrix::Sync() {
    if (m_syncing || m_source) return;  // a view has no elements of its own to bring
    m_syncing = true;
    std::vector<std::vector<zkt::Index>> keys;
    bool complete = std::all_of(m_dims.begin(), m_dims.end(), [](QX_Set* s) { return s != nullptr; });
    if (complete && !m_dims.empty()) {
        keys.push_back({});
        for (QX_Set* set : m_dims) {
            std::vector<std::vector<zkt::Index>> next;
            auto values = Values(*set);
            for (auto& prefix : keys)
                for (auto& value : values) {
                    auto key = prefix;
                    key.push_back(value);
                    next.push_back(std::move(key));
                }
            keys.swap(next);
        }
    }
    std::vector<Slot> kept;
    kept.reserve(keys.size());
    std::vector<Slot> old;
    old.swap(m_elements);
    for (auto& extra : m_extra) old.push_back(extra);
    m_extra.clear();
    m_extraIndex.clear();
    // Each old element goes to the first new key equal to its own, in the old order.
    std::unordered_map<std::string, std::vector<size_t>> reusable;
    for (size_t k = old.size(); k-- > 0;)
        if (old[k].element) reusable[KeyText(old[k].key)].push_back(k);
    for (auto& key : keys) {
        auto it = reusable.find(KeyText(key));
        if (it != reusable.end() && !it->second.empty()) {
            Slot& slot = old[it->second.back()];
            it->second.pop_back();
            kept.push_back(slot);
            slot.element = nullptr;
        } else {
            kept.push_back({key, nullptr});
        }
    }
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (it->element == nullptr) continue;
        KeepUser(*it);
        Destroy(it->element);
    }
    m_elements = std::move(kept);
    m_elementIndex.clear();
    for (size_t k = 0; k < m_elements.size(); ++k) m_elementIndex.emplace(KeyText(m_elements[k].key), k);
    for (auto& slot : m_elements)
        if (!slot.element) slot.element = Make(slot.key);
    m_syncing = false;
}

QX_Type* QX_Matrix::FindElement(const std::vector<zkt::Index>& key) const {
    if (m_source) return m_source->FindElement(key);
    auto it = m_elementIndex.find(KeyText(key));
    if (it != m_elementIndex.end()) return m_elements[it->second].element;
    if (zkt::AbsentLookups::Watching()) zkt::AbsentLookups::Note(this, zkt::IndexLabel(key));
    return nullptr;
}

QX_Type* QX_Matrix::FindKey(std::vector<zkt::Index> key) {
    if (m_source) return m_source->FindKey(std::move(key));
    const std::string text = KeyText(key);
    if (auto it = m_elementIndex.find(text); it != m_elementIndex.end()) return m_elements[it->second].element;
    if (auto it = m_extraIndex.find(text); it != m_extraIndex.end()) return m_extra[it->second].element;
    return CreateMissingArrayElement(key);
}
