// The host's object model: reference-counted objects, members, value types and sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zktexp/alloc.h"
#include "zktexp/export.h"
#include "zktexp/value.h"

// The system's `long`: a 32-bit word on every platform.
using QX_Long = int32_t;

// Member direction at registration: 0 none, 4 input port, 8 output port.
enum QX_Direction : int32_t {};

class QX_Containable;
class QX_Container;
class QX_Type;
class QX_Set;
class QX_SetIter;
class QX_EquationType;

namespace zkt {
// Deletes an object that the host made with the global allocator (not the host allocator).
struct HostDelete {
    template <class T>
    void operator()(T* p) const {
        p->~T();
        ::operator delete(static_cast<void*>(p));
    }
};
// Makes a host-owned object with the global allocator.
template <class T, class... Args>
std::unique_ptr<T, HostDelete> MakeHost(Args&&... args) {
    void* block = ::operator new(sizeof(T));
    return std::unique_ptr<T, HostDelete>(::new (block) T(std::forward<Args>(args)...));
}
}  // namespace zkt

// Minimal component-object interfaces, in their slot order; the model library never calls them.
class ZKT_API IUnknown {
public:
    virtual int32_t QueryInterface(const void* iid, void** object);
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class ZKT_API IDispatch : public IUnknown {
public:
    virtual int32_t GetTypeInfoCount(uint32_t* count);
    virtual int32_t GetTypeInfo(uint32_t index, uint32_t locale, void** info);
    virtual int32_t GetIDsOfNames(const void* iid, char16_t** names, uint32_t count, uint32_t locale, int32_t* ids);
    virtual int32_t Invoke(int32_t id, const void* iid, uint32_t locale, uint16_t flags, void* params, void* result,
                           void* exception, uint32_t* argError);

protected:
    ~IDispatch() = default;
};

// Root of every host object: reference counting and allocation through the host allocator.
// The allocation operators are noexcept, so a new-expression yields null without running the
// constructor when MyAllocate gives no memory.
class ZKT_API QX_PtrVectorObject : public IDispatch {
public:
    QX_PtrVectorObject() = default;
    QX_PtrVectorObject(const QX_PtrVectorObject&) : IDispatch() {}
    QX_PtrVectorObject& operator=(const QX_PtrVectorObject&) { return *this; }

    uint32_t AddRef() override;
    uint32_t Release() override;
    virtual ~QX_PtrVectorObject();
    virtual void Destroy();
    virtual const char* Name() const;

    int32_t RefCount() const { return m_refs; }

    static void* operator new(size_t size) noexcept { return MyAllocate(size); }
    static void* operator new[](size_t size) noexcept { return MyAllocate(size); }
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept { MyFree(block); }
    static void operator delete[](void* block) noexcept { MyFree(block); }
    static void operator delete(void*, void*) noexcept {}

private:
    int32_t m_refs = 0;
};

class ZKT_API QX_Update : public QX_PtrVectorObject {
public:
    virtual void UpdateInitialise();
    virtual void UpdateAssignments();
    virtual void UpdateEquations();
    virtual int32_t ValidateProblem();
    virtual int32_t UpdateProblem();
    virtual void OnDependencyChange();
};

// An object that can be a member of a container: it knows its owner and its name once registered.
class ZKT_API QX_Containable : public QX_Update {
public:
    QX_Containable() = default;
    QX_Containable(const QX_Containable& other);
    QX_Containable& operator=(const QX_Containable&) { return *this; }  // identity stays
    ~QX_Containable() override;

    virtual bool IsTopObject() const;
    virtual void SetDescription(const char* text);
    virtual QX_Containable* Containment() const;
    virtual int32_t ContainedObjects() const;
    virtual QX_Containable* ContainedObject(int32_t index) const;
    virtual void AddPropertyToContainer(QX_Containable* member);
    virtual void ReplacePropertyInContainer(QX_Containable* member);
    virtual void AddExternalToContainer(QX_Containable* member);
    virtual void ExternalsMap(const char* text);
    virtual QX_Containable* FindProperty(const char* name) const;
    virtual QX_Containable* FindPropertyById(int32_t id) const;
    virtual int32_t PropertyNameToId(const char* name) const;
    virtual QX_Containable* CreateMissingProperty(const char* name);
    virtual QX_Containable* FindExternal(const char* name) const;
    virtual void RegisterComponentListManager(void* manager);
    virtual void* ComponentListManager() const;
    virtual void SetUpdateController(void* controller);
    virtual void* UpdateController() const;
    virtual void RemoveDependenceOn(QX_Containable* other);
    virtual void CheckForInactiveAssignmentsNeedingResetting();
    virtual void RetractNonModelAssignment();
    virtual void ClipValue();
    virtual void ReconcileEOToSM();
    virtual void DestroyingEO();
    virtual QX_Containable* ComponentList();
    virtual bool IsMatched() const;
    virtual bool IsConnected() const;
    virtual void RefreshComponents();
    virtual void RefreshOptions();
    virtual void SetVirtualHolder(QX_Containable* holder);
    virtual QX_Containable* VirtualHolder() const;
    virtual bool IsAnArray() const;
    virtual bool IsAMultiport() const;
    virtual bool IsAPort() const;
    virtual bool IsComponentListName() const;
    virtual bool IsStructureType() const;
    virtual bool HasValue() const;
    virtual bool IsValue() const;
    virtual bool IsSolverVariable() const;
    virtual bool IsActive() const;
    virtual QX_Containable* FindPortVariable(const char* name) const;
    virtual void MatchPortVariables();
    virtual void DumpStructure();
    virtual void* PropertyIterator();

    QX_Containable* Owner() const { return m_owner; }
    const char* Name() const override { return m_name.c_str(); }
    const std::string& Description() const { return m_description; }
    bool Registered() const { return m_registered; }

    // Places the object under an owner without a registration event (array elements, sub-properties).
    void Place(QX_Containable* owner, std::string name);

    // Members registered with this object, in registration order.
    const std::vector<QX_Containable*>& Members() const { return m_members; }

protected:
    void Adopt(QX_Containable* owner, const char* name, const char* description);
    void Disown(QX_Containable* member);

private:
    QX_Containable* m_owner = nullptr;
    std::string m_name;
    std::string m_description;
    bool m_registered = false;
    std::vector<QX_Containable*> m_members;
};

// An object that can take an assigned value.
class ZKT_API QX_VarParamProp : public QX_Containable {
public:
    virtual bool IsReadOnly() const;
    virtual bool IsTRIXSupported() const;
    virtual const char* QX_DESCRIPTIONValue() const;
    virtual QX_VarParamProp* OwnerVarParam() const;
    virtual void RemoveActivityAndCancelDependencyForPropertiesControlledBy(QX_Containable* other);
    virtual void PropertyChanged();
    virtual void RemoveFromDependencySystem();
    virtual void GetParamsAndActiveVars(void* params, void* vars);

    // Assigns a value: recorded always, applied unless the target holds a user's value.
    QX_AssignStatus Assign(const QX_Value* value);

    // Sets a value as the user's (driver and tests): later library assignments do not replace it.
    bool SetUser(const SUValue& value);

    // Stand-in: whether the target's current value was set by the user.
    virtual bool UserHeld() const;

    // Stand-in: the container whose assignment gave the target its value from above, when the
    // target lies in one of that container's sub-models (null otherwise). While it holds the value,
    // the sub-models' own assignments to the target are recorded but not applied.
    const QX_Containable* OwnerHeld() const { return m_ownerHeld.by; }

protected:
    // Applies a value; returns an empty text on success or a note why it was not applied.
    virtual std::string Apply(const QX_Value& value);
    virtual std::string ApplyUser(const SUValue& value);
    virtual void MarkUser();

private:
    // A copy is a new target: it holds no owner's value.
    struct OwnerMark {
        const QX_Containable* by = nullptr;
        OwnerMark() = default;
        OwnerMark(const OwnerMark&) {}
        OwnerMark& operator=(const OwnerMark&) { return *this; }
    };
    OwnerMark m_ownerHeld;
};

namespace zkt {

// Stand-in: the container whose assignments run while it lives (the host's assignment call on
// it), so that an assignment knows who makes it. Scopes nest; none is current outside them.
class ZKT_API AssignmentScope {
public:
    explicit AssignmentScope(const QX_Containable* container);
    ~AssignmentScope();
    AssignmentScope(const AssignmentScope&) = delete;
    AssignmentScope& operator=(const AssignmentScope&) = delete;

    static const QX_Containable* Current();

private:
    const QX_Containable* m_outer;
};

// Stand-in: notes every containable object destroyed while it lives, so that a caller that holds a
// list of objects across calls into the library can tell which of them a call released and never
// reach them again. Watches nest; each sees what is destroyed during its life.
class ZKT_API DestroyedObjects {
public:
    DestroyedObjects();
    ~DestroyedObjects();
    DestroyedObjects(const DestroyedObjects&) = delete;
    DestroyedObjects& operator=(const DestroyedObjects&) = delete;

    bool Contains(const QX_Containable* object) const { return m_gone.count(object) != 0; }

    // Called as an object is destroyed.
    static void Note(const QX_Containable* object);

private:
    DestroyedObjects* m_outer;
    std::unordered_set<const QX_Containable*> m_gone;
};

// Stand-in: notes every lookup of an array element that the array does not hold (a lookup that makes
// no element and finds none) while it lives, so that the host can say which statements a library
// skipped for want of an element. Watches nest; each sees the lookups during its life.
class ZKT_API AbsentLookups {
public:
    struct Lookup {
        const QX_Containable* array;
        std::string key;  // as the array's elements are labelled, "(1)" or "(\"A\",2)"
    };
    AbsentLookups();
    ~AbsentLookups();
    AbsentLookups(const AbsentLookups&) = delete;
    AbsentLookups& operator=(const AbsentLookups&) = delete;

    // Each array and key once, in the order first looked up.
    const std::vector<Lookup>& Seen() const { return m_seen; }

    // Called on a lookup that found no element.
    static void Note(const QX_Containable* array, const std::string& key);
    static bool Watching();

private:
    AbsentLookups* m_outer;
    std::vector<Lookup> m_seen;
    std::unordered_set<std::string> m_keys;
};

}  // namespace zkt

// A typed member of a container.
class ZKT_API QX_Type : public QX_VarParamProp {
public:
    QX_Type() = default;
    QX_Type(const QX_Type& other) = default;
    QX_Type& operator=(const QX_Type&) = default;

    virtual void SetDims();
    virtual void SetDirection(QX_Direction direction);
    virtual QX_Direction Direction() const;
    virtual bool IsToBeExported() const;
    virtual void UnsetIsToBeExported();
    virtual void HostPortType(int32_t kind);
    virtual int32_t HostPortType() const;
    virtual void UpdateStatus();
    virtual const char* QX_DefaultDESCRIPTION() const;
    virtual bool ContainerDerivesFrom(const char* id) const;
    virtual int32_t PortCount(bool all) const;
    virtual QX_Type* GetPort(int32_t& index, bool all);
    virtual int32_t JacPattern(int32_t*& p, int32_t*& q, QX_EquationType** r);
    virtual int32_t Jacobian(double* values, int32_t first, int32_t count);
    virtual int32_t Residuals(double* values, int32_t first, int32_t count);
    virtual void Reset();
    virtual void CountEqnsAndNZs(int32_t& equations, int32_t& nonzeros);
    virtual int32_t Dimensions() const;
    virtual int32_t MaxGroupNo() const;

    // Registers this member with its owner.
    QX_Type* AddProperty(QX_Containable* owner, const char* name, const char* description, QX_Direction direction,
                         bool flag);

private:
    int32_t m_direction = 0;
    int32_t m_hostPortType = -1;
    bool m_export = true;
};

// Attributes of value members, each reachable as a sub-property.
enum class QX_Attr : uint8_t {
    VALUE,
    LOWER,
    UPPER,
    SPEC,
    RECORD,
    SCALE,
    ISCONNECTED,
    ISMATCHED,
    ISCONNECTEDASOUTPUT,
    VALID,
    Count
};
ZKT_API const char* AttrName(QX_Attr attr);

class QX_VarParam;

// A sub-property of a value member (SPEC, LOWER, UPPER, VALUE, VALID, RECORD, ISCONNECTED ...).
class ZKT_API QX_SubProperty : public QX_VarParamProp {
public:
    QX_SubProperty(QX_VarParam* owner, QX_Attr attr);
    const char* Name() const override;
    QX_Attr Attr() const { return m_attr; }
    QX_VarParam& Target() const { return *m_target; }
    const SUValue& Current() const;
    bool UserHeld() const override;

protected:
    std::string Apply(const QX_Value& value) override;
    std::string ApplyUser(const SUValue& value) override;
    void MarkUser() override;

private:
    QX_VarParam* m_target;
    QX_Attr m_attr;
};

class ZKT_API QX_SpecVarParamProp : public QX_SubProperty {
public:
    using QX_SubProperty::QX_SubProperty;
    QX_SpecType v() const { return static_cast<QX_SpecType>(Current().Integer()); }
};

class ZKT_API QX_LogicalVarParamProp : public QX_SubProperty {
public:
    using QX_SubProperty::QX_SubProperty;
    bool v() const { return Current().Logical(); }
};

class ZKT_API QX_SetVarParamProp : public QX_SubProperty {
public:
    using QX_SubProperty::QX_SubProperty;
    const SUValue& v() const { return Current(); }
};

// A value member: variable, parameter, option or set.
class ZKT_API QX_VarParam : public QX_Type {
public:
    QX_VarParam();
    QX_VarParam(const QX_VarParam& other);
    QX_VarParam& operator=(const QX_VarParam& other);
    ~QX_VarParam() override;

    virtual QX_SpecType CurrSpec() const;
    virtual int32_t QX_PQCol() const;
    virtual int32_t QX_PQRow() const;
    virtual bool IsDerivative() const;
    virtual bool IsRealVariable() const;
    virtual void* VarPtr();

    const SUValue& Attribute(QX_Attr attr) const { return m_attrs[static_cast<int>(attr)].value; }
    bool AttributeIsUser(QX_Attr attr) const { return m_attrs[static_cast<int>(attr)].user; }
    bool UserHeld() const override { return AttributeIsUser(QX_Attr::VALUE); }

    // Stand-in: sets an attribute as the user's (driver and tests).
    void SetUserAttribute(QX_Attr attr, const SUValue& value);

    // Applies a value to an attribute; an empty result means applied.
    virtual std::string ApplyAttribute(QX_Attr attr, const QX_Value& value);

    // Stand-in: the sub-property object of an attribute, and the kind of content it takes
    // (SU_REAL, SU_INTEGER, SU_TEXT, SU_LOGICAL or SU_SET).
    QX_SubProperty& Property(QX_Attr attr) { return Sub(attr); }
    uint16_t AttributeKind(QX_Attr attr) const { return AttributeCode(attr); }

protected:
    std::string Apply(const QX_Value& value) override { return ApplyAttribute(QX_Attr::VALUE, value); }
    std::string ApplyUser(const SUValue& value) override;
    void MarkUser() override;
    void SetAttribute(QX_Attr attr, const SUValue& value) { m_attrs[static_cast<int>(attr)].value = value; }
    // Called after the VALUE attribute changed.
    virtual void ValueChanged();
    // The kind of content an attribute accepts: SU_REAL, SU_INTEGER, SU_TEXT, SU_LOGICAL or SU_SET.
    virtual uint16_t AttributeCode(QX_Attr attr) const;

    QX_SubProperty& Sub(QX_Attr attr);

private:
    struct Slot {
        SUValue value;
        bool user = false;
    };
    Slot m_attrs[static_cast<int>(QX_Attr::Count)];
    std::unique_ptr<QX_SubProperty, zkt::HostDelete> m_subs[static_cast<int>(QX_Attr::Count)];
};

// A variable: value, bounds, specification, connection state and a time derivative.
class ZKT_API QX_Variable : public QX_VarParam {
public:
    QX_Variable();
    // A copy takes the attributes; the time derivative is the copy's own, made when first asked.
    QX_Variable(const QX_Variable& other) : QX_VarParam(other) {}
    QX_Variable& operator=(const QX_Variable& other) {
        QX_VarParam::operator=(other);
        return *this;
    }
    ~QX_Variable() override;

    QX_SpecVarParamProp& SPEC();
    QX_VarParam& DERIVATIVE();
    static double Time();
    static void SetTime(double time);  // stand-in: the driver's clock

    // Reads the type's default accessors and initialises the attributes from them.
    void InitializeSystemAttributes();

protected:
    virtual void InitializeAttributesFromDefaults() = 0;

private:
    std::unique_ptr<QX_VarParam, zkt::HostDelete> m_derivative;
};

class ZKT_API QX_REALVARIABLE : public QX_Variable {
public:
    explicit QX_REALVARIABLE(bool flag = true);
    QX_REALVARIABLE(const QX_REALVARIABLE& other) = default;
    QX_REALVARIABLE& operator=(const QX_REALVARIABLE& other) = default;
    ~QX_REALVARIABLE() override;
    static const char* QX_ContainerId();

    QX_REALVARIABLE& operator*() { return *this; }
    double v() const { return Attribute(QX_Attr::VALUE).Real(); }
    double fv() const { return v(); }

    QX_VarParamProp& LOWER() { return Sub(QX_Attr::LOWER); }
    QX_VarParamProp& UPPER() { return Sub(QX_Attr::UPPER); }
    QX_REALVARIABLE& VALUE() { return *this; }
    QX_VarParamProp& RECORD() { return Sub(QX_Attr::RECORD); }
    QX_LogicalVarParamProp& ISCONNECTED();
    QX_LogicalVarParamProp& ISMATCHED();
    QX_LogicalVarParamProp& ISCONNECTEDASOUTPUT();

    bool IsRealVariable() const override { return true; }
    QX_SpecType CurrSpec() const override;
    int32_t QX_PQCol() const override;
    int32_t QX_PQRow() const override;

    virtual const QX_Value* QX_DefaultDERIVATIVE() const;
    virtual const QX_Value* QX_DefaultSPEC() const;
    virtual const QX_Value* QX_DefaultVALUE() const;
    virtual const QX_Value* QX_LOWERValue() const;
    virtual const QX_Value* QX_UPPERValue() const;
    virtual void QX_SetUOMSet(const char* set);
    virtual const QX_Value* QX_UOMSetValue() const;
    virtual bool IsState() const;
    virtual const QX_Value* QX_DefaultDIRECTION() const;
    virtual const QX_Value* QX_DefaultISCONNECTED() const;
    virtual const QX_Value* QX_DefaultISMATCHED() const;
    virtual const QX_Value* QX_DefaultLLAGRANGE() const;
    virtual const QX_Value* QX_DefaultLOWER() const;
    virtual const QX_Value* QX_DefaultPHYSICALQUANTITY() const;
    virtual const QX_Value* QX_DefaultBASEUOMNAME() const;
    virtual const QX_Value* QX_DefaultRECORD() const;
    virtual const QX_Value* QX_DefaultSCALE() const;
    virtual const QX_Value* QX_DefaultTAG() const;
    virtual const QX_Value* QX_DefaultULAGRANGE() const;
    virtual const QX_Value* QX_DefaultUNITS() const;
    virtual const QX_Value* QX_DefaultUPPER() const;
    virtual const QX_Value* QX_DefaultISCONNECTEDASOUTPUT() const;
    virtual const QX_Value* QX_DefaultINTEGERPHYSICALQUANTITY() const;

    // Stand-in: what InitializeSystemAttributes read (quantity and unit texts).
    const std::string& Quantity() const { return m_quantity; }
    const std::string& Unit() const { return m_unit; }
    int32_t InitializeCount() const { return m_initCount; }

protected:
    void InitializeAttributesFromDefaults() override;
    uint16_t AttributeCode(QX_Attr attr) const override;

private:
    std::string m_quantity;
    std::string m_unit;
    int32_t m_initCount = 0;
};

class ZKT_API QX_REALPARAMETER : public QX_VarParam {
public:
    explicit QX_REALPARAMETER(bool flag = true);
    ~QX_REALPARAMETER() override;
    static const char* QX_ContainerId();

    QX_REALPARAMETER& operator*() { return *this; }
    double v() const { return Attribute(QX_Attr::VALUE).Real(); }
    double fv() const { return v(); }
    QX_VarParamProp& LOWER() { return Sub(QX_Attr::LOWER); }
    QX_VarParamProp& UPPER() { return Sub(QX_Attr::UPPER); }

    const char* QX_DefaultDESCRIPTION() const override;
    int32_t QX_PQCol() const override;
    int32_t QX_PQRow() const override;
    virtual const QX_Value* QX_DefaultVALUE() const;
    virtual const QX_Value* QX_DefaultLOWER() const;
    virtual const QX_Value* QX_DefaultPHYSICALQUANTITY() const;
    virtual const QX_Value* QX_DefaultBASEUOMNAME() const;
    virtual const QX_Value* QX_DefaultTAG() const;
    virtual const QX_Value* QX_DefaultUNITS() const;
    virtual const QX_Value* QX_DefaultUPPER() const;
    virtual const QX_Value* QX_DefaultINTEGERPHYSICALQUANTITY() const;

    void InitializeSystemAttributes();
    int32_t InitializeCount() const { return m_initCount; }

protected:
    uint16_t AttributeCode(QX_Attr attr) const override;

private:
    int32_t m_initCount = 0;
};

class ZKT_API QX_INTEGERPARAMETER : public QX_VarParam {
public:
    explicit QX_INTEGERPARAMETER(bool flag = true);
    ~QX_INTEGERPARAMETER() override;
    static const char* QX_ContainerId();

    QX_INTEGERPARAMETER& operator*() { return *this; }
    int32_t v() const { return Attribute(QX_Attr::VALUE).Integer(); }
    int32_t fv() const { return v(); }
    QX_VarParamProp& LOWER() { return Sub(QX_Attr::LOWER); }
    QX_VarParamProp& UPPER() { return Sub(QX_Attr::UPPER); }

    virtual const QX_Value* QX_DefaultVALUE() const;
    virtual const QX_Value* QX_DefaultLOWER() const;
    virtual const QX_Value* QX_DefaultTAG() const;
    virtual const QX_Value* QX_DefaultUPPER() const;

    void InitializeSystemAttributes();
    int32_t InitializeCount() const { return m_initCount; }

protected:
    uint16_t AttributeCode(QX_Attr attr) const override;

private:
    int32_t m_initCount = 0;
};

class ZKT_API QX_LOGICALPARAMETER : public QX_VarParam {
public:
    explicit QX_LOGICALPARAMETER(bool flag = true);
    ~QX_LOGICALPARAMETER() override;
    static const char* QX_ContainerId();

    QX_LOGICALPARAMETER& operator*() { return *this; }
    bool v() const { return Attribute(QX_Attr::VALUE).Logical(); }
    bool fv() const { return v(); }

    virtual const QX_Value* QX_DefaultVALUE() const;

protected:
    uint16_t AttributeCode(QX_Attr attr) const override;
};

// A logical parameter that starts false: the built-in flag of every port.
class ZKT_API QX_FalseLOGICALPARAMETER : public QX_LOGICALPARAMETER {
public:
    explicit QX_FalseLOGICALPARAMETER(bool flag = true);
    QX_FalseLOGICALPARAMETER& operator*() { return *this; }
    const QX_Value* QX_DefaultVALUE() const override;
};

// An option: a text with a set of valid texts. Texts outside the valid set are accepted and noted.
class ZKT_API QX_STRINGPARAMETER : public QX_VarParam {
public:
    explicit QX_STRINGPARAMETER(bool flag = true);
    ~QX_STRINGPARAMETER() override;
    static const char* QX_ContainerId();

    QX_STRINGPARAMETER& operator*() { return *this; }
    const char* v() const { return Attribute(QX_Attr::VALUE).String(); }
    const char* fv() const { return v(); }
    operator const char*() const { return v(); }
    QX_SetVarParamProp& VALID();
    QX_STRINGPARAMETER& VALUE() { return *this; }

    virtual const QX_Value* QX_DefaultVALUE() const;
    virtual const QX_Value* QX_DefaultTAG() const;
    virtual const QX_Value* QX_DefaultVALID() const;
    virtual const QX_Value* QX_VALIDValue() const;

    void InitializeSystemAttributes();
    int32_t InitializeCount() const { return m_initCount; }

    std::string ApplyAttribute(QX_Attr attr, const QX_Value& value) override;

protected:
    uint16_t AttributeCode(QX_Attr attr) const override;

private:
    int32_t m_initCount = 0;
};

// Something that follows a set's value: arrays dimensioned over it.
class ZKT_API QX_SetObserver {
public:
    virtual void SetChanged(QX_Set& set) = 0;
    virtual void SetGone(QX_Set& set) = 0;

protected:
    ~QX_SetObserver() = default;
};

// A set member. Arrays dimensioned over it follow every change at once.
class ZKT_API QX_Set : public QX_VarParam {
public:
    // A copy takes the value; the arrays that observe a set stay its own.
    QX_Set(const QX_Set& other) : QX_VarParam(other) {}
    QX_Set& operator=(const QX_Set& other) {
        QX_VarParam::operator=(other);
        return *this;
    }
    ~QX_Set() override;
    const SUValue& v() const { return Attribute(QX_Attr::VALUE); }
    operator QX_SetValue() const { return QX_SetValue(v()); }

    void Observe(QX_SetObserver* observer);
    void Forget(QX_SetObserver* observer);

    // Stand-in: replaces the value (host side; no assignment is recorded).
    void Reset(const SUValue& value);
    using QX_VarParam::Reset;

protected:
    explicit QX_Set(uint16_t code);
    void ValueChanged() override;
    uint16_t AttributeCode(QX_Attr attr) const override;

private:
    std::vector<QX_SetObserver*> m_observers;
};

class ZKT_API QX_STRINGSET : public QX_Set {
public:
    explicit QX_STRINGSET(bool flag = true);
    ~QX_STRINGSET() override;
    static const char* QX_ContainerId();
    QX_STRINGSET& operator*() { return *this; }
};

class ZKT_API QX_INTEGERSET : public QX_Set {
public:
    QX_INTEGERSET();
    ~QX_INTEGERSET() override;
    static const char* QX_ContainerId();
    QX_INTEGERSET& operator*() { return *this; }
};

// One named option of a component list.
class ZKT_API QX_ComponentListOption {
public:
    explicit QX_ComponentListOption(std::string name) : m_name(std::move(name)), m_value(SU_STRSET) {}
    const SUValue& v() const { return m_value; }
    const std::string& Name() const { return m_name; }
    void Set(const SUValue& value) { m_value = value; }

private:
    std::string m_name;
    QX_SetValue m_value;
};

// The named options of a component list; an unknown name yields an empty option.
class ZKT_API QX_ComponentListOptionArray {
public:
    QX_ComponentListOptionArray() = default;
    // A copy holds options of its own with the other's names and values.
    QX_ComponentListOptionArray(const QX_ComponentListOptionArray& other) { *this = other; }
    QX_ComponentListOptionArray& operator=(const QX_ComponentListOptionArray& other);
    QX_ComponentListOptionArray& operator*() { return *this; }
    QX_ComponentListOption& operator()(const char* name);
    void Set(const char* name, const SUValue& value);

private:
    std::vector<std::unique_ptr<QX_ComponentListOption>> m_options;
};

namespace zkt {
class Flowsheet;
}

// A component list: a text set of component names with its array of named options. Assigned a
// text, it names a list of the flowsheet and from then on holds that list's components and
// options; its value then also answers the name as its text (v().String()).
class ZKT_API QX_COMPONENTLISTNAME : public QX_STRINGSET {
public:
    QX_COMPONENTLISTNAME();
    ~QX_COMPONENTLISTNAME() override;
    QX_COMPONENTLISTNAME& operator*() { return *this; }
    bool IsComponentListName() const override { return true; }
    QX_ComponentListOptionArray& OPTIONS() { return m_options; }
    const QX_ComponentListOptionArray& OPTIONS() const { return m_options; }

    // The name of the flowsheet's list whose components it holds; "" when it names none.
    const char* ListName() const { return v().String(); }
    // Takes a list's name, components and options.
    void Take(const QX_COMPONENTLISTNAME& list);

    // Stand-in: the flowsheet whose named lists a name assigned to this list reads. An unbound
    // list reads those of the flowsheet that the nearest list above it is bound to.
    void ListBind(zkt::Flowsheet* flowsheet) { m_flowsheet = flowsheet; }

    // A text names a list; a name that no list of the flowsheet has leaves the list empty, with
    // a note. A text the user gives names a list alike.
    std::string ApplyAttribute(QX_Attr attr, const QX_Value& value) override;
    std::string ApplyUser(const SUValue& value) override;

private:
    zkt::Flowsheet* Registry() const;

    QX_ComponentListOptionArray m_options;
    zkt::Flowsheet* m_flowsheet = nullptr;
};
