// Array members: elements over one or more index sets, made through the array's element factory.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zktexp/objects.h"

namespace zkt {

// One index value of an array element: an integer or a text.
struct Index {
    bool isText = false;
    int32_t i = 0;
    std::string s;
    static Index Int(int32_t value) { return Index{false, value, {}}; }
    static Index Text(const char* value) { return Index{true, 0, value ? value : ""}; }
};

ZKT_API bool SameIndex(const Index& a, const Index& b);         // texts compare without regard to case
ZKT_API std::string IndexLabel(const std::vector<Index>& key);  // (1), ("A"), (1,"A")

// Gives a new object, and the sub-models it holds as members, the component list of the nearest
// model at or above from that holds one, as a sub-model has until its owner's assignments name another.
ZKT_API void GiveHoldersComponents(QX_Containable* object, QX_Containable* from);

}  // namespace zkt

// The host's array: follows its dimension sets at once, making and destroying elements.
// Looking up an element that does not exist creates it on demand and records the event.
// What the user set on an element (values, specifications, bounds) belongs to the element's key,
// not to the object: an element destroyed because its key left the sets leaves it held for the key,
// and the element made for that key later takes it again as the user's.
class ZKT_API QX_Matrix : public QX_Type, private QX_SetObserver {
public:
    static const char* QX_ContainerId();

    ~QX_Matrix() override;
    bool IsAnArray() const override { return true; }
    int32_t Dimensions() const override { return static_cast<int32_t>(m_dims.size()); }
    int32_t PortCount(bool all) const override;
    QX_Type* GetPort(int32_t& index, bool all) override;

    virtual QX_Type* NewElement();
    virtual void NewElements();
    virtual QX_Type* CreateMissingArrayElement(const std::vector<zkt::Index>& key);

    // Host view of the elements, in the order of the dimension sets.
    size_t ElementCount() const { return Own().m_elements.size(); }
    QX_Type* ElementAt(size_t i) const { return Own().m_elements[i].element; }
    const std::vector<zkt::Index>& KeyAt(size_t i) const { return Own().m_elements[i].key; }
    int32_t MissingLookups() const { return Own().m_missing; }
    // Stand-in: the sets the array follows, one per dimension (null where none was given yet);
    // and sizing over such sets, as an array of the same shape elsewhere is sized.
    const std::vector<QX_Set*>& DimensionSets() const { return Own().m_dims; }
    void FollowSets(const std::vector<QX_Set*>& sets);
    // The element of the dimension sets with that key, or null; never makes one.
    QX_Type* FindElement(const std::vector<zkt::Index>& key) const;

    // Holds what the user gives the element of a key that the array does not have yet (the key's
    // texts compared without regard to case): given to the element when the array makes it, after
    // what an earlier element of the key left, so that the type's assignments cannot replace it.
    void HoldForKey(const std::vector<zkt::Index>& key, std::function<void(QX_Type& element)> give);

    // Stand-in: the elements are made by make instead of the array's own factory, as the host does
    // for a replaceable array whose element type the user chose (a type that derives from the
    // array's own element type). The elements made so far are remade, keeping what the user gave
    // them.
    void MakeElementsWith(std::function<QX_Type*()> make);
    // Stand-in: a new object of the kind the array makes its elements (its chosen element type,
    // else its own), placed nowhere; the caller destroys it.
    QX_Type* NewElementAsMade();

    // Stand-in: this array as an array of view's class, for a reader whose reference reads an array
    // of a type derived from this array's element type: the host hands it the array behind a
    // replaceable member whose elements the user chose of that type. view is an array just made,
    // holding nothing; from now on it holds, makes and destroys no element of its own, and every
    // lookup in it is a lookup in this array. This array keeps its views, one per class (view is
    // destroyed when one of its class is kept), and destroys them with itself. The caller sees to
    // it that this array's elements are of view's element type.
    QX_Matrix* ViewAs(QX_Matrix* view);
    // The array whose elements a view shows; null for an array that holds its own.
    const QX_Matrix* ViewOf() const { return m_source; }

    // The name pairs (reference of an element, member of the holder) by which the host binds the
    // references of every element, made before or after, to the holder's members; a reference
    // that no pair names goes to the holder's member of its own name.
    void ExternalsMap(const char* text) override;

protected:
    explicit QX_Matrix(size_t dimensions);
    QX_Matrix(const QX_Matrix& other);
    QX_Matrix& operator=(const QX_Matrix& other);

    void SetDimSets(std::initializer_list<QX_Set*> sets);
    QX_Type* FindKey(std::vector<zkt::Index> key);

private:
    struct Slot {
        std::vector<zkt::Index> key;
        QX_Type* element = nullptr;
    };
    void SetChanged(QX_Set& set) override;
    void SetGone(QX_Set& set) override;
    void Sync();
    void Detach();
    QX_Type* Make(const std::vector<zkt::Index>& key);
    // What the host gives a new element from its holder: the component list and, for an array
    // with an externals map, the binding of the element's references.
    void Furnish(QX_Type* element);
    void BindExternals(QX_Type* element);
    static void Destroy(QX_Type* element);
    // The array that holds the elements: this one, or the one it is a view of.
    const QX_Matrix& Own() const { return m_source ? *m_source : *this; }
    // Keeps the user's attributes of an element about to be destroyed for the element's key.
    void KeepUser(const Slot& slot);
    // Gives a new element what is held for its key.
    void GiveHeld(const std::string& keyText, QX_Type* element);

    std::vector<QX_Set*> m_dims;
    std::vector<Slot> m_elements;
    std::vector<Slot> m_extra;  // made on demand for keys outside the sets
    // Position of the first slot of each key, by the key's folded text, so that a lookup does not
    // walk the elements.
    std::unordered_map<std::string, size_t> m_elementIndex;
    std::unordered_map<std::string, size_t> m_extraIndex;
    // What the user set or gave for keys that have no element, by the key's folded text, in order.
    std::unordered_map<std::string, std::vector<std::function<void(QX_Type&)>>> m_held;
    int32_t m_missing = 0;
    bool m_syncing = false;
    bool m_bindsExternals = false;
    std::function<QX_Type*()> m_make;  // the user's element type, when one was chosen
    QX_Matrix* m_source = nullptr;     // the array this one is a view of
    std::vector<std::unique_ptr<QX_Matrix>> m_views;
    std::vector<std::pair<std::string, std::string>> m_externals;
};

class ZKT_API QX_BASE_I : public QX_Matrix {
public:
    QX_BASE_I() : QX_Matrix(1) {}
    QX_BASE_I(const QX_BASE_I& other) = default;
    QX_BASE_I& operator=(const QX_BASE_I& other) = default;
    void SetDim(QX_Set& set) { SetDimSets({&set}); }
    QX_Type* Find(int32_t i) { return FindKey({zkt::Index::Int(i)}); }
};

class ZKT_API QX_BASE_S : public QX_Matrix {
public:
    QX_BASE_S() : QX_Matrix(1) {}
    QX_BASE_S(const QX_BASE_S& other) = default;
    QX_BASE_S& operator=(const QX_BASE_S& other) = default;
    void SetDim(QX_Set& set) { SetDimSets({&set}); }
    QX_Type* Find(const char* s) { return FindKey({zkt::Index::Text(s)}); }
};
