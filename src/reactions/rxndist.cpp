// Registrations, assignments and the equation of the per-reaction union: the choice of the
// reaction's rate law and the zero rate of a reaction that is switched off.
#include "reactions/rxnmodel.h"

#include <type_traits>

#include "frame/helpers.h"
#include "reactions/laws.h"

using qx::I;
using qx::V;
using qx::rxn::Bound;
using qx::rxn::ConfigurationModel;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::PassConfiguration;

namespace {

// The union's reaction name; "" for a reaction of the set that the reaction list does not name.
const char* Reaction(QX_QEVRXNDISTUNION& m) {
    const char* n = m.IRXN.v();
    return n ? n : "";
}

// The configuration's parameters of the union's reaction, or null (also for an unnamed reaction).
QX_QEVRXNPARAMUNION* Parameters(QX_QEVRXNDISTUNION& m) {
    if (*Reaction(m) == '\0') return nullptr;
    return Find<QX_QEVRXNPARAMUNION>((*m.IRXNCFG).RXNPARAM, Reaction(m));
}

// The configuration model's and the reaction model's status of the union's reaction, or null.
QX_QEVRXNSTATUS* ModelStatus(QX_QEVRXNDISTUNION& m) {
    if (*Reaction(m) == '\0') return nullptr;
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(m);
    return cm ? Find<QX_QEVRXNSTATUS>(cm->RXNSTATUS, Reaction(m)) : nullptr;
}
QX_QEVRXNSTATUS* OwnStatus(QX_QEVRXNDISTUNION& m) {
    if (*Reaction(m) == '\0') return nullptr;
    return Bound<QX_QEVRXNSTATUS>(m.RXNSTATUS, Reaction(m));
}

// 1 when the union's class is the tag and the reaction is on in the configuration, the
// configuration model and the reaction model, else 0. The tests stop at the first that fails; a
// status that cannot be read (an unnamed reaction, a missing element) counts as off.
int32_t RateLaws(QX_QEVRXNDISTUNION& m, const char* tag) {
    if (!Is(m.RXNCLASS.v(), tag)) return 0;
    QX_QEVRXNPARAMUNION* rx = Parameters(m);
    if (rx == nullptr || !Is(rx->STATUS.v(), "On")) return 0;
    QX_QEVRXNSTATUS* model = ModelStatus(m);
    if (model == nullptr || !Is(model->v(), "On")) return 0;
    QX_QEVRXNSTATUS* own = OwnStatus(m);
    return own != nullptr && Is(own->v(), "On") ? 1 : 0;
}

// A reaction is held at zero rate when one of its statuses is "Off"; a status that cannot be read
// does not switch it off. A reaction the list does not name is off.
bool Off(QX_QEVRXNDISTUNION& m) {
    if (*Reaction(m) == '\0') return true;
    QX_QEVRXNPARAMUNION* rx = Parameters(m);
    if (rx && Is(rx->STATUS.v(), "Off")) return true;
    QX_QEVRXNSTATUS* model = ModelStatus(m);
    if (model && Is(model->v(), "Off")) return true;
    QX_QEVRXNSTATUS* own = OwnStatus(m);
    return own && Is(own->v(), "Off");
}

// The class tags of the five rate laws, in the order every statement visits them.
constexpr const char* kTags[] = {"PowerLaw", "LHHW", "GLHHW", "Equil", "Custom"};

}  // namespace

void QX_QEVRXNDISTUNION::Register() {
    qx::Register(this, CATEFF, "CATEFF", nullptr);
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, DRVFORCETERM, "DRVFORCETERM", nullptr);
    qx::Register(this, DRVFORCETERMREV, "DRVFORCETERMREV", nullptr);
    qx::Register(this, HOLDUP, "HOLDUP", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, KEQ, "KEQ", nullptr);
    qx::Register(this, KREV, "KREV", nullptr);
    qx::Register(this, LNKEQ, "LNKEQ", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RATE, "RATE", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, RXNSTATUS, "RXNSTATUS", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, IRXN, "IRXN", "QEV internal parameter; do not modify.");
    qx::Register(this, RXNCLASS, "RXNCLASS", nullptr);
    qx::Register(this, ICLS, "ICLS", "QEV internal parameter; do not modify.");
    qx::Register(this, ISUBCLS, "ISUBCLS", "QEV internal parameter; do not modify.");
    qx::Register(this, IRXNCONCTYPE, "IRXNCONCTYPE", "QEV internal parameter; do not modify.");
    qx::Register(this, QX_POWERLAW_SET1, "QX_POWERLAW_SET1", nullptr);
    qx::Register(this, POWERLAW, "POWERLAW", nullptr);
    qx::Register(this, QX_LHHW_SET1, "QX_LHHW_SET1", nullptr);
    qx::Register(this, LHHW, "LHHW", nullptr);
    qx::Register(this, QX_GLHHW_SET1, "QX_GLHHW_SET1", nullptr);
    qx::Register(this, GLHHW, "GLHHW", nullptr);
    qx::Register(this, QX_EQUIL_SET1, "QX_EQUIL_SET1", nullptr);
    qx::Register(this, EQUIL, "EQUIL", nullptr);
    qx::Register(this, QX_CUSTOM_SET1, "QX_CUSTOM_SET1", nullptr);
    qx::Register(this, CUSTOM, "CUSTOM", nullptr);
}

void QX_QEVRXNDISTUNION::Dims() {
    POWERLAW.SetDim(QX_POWERLAW_SET1);
    LHHW.SetDim(QX_LHHW_SET1);
    GLHHW.SetDim(QX_GLHHW_SET1);
    EQUIL.SetDim(QX_EQUIL_SET1);
    CUSTOM.SetDim(QX_CUSTOM_SET1);
}

// One element for the rate law of the reaction's class while the reaction is on, none otherwise.
void QX_QEVRXNDISTUNION::IndexSets(qx::Assigner& as) {
    QX_INTEGERSET* sets[] = {&QX_POWERLAW_SET1, &QX_LHHW_SET1, &QX_GLHHW_SET1, &QX_EQUIL_SET1, &QX_CUSTOM_SET1};
    for (int32_t k = 0; k < 5; ++k) as.IndexSet(k + 1, *this, *sets[k], qx::RangeTo(RateLaws(*this, kTags[k])));
}

// The reaction's class, its status in the reaction model (off when one of its components is not
// in the list), and the configuration's name for the chosen rate law. A reaction that the list
// does not name is off: it has no class and no status element of its own to set. A rate law that
// this call's statuses switched on is named once the host has made it (the next call).
void QX_QEVRXNDISTUNION::Assignments(qx::Assigner& as) {
    QX_QEVRXNPARAMUNION* rx = Parameters(*this);
    if (*Reaction(*this) == '\0')
        as.Set(7, RXNCLASS, "");
    else if (rx)
        as.Set(6, RXNCLASS, rx->RXNCLASS.v() ? rx->RXNCLASS.v() : "");
    if (QX_QEVRXNSTATUS* own = OwnStatus(*this); own && rx) {
        const QX_SetValue needed(rx->RXNCOMPS.v());
        QX_SetValue present(needed);
        present *= Components().v();
        if (present == needed)
            as.Set(8, *own, "On");
        else
            as.Set(9, *own, "Off");
    }
    auto name = [&](int32_t ordinal, auto& laws, const char* tag) {
        using Law = std::remove_reference_t<decltype(laws(1))>;
        const QX_SetValue range(qx::RangeTo(RateLaws(*this, tag)));
        for (QX_IntegerSetIter i(range); i.Next();)
            if (auto* law = Find<Law>(laws, i.v())) PassConfiguration(as, ordinal, *this, *law);
    };
    name(10, POWERLAW, kTags[0]);
    name(11, LHHW, kTags[1]);
    name(12, GLHHW, kTags[2]);
    name(13, EQUIL, kTags[3]);
    name(14, CUSTOM, kTags[4]);
}

// While the reaction is off its rate is zero; while it is on the chosen rate law determines it.
template <class Pass>
void QX_QEVRXNDISTUNION::Equations(Pass& eq) {
    if (!Off(*this)) return;
    if (auto* rate = Bound<QX_REACTION>(RATE, Reaction(*this))) eq.Equation(1, "QX_Eqn1", V(*rate), I(0));
}

template void QX_QEVRXNDISTUNION::Equations(qx::StructurePass&);
template void QX_QEVRXNDISTUNION::Equations(qx::EmitPass&);
