// The call recorder: a trace of every call a model library makes on the host, with readers
// for tests and the driver (twin check, infix printing, residual evaluation).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zktexp/model.h"
#include "zktexp/trace.h"

namespace qxrec {

// The dotted path of an object below root ("IN_WS.W", "X(\"A\")", "W.SPEC"); the full path
// when root does not contain it.
std::string PathOf(const QX_Containable* object, const QX_Containable* root = nullptr);
// The same, appended to out.
void AppendPath(std::string& out, const QX_Containable* object, const QX_Containable* root = nullptr);

// One recorded call, with everything copied at the moment of the call. owner and object are
// identities only: the object may be gone by the time the record is read (an array element made
// on demand and dropped when its set changes), so readers use the texts, never the pointers.
struct Record {
    zkt::EventKind kind = zkt::EventKind::Note;
    const QX_Containable* owner = nullptr;
    const QX_Containable* object = nullptr;
    std::string objectPath;  // full path of object at the time of the call
    std::string typeName;    // of a registered member: its class, as the compiler names it
    std::string name;
    std::string text;
    std::string note;
    double real = 0.0;
    int32_t n0 = 0;
    int32_t n1 = 0;
    int32_t n2 = 0;
    // The assigned value, for Assign and IndexSet.
    bool hasValue = false;
    QX_ValueKind valueKind = QX_ValueKind::None;
    std::string valueText;
    bool hasNumbers = false;
    uint32_t b = 0;
    uint32_t a = 0;
    int32_t ordinal = 0;
};

// Records chosen from a recorder, in their order, without copies: it refers to the recorder's
// records and stays valid while the recorder records on, until Clear.
class RecordList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;
        Iterator() = default;
        explicit Iterator(std::vector<const Record*>::const_iterator at) : m_at(at) {}
        const Record& operator*() const { return **m_at; }
        const Record* operator->() const { return *m_at; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        Iterator operator++(int) { return Iterator(m_at++); }
        bool operator==(const Iterator& other) const = default;

    private:
        std::vector<const Record*>::const_iterator m_at;
    };

    RecordList() = default;
    // Every record of a list made by hand; the list must outlive this one.
    RecordList(const std::vector<Record>& records);

    void push_back(const Record& record) { m_items.push_back(&record); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const Record& operator[](size_t i) const { return *m_items[i]; }
    const Record& front() const { return *m_items.front(); }
    const Record& back() const { return *m_items.back(); }
    Iterator begin() const { return Iterator(m_items.begin()); }
    Iterator end() const { return Iterator(m_items.end()); }

private:
    std::vector<const Record*> m_items;
};

// Installs itself as the host's trace sink for its lifetime.
class Recorder : public zkt::TraceSink {
public:
    Recorder();
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void On(const zkt::Event& event) override;
    void Clear() { m_records.clear(); }
    // Records stay where they are while more are added.
    const std::deque<Record>& Records() const { return m_records; }

    // Records of the given kinds (all kinds when empty) made on owner (any owner when null).
    RecordList Select(const QX_Containable* owner, std::initializer_list<zkt::EventKind> kinds = {}) const;
    size_t Count(zkt::EventKind kind) const;

    // Index of the next record; records from a mark on form one pass.
    size_t Mark() const { return m_records.size(); }
    RecordList Since(size_t mark, const QX_Containable* owner = nullptr) const;

    // Sees every record as it is made, kept or not.
    void SetListener(std::function<void(const Record&)> listener) { m_listener = std::move(listener); }
    // Whether the records of single terms (nonzeros, operators and terms) are kept; the listener
    // sees them either way. They are most of a trace: a two-phase flash of 1,000 components
    // sends two million terms, which a run that wants only its report need not keep.
    void KeepTerms(bool keep) { m_keepTerms = keep; }

private:
    std::deque<Record> m_records;
    zkt::TraceSink* m_previous = nullptr;
    std::function<void(const Record&)> m_listener;
    bool m_keepTerms = true;
    std::unordered_map<std::string, std::string> m_typeNames;  // demangled class names by mangled name
};

// Compares the structure pass with the emit pass of one container, fed one record at a time in
// the order of each pass: the same groups in the same order, the same equations, each
// equation's nonzeros equal to its variable terms outside conditions, and the same branch ends.
// It keeps each declared equation's operands and of each sent equation only what the
// comparison needs, so the terms of a pass need not be kept.
class TwinChecker {
public:
    void Structure(const Record& record);
    void Emit(const Record& record);
    // An empty result means the passes agree.
    std::string Result();

private:
    struct Declared {
        int32_t group = 0;
        std::vector<uint32_t> operands;  // ids of the operand texts
        int32_t conditionalsAfter = 0;
        // Procedure equations: the call they belong to (counting from 1) and, on the call's first
        // equation, its nonzeros.
        size_t call = 0;
        int32_t callNonZeros = -1;
    };
    struct Sent {
        int32_t group = 0;
        std::string name;
        const void* call = nullptr;  // the procedure object, an identity only
        size_t terms = 0;
        int32_t conditionalsAfter = 0;
        std::string operandDifference;  // set when the declared equation's nonzeros differ
    };
    uint32_t Id(const std::string& operand);
    void CloseSent();

    std::unordered_map<std::string, uint32_t> m_ids;
    std::vector<std::string> m_texts;
    std::vector<Declared> m_declared;
    std::vector<Sent> m_sent;
    std::vector<std::string> m_operands;  // of the equation being sent
    bool m_open = false;
    bool m_inCondition = false;
    size_t m_calls = 0;
    int32_t m_leadingDeclared = 0;
    int32_t m_leadingSent = 0;
};

// The twin check over two lists of records.
std::string TwinCheck(const RecordList& structure, const RecordList& emit);

// The registration order rule over one owner's registrations: globals sorted, then externals
// sorted, then the rest. Names compare with letters folded to lower case. Empty when it holds.
std::string MemberOrderCheck(const RecordList& registrations);

// Infix text of an equation's tokens (residual form), variables as paths below root.
std::string Infix(const std::vector<zkt::Token>& tokens, const QX_Containable* root);

// Token texts for reports: "op:20", "var:IN_WS.W", "int:3600", "real:-1", "text:Yes", "iter:2", "time".
std::vector<std::string> TokenTexts(const std::vector<zkt::Token>& tokens, const QX_Containable* root);

// Evaluates tokens in prefix order. Variables read their current value unless lookup answers.
// Throws std::runtime_error on a malformed token stream.
struct EvalValue {
    bool isText = false;
    double number = 0.0;
    std::string text;
};
using Lookup = std::function<std::optional<EvalValue>(const QX_Containable*)>;
double Evaluate(const std::vector<zkt::Token>& tokens, const Lookup& lookup = {});

}  // namespace qxrec
