// The host's sequence on one container, as the driver and the tests run it: set components and
// user values, SetDims, ExecuteAssignments, SetUpEquations, JacPattern, release; and the report
// of what the library handed over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "coretypes.h"
#include "qxrec/recorder.h"
#include "zktexp/wrappers.h"

namespace qxrec {

struct MemberReport {
    std::string name;
    std::string type;
    std::string description;
    bool nullDescription = false;
    int32_t direction = 0;
    int32_t hostPortType = -1;
};

struct AssignmentReport {
    int32_t ordinal = 0;
    std::string target;
    std::string kind;   // value kind, or "indexset"
    std::string value;  // what the library assigned
    uint32_t a = 0;
    uint32_t b = 0;
    int32_t pass = -1;  // pass number of an internal index set
    std::string note;
    bool kept = false;      // the target kept the user's (or its owner's) value, which is userValue
    std::string userValue;  // (ToText and ToJson show it as the value)
};

struct EquationReport {
    std::string name;
    int32_t group = 0;  // relative to the group base the host gave the container
    int32_t index = 0;
    std::vector<std::string> tokens;
    std::string infix;
};

struct ConditionReport {
    std::string label;
    int32_t first = 0;
    int32_t level = 0;
    std::vector<std::string> tokens;
    std::string infix;
};

// A container that the container holds (a sub-model, a port), through its own equation passes.
struct ElementReport {
    std::string path;
    int32_t equationCount = 0;
    int32_t nonzeros = 0;
    std::string twinDetail;  // empty when its two passes agree
};

// What one container handed over: its members, its last assignment call, the equations and
// conditions it sent and its equation passes. Paths in it (targets, the equations' variables) are
// below the run's container.
struct ModelReport {
    std::string path;  // below the run's container: empty for the container itself
    std::string id;
    std::vector<MemberReport> members;
    std::vector<AssignmentReport> assignments;
    std::vector<EquationReport> equations;
    std::vector<ConditionReport> conditions;
    int32_t equationCount = 0;  // what SetUpEquations added to the running count
    int32_t emitted = 0;        // what JacPattern added to the equation counter
    int32_t nonzeros = 0;       // integers written through the first pattern pointer
    bool twin = false;          // the two passes agree (in a Report: of every container driven)
    std::string twinDetail;
};

// The run's report: the container's own, and what the whole run found.
struct Report : ModelReport {
    std::vector<ElementReport> elements;  // when the session runs sub-models
    // The same, each with its own full report, in the same order.
    std::vector<ModelReport> subModels;
    int32_t missingElements = 0;
    std::vector<std::string> notes;
    int64_t allocationsLive = 0;  // after release, relative to before creation
};

// Finds a member by dotted path below a container: members by name (case ignored), array
// elements as NAME(1) or NAME("A"), the sub-properties SPEC, LOWER, UPPER, VALUE, RECORD, VALID,
// ISCONNECTED, ISMATCHED, ISCONNECTEDASOUTPUT, and FLAG, the logical flag of a port; a global
// member leads to the flowsheet's global parameter it is bound to, and a replaceable member to the
// object linked to it (NAME(1) to an element of its array), but for the sub-properties of its text.
QX_VarParamProp* FindTarget(QX_Containable* root, const std::string& path, std::string& error);

// Visits every object of the tree below object, owners first: members, array elements and the
// object linked to a replaceable member (its default made on first use, as the host links it),
// whose equations belong to the system as a plain sub-model's do.
void Walk(QX_Containable* object, const std::function<void(QX_Containable*)>& visit);

// The kind of content a target takes from the user: SU_REAL, SU_INTEGER, SU_TEXT, SU_LOGICAL or
// SU_SET.
uint16_t UserValueKind(QX_VarParamProp& target);

// Parses a user's text for a target: numbers, logicals (true, false, 1, 0), texts, and sets as
// comma-separated elements; an integer set takes integers and ranges as in the host's set text
// (1":4" is 1 to 4). Returns false with a message when the text does not fit, a set of more than
// kMaxRangeElements elements included.
bool SetUserValue(QX_VarParamProp& target, const std::string& text, std::string& error);

class Session {
public:
    // Calls the factory with the recorder listening and takes over the one reference it hands out.
    explicit Session(const std::function<QX_Container*()>& factory);
    bool Created() const { return m_container != nullptr; }
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QX_Container& Container() { return *m_container; }
    Recorder& Trace() { return m_recorder; }
    zkt::Flowsheet& Globals() { return *m_flowsheet; }

    // Gives the container and every container below it this component list, which the
    // flowsheet holds as its list zkt::kRunComponentList.
    void SetComponents(const std::vector<std::string>& names);
    // Defines a named component list of the flowsheet, which a component list that the types
    // assign the name reads. The run's own list is SetComponents'.
    const QX_COMPONENTLISTNAME& DefineComponentList(const std::string& name, const std::vector<std::string>& names);

    // Whether Run drives every container that the container holds as well, however it holds it
    // (off at first: then only the container's own ports).
    void RunSubModels(bool on) { m_subModels = on; }

    // Binds the references as a real holder would. The container's own references go to the
    // members of a stand-in holder container that owns a member of each referenced name and
    // type (its text-indexed arrays over the component list, its integer-indexed arrays over
    // {1}); a reference of a container below goes to the member of its name of the nearest
    // container above it. Run binds those of every container before it sizes it, so a sub-model
    // made since is bound before its first call; a second call binds what was made since.
    void BindHolder();
    QX_Container* Holder();
    // Makes a type of the library by its name (null for none): the holder shapes its arrays as
    // the arrays of the same names of the models that hold the type in the library.
    void UseFactory(const std::function<QX_Container*(const std::string& type)>& factory);

    // Names a structure of the flowsheet, made by the caller with one reference that the session
    // takes over; Run gives it the component list and sizes and assigns it before the container.
    // It replaces a structure of the same name (case ignored), as in the flowsheet.
    void AddStructure(const std::string& name, QX_Container* structure);
    const std::vector<QX_Container*>& Structures() const { return m_structures; }

    // Gives each structure reference of the container that names nothing a small default
    // structure of a type it takes, made by factory from the type's name and named after it: one
    // reaction A + B -> C of the rate-law class that the container's type names (PowerLaw for the
    // types above the rate laws), or a chemistry with a salt and an ionic reaction. The run's
    // components take in the structure's (components). False with a message when a structure
    // cannot be filled.
    bool AddDefaultStructures(const std::function<QX_Container*(const std::string& type)>& factory,
                              std::vector<std::string>& components, std::string& error);

    // A target by path (see FindTarget): HOLDER.PATH in the holder, NAME.PATH in the flowsheet's
    // structure NAME where the container has no member NAME, otherwise below the container.
    QX_VarParamProp* Find(const std::string& path, std::string& error);

    // Sets a user's value by path (see Find) as RunType gives them. A path through an array
    // element that the container does not have yet is held for the element's key: the element
    // that the type's assignments make for it takes the value as the user's. False with a message
    // when the path or the text does not fit.
    bool SetUser(const std::string& path, const std::string& text, std::string& error);
    // The held values that the element made for them did not take, each as "PATH: why".
    const std::vector<std::string>& HeldFailures() const { return *m_heldFailures; }

    // Sizes the arrays of every container of the tree below root (member ports and array elements
    // too), each container's globals and structure references bound to the flowsheet first, its
    // references to the member of their name above it, and its replaceable members linked to an
    // object of the type their text names, when the user named one.
    void SetDimsAll(QX_Containable* root);
    // The flowsheet's water component ID names the water of the run's components (WATERID).
    void NameTheWater();

    // Sizes and assigns the named structures until their sets settle, as the host does before it
    // runs the models that read them.
    void SettleStructures();
    // Sizes, binds and assigns the sub-models that the holder holds (Run does it every round).
    void SettleHolder();

    // The host sequence: SetDims, ExecuteAssignments(a, b), SetUpEquations, JacPattern; on the
    // container and, when asked, on its sub-models.
    void Run(int32_t a = 1, int32_t b = 0);

    // Releases the container and completes the report.
    Report Finish();

private:
    struct Passes {
        int32_t count = 0;
        int32_t emitted = 0;
        int32_t nonzeros = 0;
        std::string twinDetail;
    };
    std::vector<QX_Container*> Elements();
    Passes EquationPasses(QX_Container& c);
    void Release();

    struct HeldObjects;
    struct Enclosing;
    std::vector<QX_Set*> ShapeOf(const char* name, size_t dimensions, Enclosing& enclosing);
    void ChooseType(QX_VirtualBase& replaceable);
    // Binds a reference by name (see SetDimsAll), noting one that its target's type leaves unbound.
    void Bind(QX_ExternalBase& reference);
    // Binds every unbound reference below root, owners before what they hold, as the host does by
    // name.
    void BindBelow(QX_Containable* root);

    Recorder m_recorder;
    std::unique_ptr<zkt::Flowsheet> m_flowsheet;
    std::string m_namedWater;  // the water component ID that the host gave, not the user
    QX_Container* m_container = nullptr;
    std::unique_ptr<HeldObjects> m_held;  // the stand-in holder and its members, when bound
    std::vector<QX_Container*> m_structures;
    std::vector<std::pair<std::string, QX_Container*>> m_names;  // the structures by their names
    Report m_report;
    // Shared with the held values, which the arrays may keep past the session.
    std::shared_ptr<std::vector<std::string>> m_heldFailures = std::make_shared<std::vector<std::string>>();
    std::function<QX_Container*(const std::string& type)> m_makeType;
    bool m_subModels = false;
    size_t m_roundMark = 0;  // the last round: the sub-models' assignments, then the container's
    size_t m_assignMark = 0;
    size_t m_assignEnd = 0;
    // The sub-models' assignment calls of the last round: each one's records, [first, second).
    std::unordered_map<const QX_Container*, std::pair<size_t, size_t>> m_subModelCalls;
    std::vector<QX_Container*> m_reported;  // the sub-models of m_report.subModels, in its order
    int64_t m_liveBefore = 0;
};

// Everything a host run needs from outside: the component list, options and values.
struct RunRequest {
    std::vector<std::string> components;
    // NAME=VALUE of string parameters; one whose target a value makes is given after the values.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::pair<std::string, std::string>> values;  // MEMBER=VALUE of any target
    // Named component lists of the flowsheet besides the run's own: (name, component names).
    std::vector<std::pair<std::string, std::vector<std::string>>> componentLists;
    int32_t a = 1;
    int32_t b = 0;
    // When set, sees each option and value (target, path, text) before it is given and again
    // after the sequence ran, when the assignments may have given an option its valid set; false
    // with a message refuses the request. The host takes whatever a type assigns; a caller may
    // refuse more from a user.
    std::function<bool(QX_VarParamProp& target, const std::string& path, const std::string& text, std::string& error)>
        check;
    bool subModels = false;  // run every container that the container holds as well
    bool bind = false;       // bind the references to a stand-in holder (Session::BindHolder)
    // Named structures to make before the run: (type, name), each made by structureFactory from
    // the type's name (null for an unknown type). Values reach them as NAME.MEMBER.
    std::vector<std::pair<std::string, std::string>> structures;
    std::function<QX_Container*(const std::string& type)> structureFactory;
};

// Whether the factory's container holds references or structure references: only such a type
// runs differently when the host binds what a holder binds (RunRequest::bind).
bool HoldsReferences(const std::function<QX_Container*()>& factory);

// Runs the whole sequence on a container from a factory. Errors in the request (an unknown
// member or option, a value that does not fit) and a factory that gives nothing come back as a
// message; the container is then released unused. The values that name replaceable members' types
// are given first, so that the values below such a member reach the object of its type. The run
// keeps no records of single terms: its report takes them from the container. afterRun, when
// given, sees the session after the sequence and before the release (the solve step). A structure
// reference that the values give a name that names no structure of its type reads a dummy, as in
// the host, and gets a note.
bool RunType(const std::function<QX_Container*()>& factory, const RunRequest& request, Report& report,
             std::string& error, const std::function<void(Session&)>& afterRun = {});

// JSON text of a report: the container's own object (path, id, members, assignments, equations,
// conditions, equation_count, nonzeros, twin and, when the passes differ, twin_detail) with the
// run's lists and figures after it: elements, sub_models (each sub-model's object of the same
// fields as the container's own; empty when the sub-models are not run), missing_elements, notes
// and allocations_live. Made whole in memory, then written.
void WriteJson(std::ostream& out, const Report& report);
std::string ToJson(const Report& report);
// A text as a JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text);

// A symbol of the stand-in property library (pkprops), loaded once by name, the library that its
// procedures call (zkt::LoadProcedureLibrary); null where it is not.
void* PropertySymbol(const char* name);

// Whether a component is water, as the stand-in property library's component table says (WATER or
// H2O, any case); false without the library, so ask WaterKnown before taking false for "no water".
bool IsWater(const char* name);
// Whether the property library's component table can be read, so that IsWater knows.
bool WaterKnown();
// Readable text of a report: the container's own part, each sub-model's part in the same form,
// then what the whole run found. Made whole in memory, then written.
void WriteText(std::ostream& out, const Report& report);
std::string ToText(const Report& report);

}  // namespace qxrec
