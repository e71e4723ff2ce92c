// The call recorder, the twin check and the member order check.
#include "qxrec/recorder.h"

#include <algorithm>
#include <sstream>

namespace qxrec {

std::string PathOf(const QX_Containable* object, const QX_Containable* root) {
    std::vector<const QX_Containable*> chain;
    for (const QX_Containable* o = object; o && o != root; o = o->Owner()) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const char* name = (*it)->Name();
        if (name[0] == 0) continue;  // an object linked in place of its member takes the member's name
        if (!out.empty() && name[0] != '(') out += ".";
        out += name;
    }
    return out;
}

Recorder::Recorder() { m_previous = zkt::SetTraceSink(this); }
Recorder::~Recorder() { zkt::SetTraceSink(m_previous); }

void Recorder::On(const zkt::Event& e) {
    Record r;
    r.kind = e.kind;
    r.owner = e.owner;
    r.object = e.object;
    if (e.object && e.kind != zkt::EventKind::ProcCall && e.kind != zkt::EventKind::ProcExpression)
        r.objectPath = PathOf(e.object);
    r.name = e.name;
    r.text = e.text;
    r.note = e.note;
    r.real = e.real;
    r.n0 = e.n0;
    r.n1 = e.n1;
    r.n2 = e.n2;
    if (e.value) {
        r.hasValue = true;
        r.valueKind = e.value->Kind();
        r.valueText = e.value->Describe();
        r.hasNumbers = e.value->HasNumbers();
        r.b = e.value->B();
        r.a = e.value->A();
        r.ordinal = e.value->Ordinal();
    }
    m_records.push_back(std::move(r));
}

std::vector<Record> Recorder::Select(const QX_Containable* owner, std::initializer_list<zkt::EventKind> kinds) const {
    std::vector<Record> out;
    for (auto& r : m_records) {
        if (owner && r.owner != owner) continue;
        if (kinds.size() && std::find(kinds.begin(), kinds.end(), r.kind) == kinds.end()) continue;
        out.push_back(r);
    }
    return out;
}

size_t Recorder::Count(zkt::EventKind kind) const {
    return static_cast<size_t>(
        std::count_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.kind == kind; }));
}

std::vector<Record> Recorder::Since(size_t mark, const QX_Containable* owner) const {
    std::vector<Record> out;
    for (size_t i = mark; i < m_records.size(); ++i)
        if (!owner || m_records[i].owner == owner) out.push_back(m_records[i]);
    return out;
}

namespace {

// One equation as either pass sees it.
struct PassEquation {
    int32_t group = 0;
    std::vector<std::string> operands;  // variables by path, iterator elements as "iter:n"
    int32_t conditionalsAfter = 0;      // branch ends that follow the equation
    std::string name;
    // Procedure equations: the call they belong to (structure: the call's ordinal; emit: the
    // procedure object) and, on the first equation of a structure call, the call's nonzeros.
    const void* call = nullptr;
    int32_t callNonZeros = -1;
};

std::string Operand(const Record& r) {
    if (r.kind == zkt::EventKind::NonZeroIter || r.kind == zkt::EventKind::TermIter)
        return "iter:" + std::to_string(r.n0);
    return r.objectPath;
}

std::vector<PassEquation> StructureEquations(const std::vector<Record>& records, int32_t& leadingEnds) {
    std::vector<PassEquation> out;
    leadingEnds = 0;
    for (auto& r : records) {
        switch (r.kind) {
            case zkt::EventKind::GroupLimits: out.push_back({r.n0, {}, 0, {}}); break;
            case zkt::EventKind::ProcContribution: {
                // A procedure call declares its group once and its equations and nonzeros as counts.
                if (!out.empty() && out.back().group == r.n0 && out.back().operands.empty()) out.pop_back();
                const void* call = &r;
                for (int32_t k = 0; k < r.n1; ++k) out.push_back({r.n0, {}, 0, r.name, call, k == 0 ? r.n2 : -1});
                break;
            }
            case zkt::EventKind::NonZero:
            case zkt::EventKind::NonZeroIter:
                if (!out.empty()) out.back().operands.push_back(Operand(r));
                break;
            case zkt::EventKind::Conditional:
                if (out.empty())
                    ++leadingEnds;
                else
                    ++out.back().conditionalsAfter;
                break;
            default: break;
        }
    }
    return out;
}

std::vector<PassEquation> EmitEquations(const std::vector<Record>& records, int32_t& leadingEnds) {
    std::vector<PassEquation> out;
    leadingEnds = 0;
    bool inCondition = false;
    for (auto& r : records) {
        switch (r.kind) {
            case zkt::EventKind::Equation: out.push_back({r.n1, {}, 0, r.name}); break;
            case zkt::EventKind::ProcExpression:
                if (!out.empty()) out.back().call = r.object;
                break;
            case zkt::EventKind::TermVar:
            case zkt::EventKind::TermIter:
                if (!inCondition && !out.empty()) out.back().operands.push_back(Operand(r));
                break;
            case zkt::EventKind::CondExpress: inCondition = true; break;
            case zkt::EventKind::EndCondExpress: inCondition = false; break;
            case zkt::EventKind::Conditional:
                if (out.empty())
                    ++leadingEnds;
                else
                    ++out.back().conditionalsAfter;
                break;
            default: break;
        }
    }
    return out;
}

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return "[" + out + "]";
}

}  // namespace

std::string TwinCheck(const std::vector<Record>& structure, const std::vector<Record>& emit) {
    int32_t leadS = 0, leadE = 0;
    auto s = StructureEquations(structure, leadS);
    auto e = EmitEquations(emit, leadE);
    std::ostringstream out;
    if (s.size() != e.size())
        out << "the structure pass declares " << s.size() << " equations, the emit pass sends " << e.size() << "; ";
    for (size_t i = 0; i < std::min(s.size(), e.size()); ++i) {
        const std::string label = "equation " + std::to_string(i + 1) + " (" + e[i].name + ")";
        if (s[i].group != e[i].group)
            out << label << ": group " << s[i].group << " declared, " << e[i].group << " sent; ";
        if ((s[i].call == nullptr) != (e[i].call == nullptr)) {
            out << label << ": "
                << (s[i].call ? "a procedure equation declared, a plain one sent"
                              : "a plain equation declared, a procedure equation sent")
                << "; ";
        } else if (s[i].call) {
            // A call's equations come from one procedure, and its terms add up to its nonzeros.
            if (s[i].callNonZeros >= 0) {
                size_t terms = 0;
                bool oneCall = true;
                for (size_t j = i; j < std::min(s.size(), e.size()) && s[j].call == s[i].call; ++j) {
                    terms += e[j].operands.size();
                    oneCall = oneCall && e[j].call == e[i].call;
                }
                if (!oneCall) out << label << ": the call's equations come from different procedures; ";
                if (terms != static_cast<size_t>(s[i].callNonZeros))
                    out << label << ": the call declares " << s[i].callNonZeros << " nonzeros, its equations send "
                        << terms << " terms; ";
            }
        } else if (s[i].operands != e[i].operands) {
            out << label << ": nonzeros " << Join(s[i].operands) << " but terms " << Join(e[i].operands) << "; ";
        }
        if (s[i].conditionalsAfter != e[i].conditionalsAfter)
            out << label << ": " << s[i].conditionalsAfter << " branch ends declared after it, "
                << e[i].conditionalsAfter << " sent; ";
    }
    if (leadS != leadE) out << "branch ends before the first equation differ; ";
    std::string text = out.str();
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

namespace {
std::string Folded(const std::string& s) {
    std::string out = s;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
}  // namespace

std::string MemberOrderCheck(const std::vector<Record>& registrations) {
    // Kind of each registration: 1 global, 2 external, anything else a plain member.
    auto rank = [](int32_t kind) { return kind == 1 ? 0 : kind == 2 ? 1 : 2; };
    for (size_t i = 1; i < registrations.size(); ++i) {
        const Record& prev = registrations[i - 1];
        const Record& cur = registrations[i];
        if (prev.owner != cur.owner) continue;
        int a = rank(prev.n2), b = rank(cur.n2);
        if (a > b || (a == b && a < 2 && Folded(prev.name) > Folded(cur.name)))
            return "\"" + prev.name + "\" is registered before \"" + cur.name + "\"";
    }
    return {};
}

}  // namespace qxrec
