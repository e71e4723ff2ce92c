// The call recorder: a trace of every call a model library makes on the host, with readers
// for tests and the driver (twin check, infix printing, residual evaluation).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "zktexp/model.h"
#include "zktexp/trace.h"

namespace qxrec {

// The dotted path of an object below root ("IN_WS.W", "X(\"A\")", "W.SPEC"); the full path
// when root does not contain it.
std::string PathOf(const QX_Containable* object, const QX_Containable* root = nullptr);

// One recorded call, with everything copied at the moment of the call.
struct Record {
    zkt::EventKind kind = zkt::EventKind::Note;
    const QX_Containable* owner = nullptr;
    const QX_Containable* object = nullptr;
    std::string objectPath;  // full path of object at the time of the call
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

// Installs itself as the host's trace sink for its lifetime.
class Recorder : public zkt::TraceSink {
public:
    Recorder();
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void On(const zkt::Event& event) override;
    void Clear() { m_records.clear(); }
    const std::vector<Record>& Records() const { return m_records; }

    // Records of the given kinds (all kinds when empty) made on owner (any owner when null).
    std::vector<Record> Select(const QX_Containable* owner, std::initializer_list<zkt::EventKind> kinds = {}) const;
    size_t Count(zkt::EventKind kind) const;

    // Index of the next record; records from a mark on form one pass.
    size_t Mark() const { return m_records.size(); }
    std::vector<Record> Since(size_t mark, const QX_Containable* owner = nullptr) const;

private:
    std::vector<Record> m_records;
    zkt::TraceSink* m_previous = nullptr;
};

// Compares the structure pass with the emit pass of one container: the same groups in the same
// order, the same equations, each equation's nonzeros equal to its variable terms outside
// conditions, and the same branch ends. An empty result means the passes agree.
std::string TwinCheck(const std::vector<Record>& structure, const std::vector<Record>& emit);

// The registration order rule over one owner's registrations: globals sorted, then externals
// sorted, then the rest. Names compare with letters folded to lower case. Empty when it holds.
std::string MemberOrderCheck(const std::vector<Record>& registrations);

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
