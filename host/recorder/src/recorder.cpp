// The call recorder, the twin check and the member order check.
#include "qxrec/recorder.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

namespace qxrec {

// Walks the owner chain by recursion and writes on the way back, so the outermost name comes
// first. The walk ends at root, whose own name is left out, or at the top where root is null or
// not among the owners. Text already in out stays in front.
void AppendPath(std::string& out, const QX_Containable* object, const QX_Containable* root) {
    const size_t start = out.size();
    // From the top down: the owners' names first. The chain is as deep as the nesting of members.
    auto append = [&](auto& self, const QX_Containable* o) -> void {
        if (o == nullptr || o == root) return;
        self(self, o->Owner());
        const char* name = o->Name();
        if (name[0] == 0) return;  // an object linked in place of its member takes the member's name
        // The dot depends on what this call has written, not on whether out was empty, so a path
        // appended to other text gets no leading dot. A name that opens with a parenthesis joins
        // directly: "Feed", "z" and "(2)" give "Feed.z(2)".
        if (out.size() > start && name[0] != '(') out += '.';
        out += name;
    };
    append(append, object);
}

std::string PathOf(const QX_Containable* object, const QX_Containable* root) {
    std::string out;
    AppendPath(out, object, root);
    return out;
}

// The list keeps pointers into records, so that vector must outlive it and must not reallocate
// meanwhile.
RecordList::RecordList(const std::vector<Record>& records) {
    m_items.reserve(records.size());
    for (const Record& r : records) m_items.push_back(&r);
}

// The sink in place before is kept and put back by the destructor, whatever is installed by then.
// Nested recorders must therefore end in the reverse order of their construction.
Recorder::Recorder() { m_previous = zkt::SetTraceSink(this); }
Recorder::~Recorder() { zkt::SetTraceSink(m_previous); }

namespace {

// The records of single terms, the bulk of a trace.
bool IsTerm(zkt::EventKind kind) {
    switch (kind) {
        case zkt::EventKind::NonZero:
        case zkt::EventKind::NonZeroIter:
        case zkt::EventKind::Op:
        case zkt::EventKind::TermVar:
        case zkt::EventKind::TermIter:
        case zkt::EventKind::TermInt:
        case zkt::EventKind::TermReal:
        case zkt::EventKind::TermText: return true;
        default: return false;
    }
}

}  // namespace

void Recorder::On(const zkt::Event& e) {
    Record r;
    r.kind = e.kind;
    r.owner = e.owner;
    r.object = e.object;
    // What a reader needs of the object is taken now, while it surely exists.
    if (e.object && e.kind != zkt::EventKind::ProcCall && e.kind != zkt::EventKind::ProcExpression)
        r.objectPath = PathOf(e.object);
    if (e.object && e.kind == zkt::EventKind::Register) {
        const char* mangled = typeid(*e.object).name();
        auto known = m_typeNames.find(mangled);
        // Each type is demangled once and then found by its mangled name. If demangling fails, the
        // mangled name stands in. The buffer comes from malloc, hence the free, which accepts null
        // too.
        if (known == m_typeNames.end()) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
            known = m_typeNames.emplace(mangled, status == 0 && demangled ? demangled : mangled).first;
            std::free(demangled);
        }
        r.typeName = known->second;
    }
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
    // The listener gets every record, also the terms that are not kept, and has to run first
    // because the next line moves the record away.
    if (m_listener) m_listener(r);
    // Without m_keepTerms the term records never enter m_records, so Select, Count and Since do
    // not find them.
    if (m_keepTerms || !IsTerm(r.kind)) m_records.push_back(std::move(r));
}

// A null owner matches every owner and an empty kinds matches every kind; the records come out in
// the order they were recorded.
RecordList Recorder::Select(const QX_Containable* owner, std::initializer_list<zkt::EventKind> kinds) const {
    RecordList out;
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

// The mark is an index into m_records, such as its size at an earlier moment. A mark at or past
// the end gives an empty list.
RecordList Recorder::Since(size_t mark, const QX_Containable* owner) const {
    RecordList out;
    for (size_t i = mark; i < m_records.size(); ++i)
        if (!owner || m_records[i].owner == owner) out.push_back(m_records[i]);
    return out;
}

namespace {

// The text by which a declared nonzero and a sent term are matched: "iter:3" for an iterator whose
// n0 is 3, the object's path for the rest.
std::string Operand(const Record& r) {
    if (r.kind == zkt::EventKind::NonZeroIter || r.kind == zkt::EventKind::TermIter)
        return "iter:" + std::to_string(r.n0);
    return r.objectPath;
}

}  // namespace

// An id is the operand's index in m_texts. The size is read before the push, so a new operand gets
// the slot it is about to fill: "x", "y", "x" give 0, 1, 0.
uint32_t TwinChecker::Id(const std::string& operand) {
    auto [at, added] = m_ids.try_emplace(operand, static_cast<uint32_t>(m_texts.size()));
    if (added) m_texts.push_back(operand);
    return at->second;
}

void TwinChecker::Structure(const Record& r) {
    switch (r.kind) {
        case zkt::EventKind::GroupLimits: m_declared.push_back({r.n0, {}, 0, 0, -1}); break;
        // The empty entry that GroupLimits made for the same group is replaced by one entry per
        // equation. With n1 = 3 and n2 = 7 there are three entries sharing one call number; the
        // first carries 7 and the others -1, so that Result checks the total once.
        case zkt::EventKind::ProcContribution: {
            // A procedure call declares its group once and its equations and nonzeros as counts.
            if (!m_declared.empty() && m_declared.back().group == r.n0 && m_declared.back().operands.empty())
                m_declared.pop_back();
            ++m_calls;
            for (int32_t k = 0; k < r.n1; ++k) m_declared.push_back({r.n0, {}, 0, m_calls, k == 0 ? r.n2 : -1});
            break;
        }
        case zkt::EventKind::NonZero:
        case zkt::EventKind::NonZeroIter:
            if (!m_declared.empty()) m_declared.back().operands.push_back(Id(Operand(r)));
            break;
        // A branch end is counted on the equation before it, or apart when none has come yet, so
        // that its position can be compared between the passes.
        case zkt::EventKind::Conditional:
            if (m_declared.empty())
                ++m_leadingDeclared;
            else
                ++m_declared.back().conditionalsAfter;
            break;
        default: break;
    }
}

namespace {

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return "[" + out + "]";
}

}  // namespace

// The equation being sent is complete: its terms are compared with the declared equation of the
// same place, and only the outcome is kept.
void TwinChecker::CloseSent() {
    // Does nothing when no equation is open, so both Emit and Result may call it.
    if (!m_open) return;
    m_open = false;
    Sent& sent = m_sent.back();
    sent.terms = m_operands.size();
    const size_t i = m_sent.size() - 1;
    // Equations are paired by position alone, so the whole structure pass must be in before the
    // first equation is closed. Those of procedures are left to Result, which has only counts for
    // them.
    if (i < m_declared.size() && m_declared[i].call == 0 && sent.call == nullptr) {
        const std::vector<uint32_t>& declared = m_declared[i].operands;
        bool same = declared.size() == m_operands.size();
        for (size_t k = 0; same && k < declared.size(); ++k) {
            // Looked up without adding: an operand that was never declared has no id and is a
            // difference. The order counts as well, so "x, y" against "y, x" differs.
            auto id = m_ids.find(m_operands[k]);
            same = id != m_ids.end() && id->second == declared[k];
        }
        if (!same) {
            std::vector<std::string> names;
            for (uint32_t id : declared) names.push_back(m_texts[id]);
            sent.operandDifference = "nonzeros " + Join(names) + " but terms " + Join(m_operands);
        }
    }
    m_operands.clear();
}

void TwinChecker::Emit(const Record& r) {
    switch (r.kind) {
        case zkt::EventKind::Equation:
            CloseSent();
            m_sent.push_back({r.n1, r.name, nullptr, 0, 0, {}});
            m_open = true;
            break;
        // Marks the open equation as a procedure's; the object's address later tells whether a
        // call's equations share one procedure.
        case zkt::EventKind::ProcExpression:
            if (m_open) m_sent.back().call = r.object;
            break;
        case zkt::EventKind::TermVar:
        case zkt::EventKind::TermIter:
            // Terms inside a condition are not operands of the equation and are left out.
            if (!m_inCondition && m_open) m_operands.push_back(Operand(r));
            break;
        case zkt::EventKind::CondExpress: m_inCondition = true; break;
        case zkt::EventKind::EndCondExpress: m_inCondition = false; break;
        case zkt::EventKind::Conditional:
            if (m_sent.empty())
                ++m_leadingSent;
            else
                ++m_sent.back().conditionalsAfter;
            break;
        default: break;
    }
}

// Returns an empty text when the passes agree, else the differences joined by "; ". The last
// equation has no successor to close it, so it is closed here first.
std::string TwinChecker::Result() {
    CloseSent();
    const auto& s = m_declared;
    const auto& e = m_sent;
    std::ostringstream out;
    if (s.size() != e.size())
        out << "the structure pass declares " << s.size() << " equations, the emit pass sends " << e.size() << "; ";
    // Only the places that both passes have are compared. An equation missing in the middle shifts
    // the later ones, which may then be reported too.
    for (size_t i = 0; i < std::min(s.size(), e.size()); ++i) {
        const std::string label = "equation " + std::to_string(i + 1) + " (" + e[i].name + ")";
        if (s[i].group != e[i].group)
            out << label << ": group " << s[i].group << " declared, " << e[i].group << " sent; ";
        if ((s[i].call == 0) != (e[i].call == nullptr)) {
            out << label << ": "
                << (s[i].call ? "a procedure equation declared, a plain one sent"
                              : "a plain equation declared, a procedure equation sent")
                << "; ";
        } else if (s[i].call) {
            // A call's equations come from one procedure, and its terms add up to its nonzeros.
            if (s[i].callNonZeros >= 0) {
                // Sums over the neighbouring entries with the same call number: a call declaring 7
                // nonzeros agrees with equations of 3, 2 and 2 terms.
                size_t terms = 0;
                bool oneCall = true;
                for (size_t j = i; j < std::min(s.size(), e.size()) && s[j].call == s[i].call; ++j) {
                    terms += e[j].terms;
                    oneCall = oneCall && e[j].call == e[i].call;
                }
                if (!oneCall) out << label << ": the call's equations come from different procedures; ";
                if (terms != static_cast<size_t>(s[i].callNonZeros))
                    out << label << ": the call declares " << s[i].callNonZeros << " nonzeros, its equations send "
                        << terms << " terms; ";
            }
        } else if (!e[i].operandDifference.empty()) {
            out << label << ": " << e[i].operandDifference << "; ";
        }
        if (s[i].conditionalsAfter != e[i].conditionalsAfter)
            out << label << ": " << s[i].conditionalsAfter << " branch ends declared after it, "
                << e[i].conditionalsAfter << " sent; ";
    }
    if (m_leadingDeclared != m_leadingSent) out << "branch ends before the first equation differ; ";
    std::string text = out.str();
    // Drops the last "; ".
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

std::string TwinCheck(const RecordList& structure, const RecordList& emit) {
    TwinChecker check;
    // The structure pass goes in whole before the emit pass, since closing a sent equation reads
    // its declared twin.
    for (const Record& r : structure) check.Structure(r);
    for (const Record& r : emit) check.Emit(r);
    return check.Result();
}

namespace {
// Folds the ASCII letters only, whatever the locale.
std::string Folded(const std::string& s) {
    std::string out = s;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
}  // namespace

// Returns the first pair out of order, or an empty text. Only direct neighbours with the same
// owner are compared.
std::string MemberOrderCheck(const RecordList& registrations) {
    // Kind of each registration: 1 global, 2 external, anything else a plain member.
    auto rank = [](int32_t kind) { return kind == 1 ? 0 : kind == 2 ? 1 : 2; };
    for (size_t i = 1; i < registrations.size(); ++i) {
        const Record& prev = registrations[i - 1];
        const Record& cur = registrations[i];
        if (prev.owner != cur.owner) continue;
        int a = rank(prev.n2), b = rank(cur.n2);
        // The rank may not fall, and within the first two ranks names may not descend, case aside:
        // "Alpha" then "beta" passes, "beta" then "Alpha" is reported. Equal names pass, and plain
        // members may stand in any order.
        if (a > b || (a == b && a < 2 && Folded(prev.name) > Folded(cur.name)))
            return "\"" + prev.name + "\" is registered before \"" + cur.name + "\"";
    }
    return {};
}

}  // namespace qxrec
