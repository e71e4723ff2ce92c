// The polymer stream's equation section, run alike by the structure pass and the emit pass: the
// chain of blocks that decides which statements exist, the links to its property sub-model, the
// inlet joined to the outlet, the stream's state, its own or its inlet's flows and compositions,
// the distribution's points and the polymer attributes handed to the sub-model and the sensor.
#include <vector>

#include "frame/arguments.h"
#include "frame/helpers.h"
#include "procedures/classes.h"
#include "streams/polymer/polystream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_POLYMERSTREAM;
using qx::stream::At;
using qx::stream::Common;
using qx::stream::Connected;
using qx::stream::HoldsAll;
using qx::stream::Is;
using qx::stream::IsOneOf;
using qx::stream::Item;
using qx::stream::Pairwise;

// The statement number and its equation name.
#define QX_EQN(K) K, "QX_Eqn" #K

// Whether the mixing rule of the assays or blends can be written for component e: every model
// named has its specified value and its composition of e.
template <class Spec, class Models, class Pick>
bool Mixable(Spec& spec, Models& models, const SUValue& names, const Pick& pick, const char* e) {
    QX_StringSetIter a(names);
    while (a.Next()) {
        auto* model = At(models, a.v());
        if (At(spec, a.v()) == nullptr || model == nullptr || At(pick(*model), e) == nullptr) return false;
    }
    return true;
}

// The gross value of every component: its own specified value, if the feed index holds it, plus
// each assay's and each blend's specified value times that model's composition of the component.
template <class Pass, class X, class Spec, class Pick>
void Gross(Pass& eq, Stream& s, const char* name, X& x, Spec& spec, const Pick& pick) {
    const SUValue& feed = (*s.FEEDINDEX).v();
    const SUValue& assays = (*s.ASSAYNAMES).v();
    const SUValue& blends = (*s.BLENDNAMES).v();
    QX_StringSetIter c(s.Components().v());
    while (c.Next()) {
        const char* e = c.v();
        auto* gross = At(x, e);
        const QX_StrSetValue own = qx::stream::FedElement(feed, c);
        if (gross == nullptr || !HoldsAll(spec, own) || !Mixable(spec, s.ASSAYS, assays, pick, e) ||
            !Mixable(spec, s.BLENDS, blends, pick, e))
            continue;
        auto mix = [&](auto& models) {
            return [&spec, &models, &pick, e](QX_StringSetIter& a) {
                return qx::V(spec(a.v())) * qx::V(pick(models(a.v()))(e));
            };
        };
        eq.Equation(79, name, qx::V(*gross),
                    (qx::Sum(own, Item(spec)) + qx::Sum(assays, mix(s.ASSAYS))) + qx::Sum(blends, mix(s.BLENDS)));
    }
}

// result(c) * sum(k in sumSet: value(k)) = value(c) [* abs(total)], for c in the loop set.
template <class Pass, class Result, class Value>
void Normalised(Pass& eq, const char* name, const SUValue& loop, Result& result, const SUValue& sumSet, Value& value,
                QX_VarParam* total = nullptr) {
    if (!HoldsAll(value, sumSet)) return;
    QX_StringSetIter c(loop);
    while (c.Next()) {
        auto* r = At(result, c.v());
        auto* v = At(value, c.v());
        if (r == nullptr || v == nullptr) continue;
        const qx::Ex rhs = total != nullptr ? qx::V(*v) * qx::Abs(qx::V(*total)) : qx::V(*v);
        eq.Equation(79, name, qx::V(*r) * qx::Sum(sumSet, Item(value)), rhs);
    }
}

// total = sum(c in set: flows(c)).
template <class Pass, class Flows>
void Total(Pass& eq, const char* name, QX_VarParam& total, const SUValue& set, Flows& flows) {
    if (HoldsAll(flows, set)) eq.Equation(79, name, qx::V(total), qx::Sum(set, Item(flows)));
}

// Links between element 1 of a property sub-model array and the stream: the element exists while
// the valid phases select the array and the inlet is open (the head of the assignments made it so).
template <class Pass, class Array>
class Links {
public:
    Links(Pass& eq, Stream& s, Array& array, const char* phases)
        : m_eq(eq), m_element(Is(phases, *s.VALIDPHASES) && !Connected(s.IN_F) ? At(array, 1) : nullptr) {}

    // The element, or null when the array has none to link.
    auto* Element() const { return m_element; }

    // Element variable = stream variable.
    void Scalar(int32_t k, const char* name, QX_VarParam& element, QX_VarParam& stream) const {
        m_eq.Equation(k, name, qx::V(element), qx::V(stream));
    }

    // One link per component of the element's list that the set also holds, in the element's
    // order; a component that either array lacks gets none.
    template <class A, class B>
    void Composition(int32_t k, const char* name, A& element, const SUValue& set, B& stream) const {
        Pairwise(m_eq, k, name, Common(m_element->Components().v(), set), element, stream);
    }

private:
    Pass& m_eq;
    std::remove_reference_t<decltype(*At(std::declval<Array&>(), 1))>* m_element;
};

template <class Pass, class Array>
Links(Pass&, Stream&, Array&, const char*) -> Links<Pass, Array>;

}  // namespace

template <class Pass>
void QX_POLYMERSTREAM::Equations(Pass& eq) {
    SubModelLinks(eq);
    Connection(eq);
    OutletState(eq);
    // The stream's own flows and compositions, or the inlet's: the inlet open or the connection cut.
    if (!Connected(IN_F) || Is("Cut", *PASSTHROUGH))
        FlowsAndFractions(eq);
    else
        InletFed(eq);
    Distribution(eq);
    Attributes(eq);
    AttributesToSubModels(eq);
}

template void QX_POLYMERSTREAM::Equations(qx::StructurePass&);
template void QX_POLYMERSTREAM::Equations(qx::EmitPass&);

template <class Pass>
void QX_POLYMERSTREAM::SubModelLinks(Pass& eq) {
    const SUValue& components = Components().v();
    const SUValue& inlet = IN_F.Components().v();
    if (Links l(eq, *this, PVAP, "Vapor-Only"); auto* e = l.Element()) {
        l.Scalar(QX_EQN(1), *e->T, *T);
        l.Scalar(QX_EQN(2), *e->P, *P);
        l.Composition(QX_EQN(3), e->Y, components, ZN);
        l.Scalar(QX_EQN(4), *e->H, *H);
        l.Scalar(QX_EQN(5), *e->RHO, *RHO);
    }
    if (Links l(eq, *this, PLIQ, "Liquid-Only"); auto* e = l.Element()) {
        l.Scalar(QX_EQN(6), *e->T, *T);
        l.Scalar(QX_EQN(7), *e->P, *P);
        l.Composition(QX_EQN(8), e->X, components, ZN);
        l.Scalar(QX_EQN(9), *e->H, *H);
        l.Scalar(QX_EQN(10), *e->RHO, *RHO);
    }
    // The liquid and free-water model takes its overall composition and enthalpy from the inlet.
    if (Links l(eq, *this, PLIQW, "Liquid-FreeWater"); auto* e = l.Element()) {
        l.Scalar(QX_EQN(11), *e->T, *T);
        l.Scalar(QX_EQN(12), *e->P, *P);
        l.Composition(QX_EQN(13), e->Z, inlet, IN_F.Z);
        l.Composition(QX_EQN(14), e->X1, (*L1COMPS).v(), X1);
        l.Composition(QX_EQN(15), e->X2, (*L2COMPS).v(), X2);
        l.Scalar(QX_EQN(16), *e->LF1, *LF1);
        l.Scalar(QX_EQN(17), *e->LF2, *LF2);
        l.Scalar(QX_EQN(18), *e->H, *IN_F.H);
        l.Scalar(QX_EQN(19), *e->RHOL1, *RHOL1);
        l.Scalar(QX_EQN(20), *e->RHOL2, *RHOL2);
        l.Scalar(QX_EQN(21), *e->MWL1, *MWL1);
        l.Scalar(QX_EQN(22), *e->MWL2, *MWL2);
    }
    if (Links l(eq, *this, PFLASH2, "Vapor-Liquid"); auto* e = l.Element()) {
        l.Scalar(QX_EQN(23), *e->T, *T);
        l.Scalar(QX_EQN(24), *e->P, *P);
        l.Composition(QX_EQN(25), e->Z, components, ZN);
        l.Composition(QX_EQN(26), e->X, (*LCOMPS).v(), X);
        l.Composition(QX_EQN(27), e->Y, (*VCOMPS).v(), Y);
        l.Scalar(QX_EQN(28), *e->VF, *VF);
        l.Scalar(QX_EQN(29), *e->VFR, *VFR);
        l.Scalar(QX_EQN(30), *e->LF, *LF);
        l.Scalar(QX_EQN(31), *e->H, *H);
        l.Scalar(QX_EQN(32), *e->RHOV, *RHOV);
        l.Scalar(QX_EQN(33), *e->RHOL, *RHOL);
        l.Scalar(QX_EQN(34), *e->MWV, *MWV);
        l.Scalar(QX_EQN(35), *e->MWL, *MWL);
    }
    // The flash with free water, too, takes its overall composition and enthalpy from the inlet.
    if (Links l(eq, *this, PFLASH2W, "Vapor-Liquid-FreeWater"); auto* e = l.Element()) {
        l.Scalar(QX_EQN(36), *e->T, *T);
        l.Scalar(QX_EQN(37), *e->P, *P);
        l.Composition(QX_EQN(38), e->Z, inlet, IN_F.Z);
        l.Composition(QX_EQN(39), e->X1, (*L1COMPS).v(), X1);
        l.Composition(QX_EQN(40), e->X2, (*L2COMPS).v(), X2);
        l.Composition(QX_EQN(41), e->Y, (*VCOMPS).v(), Y);
        l.Scalar(QX_EQN(42), *e->VF, *VF);
        l.Scalar(QX_EQN(43), *e->VFR, *VFR);
        l.Scalar(QX_EQN(44), *e->LF1, *LF1);
        l.Scalar(QX_EQN(45), *e->LF2, *LF2);
        l.Scalar(QX_EQN(46), *e->H, *IN_F.H);
        l.Scalar(QX_EQN(47), *e->RHOV, *RHOV);
        l.Scalar(QX_EQN(48), *e->RHOL1, *RHOL1);
        l.Scalar(QX_EQN(49), *e->RHOL2, *RHOL2);
        l.Scalar(QX_EQN(50), *e->MWV, *MWV);
        l.Scalar(QX_EQN(51), *e->MWL1, *MWL1);
        l.Scalar(QX_EQN(52), *e->MWL2, *MWL2);
    }
    if (Links l(eq, *this, PFLASH3, "Vapor-Liquid-Liquid"); auto* e = l.Element()) {
        l.Scalar(QX_EQN(53), *e->T, *T);
        l.Scalar(QX_EQN(54), *e->P, *P);
        l.Composition(QX_EQN(55), e->Z, components, ZN);
        l.Composition(QX_EQN(56), e->X1, (*L1COMPS).v(), X1);
        l.Composition(QX_EQN(57), e->X2, (*L2COMPS).v(), X2);
        l.Composition(QX_EQN(58), e->Y, (*VCOMPS).v(), Y);
        l.Scalar(QX_EQN(59), *e->VF, *VF);
        l.Scalar(QX_EQN(60), *e->VFR, *VFR);
        l.Scalar(QX_EQN(61), *e->LF1, *LF1);
        l.Scalar(QX_EQN(62), *e->LF2, *LF2);
        l.Scalar(QX_EQN(63), *e->H, *H);
        l.Scalar(QX_EQN(64), *e->RHOV, *RHOV);
        l.Scalar(QX_EQN(65), *e->RHOL1, *RHOL1);
        l.Scalar(QX_EQN(66), *e->RHOL2, *RHOL2);
        l.Scalar(QX_EQN(67), *e->MWV, *MWV);
        l.Scalar(QX_EQN(68), *e->MWL1, *MWL1);
        l.Scalar(QX_EQN(69), *e->MWL2, *MWL2);
    }
}

#undef QX_EQN

// The outlet follows the inlet: equal ("Normal"), through copy procedures that a tear can cut
// ("Tear_ForwardP" copies the pressure forward, "Tear_ReverseP" back), or free of it ("Cut", where
// the differences record inlet minus outlet and the outlet's availability is 1).
template <class Pass>
void QX_POLYMERSTREAM::Connection(Pass& eq) {
    using qx::V;
    const QX_STRINGPARAMETER& mode = *PASSTHROUGH;
    if (Is("Normal", mode)) {
        eq.Equation(70, "QX_Eqn70", V(*OUT_P.AV), V(*IN_F.AV));
        eq.Equation(70, "QX_Eqn71", V(*OUT_P.F), V(*IN_F.F));
        eq.Equation(70, "QX_Eqn72", V(*OUT_P.T), V(*IN_F.T));
        eq.Equation(70, "QX_Eqn73", V(*OUT_P.P), V(*IN_F.P));
        Pairwise(eq, 70, "QX_Eqn74", Common(OUT_P.Components().v(), IN_F.Components().v()), OUT_P.Z, IN_F.Z);
        eq.Equation(70, "QX_Eqn75", V(*OUT_P.H), V(*IN_F.H));
        eq.Equation(70, "QX_Eqn76", V(*OUT_P.V), V(*IN_F.V));
    } else if (Is("Tear_ForwardP", mode) || Is("Tear_ReverseP", mode)) {
        auto copy = [&](const char* name, int32_t callId, QX_VarParam& in, QX_VarParam& out) {
            qx::Call<QXProc_PCOPY1>(eq, 70, callId, name, 1, [&](auto& w) {
                w.Argument(in);
                w.Argument(out);
            });
        };
        copy("QX_Eqn77", 116863560, *IN_F.AV, *OUT_P.AV);
        copy("QX_Eqn78", 116863688, *IN_F.F, *OUT_P.F);
        copy("QX_Eqn79", 116863816, *IN_F.T, *OUT_P.T);
        qx::Call<QXProc_PCOPYZ>(eq, 70, 116863944, "QX_Eqn80", 1, [&](auto& w) {
            qx::props::ArrayArgument(w, IN_F.Z, IN_F.Components().v());
            qx::props::ArrayArgument(w, OUT_P.Z, OUT_P.Components().v());
        });
        copy("QX_Eqn81", 116864072, *IN_F.H, *OUT_P.H);
        copy("QX_Eqn82", 116864200, *IN_F.V, *OUT_P.V);
        if (Is("Tear_ForwardP", mode))
            copy("QX_Eqn83", 116864392, *IN_F.P, *OUT_P.P);
        else
            copy("QX_Eqn84", 116864520, *OUT_P.P, *IN_F.P);
    } else {
        auto difference = [&](const char* name, QX_VarParam& diff, QX_VarParam& out, QX_VarParam& in) {
            eq.Tree(70, name, V(diff) + (V(out) - V(in)));
        };
        difference("QX_Eqn85", *AV_DIFF, *OUT_P.AV, *IN_F.AV);
        eq.Tree(70, "QX_Eqn86", qx::R(-1.0) + V(*OUT_P.AV));
        difference("QX_Eqn87", *F_DIFF, *OUT_P.F, *IN_F.F);
        difference("QX_Eqn88", *T_DIFF, *OUT_P.T, *IN_F.T);
        difference("QX_Eqn89", *P_DIFF, *OUT_P.P, *IN_F.P);
        {
            QX_StrSetValue all = Common(Components().v(), OUT_P.Components().v());
            all *= IN_F.Components().v();
            QX_StringSetIter c(all);
            while (c.Next()) {
                auto* diff = At(Z_DIFF, c.v());
                auto* out = At(OUT_P.Z, c.v());
                auto* in = At(IN_F.Z, c.v());
                if (diff != nullptr && out != nullptr && in != nullptr) difference("QX_Eqn90", *diff, *out, *in);
            }
        }
        difference("QX_Eqn91", *H_DIFF, *OUT_P.H, *IN_F.H);
        difference("QX_Eqn92", *V_DIFF, *OUT_P.V, *IN_F.V);
        difference("QX_Eqn93", *SLIP_DIFF, *OUT_P.SLIP, *IN_F.SLIP);
    }
}

// The stream's state is the outlet's; its molar weights come from the property procedures.
template <class Pass>
void QX_POLYMERSTREAM::OutletState(Pass& eq) {
    using qx::V;
    const SUValue& components = Components().v();
    eq.Equation(71, "QX_Eqn94", V(*F), V(*OUT_P.F));
    eq.Equation(72, "QX_Eqn95", V(*T), V(*OUT_P.T));
    eq.Equation(73, "QX_Eqn96", V(*P), V(*OUT_P.P));
    Pairwise(eq, 74, "QX_Eqn97", Common(components, OUT_P.Components().v()), ZN, OUT_P.Z);
    eq.Equation(75, "QX_Eqn98", V(*H), V(*OUT_P.H));
    qx::Call<QXProc_PMOLWEIGHTS>(eq, 76, 116865544, "QX_Eqn99", 1, Components(),
                                 [&](auto& w) { qx::props::ArrayArgument(w, MWC, components); });
    qx::Call<QXProc_PMOLWEIGHT>(eq, 77, 116865672, "QX_Eqn100", 0, Components(), [&](auto& w) {
        qx::props::ArrayArgument(w, ZN, components);
        w.Argument(*MW);
    });
    eq.Equation(78, "QX_Eqn101", V(*RHOM), V(*RHO) * V(*MW));
}

// The stream's own flows and compositions: the specified total flow, the molar density of the
// phases, the totals and fraction bases, the composition basis's chain and the closing links.
template <class Pass>
void QX_POLYMERSTREAM::FlowsAndFractions(Pass& eq) {
    using qx::I;
    using qx::R;
    using qx::V;
    const SUValue& components = Components().v();
    const SUValue& feed = (*FEEDINDEX).v();
    const SUValue& feed1 = (*FEEDINDEX1).v();
    const bool blended = (*ASSAYBLEND).fv();
    const QX_STRINGPARAMETER& basis = *COMPBASIS;

    // The specified total flow of the flow basis, scaled by the inlet's availability where it is
    // fixed or connected.
    auto specified = [&](const char* scaled, const char* plain, QX_REALVARIABLE& total, QX_VarParam& flow) {
        if (total.SPEC().v() == 4 || total.ISCONNECTED().v())
            eq.Equation(79, scaled, V(total) * V(*IN_F.AV), V(flow));
        else
            eq.Equation(79, plain, V(total), V(flow));
    };
    if (Is("Mole", *FLOWBASIS))
        specified("QX_Eqn102", "QX_Eqn103", *FR, *F);
    else if (Is("Mass", *FLOWBASIS))
        specified("QX_Eqn104", "QX_Eqn105", *FMR, *FM);
    else if (Is("Volume", *FLOWBASIS))
        specified("QX_Eqn106", "QX_Eqn107", *FVR, *FV);
    else if (Is("StdVol", *FLOWBASIS))
        specified("QX_Eqn108", "QX_Eqn109", *FVLSTDR, *FVLSTD);

    // One over the molar density: the phase fractions over the phase densities.
    const QX_STRINGPARAMETER& phases = *VALIDPHASES;
    if (Is("Liquid-FreeWater", phases))
        eq.Equation(79, "QX_Eqn110", I(1), V(*RHO) * (V(*LF1) / V(*RHOL1) + (I(1) - V(*LF1)) / V(*RHOL2)));
    else if (Is("Vapor-Liquid", phases))
        eq.Equation(79, "QX_Eqn111", I(1), V(*RHO) * (V(*VF) / V(*RHOV) + (I(1) - V(*VF)) / V(*RHOL)));
    else if (Is("Vapor-Liquid-FreeWater", phases) || Is("Vapor-Liquid-Liquid", phases))
        eq.Equation(79, "QX_Eqn112", I(1),
                    V(*RHO) * ((V(*VF) / V(*RHOV) + V(*LF1) / V(*RHOL1)) + ((I(1) - V(*VF)) - V(*LF1)) / V(*RHOL2)));

    // Totals and fraction bases; the standard volumes where a standard-volume basis is chosen, the
    // volume flow where the volume or a concentration is.
    const bool standard = Is("StdVol", *FLOWBASIS) || IsOneOf(basis, "StdVol-Flow\"StdVol-Frac\"");
    const bool volume = Is("Volume", *FLOWBASIS) || IsOneOf(basis, "Mass-Conc\"Mole-Conc\"");
    auto standardVolume = [&](QX_StringSetIter& k) { return V(ZN(k.v())) * V(VLSTDC(k.v())); };
    eq.Equation(79, "QX_Eqn113", R(1.0), V(*IN_F.V) * V(*RHO));
    eq.Tree(79, "QX_Eqn114", R(-1.0) + V(*OUT_P.AV));
    eq.Equation(79, "QX_Eqn115", V(*FM), V(*F) * V(*MW));
    if (standard) eq.Equation(79, "QX_Eqn116", V(*FVLSTD), V(*F) * qx::Sum(components, standardVolume));
    if (volume) eq.Equation(79, "QX_Eqn117", V(*FV) * V(*RHO), V(*F));
    {
        QX_StringSetIter c(components);
        while (c.Next()) eq.Equation(79, "QX_Eqn118", V(ZMN(c.v())) * V(*MW), V(ZN(c.v())) * V(MWC(c.v())));
    }
    if (standard) {
        QX_StringSetIter c(Common(feed1, components));
        while (c.Next())
            if (auto* z = At(ZVLSTDN, c.v()))
                eq.Equation(79, "QX_Eqn119", V(*z) * qx::Sum(components, standardVolume),
                            (qx::Sum(components, Item(ZN)) * V(ZN(c.v()))) * V(VLSTDC(c.v())));
    }

    // Component flows: normalised from the specified flows of the basis, else from the total.
    if (Is("Mole-Flow", basis) && !blended) {
        if (HoldsAll(FCR, feed)) {
            QX_StringSetIter c(Common(feed, components));
            while (c.Next())
                if (auto* f = At(FCR, c.v()))
                    eq.Equation(79, "QX_Eqn120", V(*f), qx::Sum(feed, Item(FCR)) * V(ZN(c.v())));
        }
    } else {
        QX_StringSetIter c(components);
        while (c.Next()) eq.Equation(79, "QX_Eqn121", V(FCN(c.v())), V(*F) * V(ZN(c.v())));
    }
    if (Is("Mass-Flow", basis) && !blended) {
        const QX_StrSetValue common = Common(feed, components);
        if (HoldsAll(FMCR, common)) {
            auto moles = [&](QX_StringSetIter& k) { return V(FMCR(k.v())) / V(MWC(k.v())); };
            QX_StringSetIter c(Common(IN_F.Components().v(), feed, components));
            while (c.Next())
                if (auto* z = At(IN_F.Z, c.v()))
                    eq.Equation(79, "QX_Eqn122", V(*z),
                                V(FMCR(c.v())) / (V(MWC(c.v())) * (R(1e-05) + qx::Sum(common, moles))));
        }
    } else {
        QX_StringSetIter c(components);
        while (c.Next()) eq.Equation(79, "QX_Eqn123", V(FMCN(c.v())), V(*FM) * V(ZMN(c.v())));
    }
    if (standard) {
        if (Is("StdVol-Flow", basis) && !blended) {
            if (HoldsAll(FVLSTDCR, feed)) {
                QX_StringSetIter c(Common(feed, feed1));
                while (c.Next()) {
                    auto* f = At(FVLSTDCR, c.v());
                    auto* z = At(ZVLSTDN, c.v());
                    if (f != nullptr && z != nullptr)
                        eq.Equation(79, "QX_Eqn124", V(*f), qx::Sum(feed, Item(FVLSTDCR)) * V(*z));
                }
            }
        } else {
            QX_StringSetIter c(feed1);
            while (c.Next()) {
                auto* f = At(FVLSTDCN, c.v());
                auto* z = At(ZVLSTDN, c.v());
                if (f != nullptr && z != nullptr) eq.Equation(79, "QX_Eqn125", V(*f), V(*FVLSTD) * V(*z));
            }
        }
    }

    // The composition basis: gross values through the assays and blends, or the specified values
    // over the feed index, normalised; flows scaled to the total or summed into it; concentrations.
    const bool normalise = (*TOTFLOWSPEC).fv();
    if (Is("Mole-Frac", basis)) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn126", Z, ZR, qx::stream::Moles);
            Normalised(eq, "QX_Eqn127", components, ZN, components, Z);
        } else {
            Normalised(eq, "QX_Eqn128", Common(components, feed), ZN, feed, ZR);
        }
    } else if (Is("Mass-Frac", basis)) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn129", ZM, ZMR, qx::stream::Masses);
            Normalised(eq, "QX_Eqn130", components, ZMN, components, ZM);
        } else {
            Normalised(eq, "QX_Eqn131", Common(components, feed), ZMN, feed, ZMR);
        }
    } else if (Is("StdVol-Frac", basis)) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn132", ZVLSTD, ZVLSTDR, qx::stream::Volumes);
            Normalised(eq, "QX_Eqn133", feed1, ZVLSTDN, feed1, ZVLSTD);
        } else {
            Normalised(eq, "QX_Eqn134", Common(feed1, feed), ZVLSTDN, feed, ZVLSTDR);
        }
    } else if (Is("Mole-Flow", basis) && normalise) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn135", FC, FCR, qx::stream::Moles);
            Normalised(eq, "QX_Eqn136", components, FCN, components, FC, &*F);
        } else {
            Normalised(eq, "QX_Eqn137", Common(components, feed), FCN, feed, FCR, &*F);
        }
    } else if (Is("Mole-Flow", basis) && !normalise) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn138", FC, FCR, qx::stream::Moles);
            Pairwise(eq, 79, "QX_Eqn139", components, FCN, FC);
        } else {
            Pairwise(eq, 79, "QX_Eqn140", Common(components, feed), FCN, FCR);
        }
        Total(eq, "QX_Eqn141", *F, components, FCN);
    } else if (Is("Mass-Flow", basis) && normalise) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn142", FMC, FMCR, qx::stream::Masses);
            Normalised(eq, "QX_Eqn143", components, FMCN, components, FMC, &*FM);
        } else {
            Normalised(eq, "QX_Eqn144", Common(components, feed), FMCN, feed, FMCR, &*FM);
        }
    } else if (Is("Mass-Flow", basis) && !normalise) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn145", FMC, FMCR, qx::stream::Masses);
            Pairwise(eq, 79, "QX_Eqn146", components, FMCN, FMC);
        } else {
            Pairwise(eq, 79, "QX_Eqn147", Common(components, feed), FMCN, FMCR);
        }
        Total(eq, "QX_Eqn148", *FM, components, FMCN);
    } else if (Is("StdVol-Flow", basis) && normalise) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn149", FVLSTDC, FVLSTDCR, qx::stream::Volumes);
            Normalised(eq, "QX_Eqn150", feed1, FVLSTDCN, feed1, FVLSTDC, &*FVLSTD);
        } else {
            Normalised(eq, "QX_Eqn151", Common(feed1, feed), FVLSTDCN, feed, FVLSTDCR, &*FVLSTD);
        }
    } else if (Is("StdVol-Flow", basis) && !normalise) {
        if (blended) {
            Gross(eq, *this, "QX_Eqn152", FVLSTDC, FVLSTDCR, qx::stream::Volumes);
            Pairwise(eq, 79, "QX_Eqn153", feed1, FVLSTDCN, FVLSTDC);
        } else {
            Pairwise(eq, 79, "QX_Eqn154", Common(feed1, feed), FVLSTDCN, FVLSTDCR);
        }
        Total(eq, "QX_Eqn155", *FVLSTD, feed1, FVLSTDCN);
    } else if (Is("Mole-Conc", basis) || Is("Mass-Conc", basis)) {
        // The concentration times the volume flow is the component flow.
        auto concentrations = [&](const char* name, auto& conc, auto& flows) {
            QX_StringSetIter c(Common(feed1, components));
            while (c.Next())
                if (auto* x = At(conc, c.v())) eq.Equation(79, name, V(*x) * V(*FV), V(flows(c.v())));
        };
        if (Is("Mole-Conc", basis))
            concentrations("QX_Eqn156", C, FCN);
        else
            concentrations("QX_Eqn157", CM, FMCN);
    }

    // The assays' and blends' standard volumes are the stream's.
    if (blended && standard) {
        auto volumes = [&](const char* name, auto& models, const SUValue& names) {
            QX_StringSetIter m(names);
            while (m.Next())
                if (auto* model = At(models, m.v()); model != nullptr && qx::Linked(model->VLSTDC))
                    Pairwise(eq, 79, name, components, *model->VLSTDC, VLSTDC);
        };
        volumes("QX_Eqn158", ASSAYS, (*ASSAYNAMES).v());
        volumes("QX_Eqn159", BLENDS, (*BLENDNAMES).v());
    }
    // The specified mass and molar vapour fractions are one.
    if (IsOneOf(phases, qx::stream::kVapourLiquid)) {
        const SUValue& inlet = IN_F.Components().v();
        const QX_StrSetValue common = Common(components, inlet);
        if (HoldsAll(IN_F.Z, common) && HoldsAll(IN_F.Z, inlet)) {
            auto weighed = [&](QX_StringSetIter& c) { return V(MWC(c.v())) * V(IN_F.Z(c.v())); };
            eq.Equation(79, "QX_Eqn160", V(*VFMR) * qx::Sum(common, weighed),
                        (V(*VFR) * V(*MWV)) * qx::Sum(inlet, Item(IN_F.Z)));
        }
    }
    // The outlet's slip follows a matched inlet slip, else it is 1.
    if (Connected(IN_F)) {
        if ((*IN_F.SLIP).ISMATCHED().v())
            eq.Equation(79, "QX_Eqn161", V(*OUT_P.SLIP), V(*IN_F.SLIP));
        else
            eq.Tree(79, "QX_Eqn162", R(-1.0) + V(*OUT_P.SLIP));
    } else {
        eq.Tree(79, "QX_Eqn163", R(-1.0) + V(*OUT_P.SLIP));
    }
}

// A stream that its connected inlet feeds: component and mass flows from the mole flow and
// fractions, the densities, the specified totals and the outlet's slip.
template <class Pass>
void QX_POLYMERSTREAM::InletFed(Pass& eq) {
    using qx::R;
    using qx::V;
    const SUValue& components = Components().v();
    auto weight = [&](QX_StringSetIter& k) { return V(ZN(k.v())) * V(MWC(k.v())); };
    QX_StringSetIter c(components);
    while (c.Next()) eq.Equation(80, "QX_Eqn164", V(FCN(c.v())), V(*F) * V(ZN(c.v())));
    QX_StringSetIter d(components);
    while (d.Next())
        eq.Equation(80, "QX_Eqn165", V(ZMN(d.v())) * qx::Sum(components, weight), V(ZN(d.v())) * V(MWC(d.v())));
    QX_StringSetIter e(components);
    while (e.Next()) eq.Equation(80, "QX_Eqn166", V(FMCN(e.v())), V(FCN(e.v())) * V(MWC(e.v())));
    eq.Equation(80, "QX_Eqn167", V(*FM), qx::Sum(components, Item(FMCN)));
    eq.Equation(80, "QX_Eqn168", V(*F), V(*FV) * V(*RHO));
    eq.Equation(80, "QX_Eqn169", R(1.0), V(*IN_F.V) * V(*RHO));
    auto specified = [&](const char* scaled, const char* plain, QX_VarParam& flow, QX_REALVARIABLE& total) {
        if (total.SPEC().v() == 4 || total.ISCONNECTED().v())
            eq.Equation(80, scaled, V(flow), V(total) * V(*IN_F.AV));
        else
            eq.Equation(80, plain, V(flow), V(total));
    };
    specified("QX_Eqn170", "QX_Eqn171", *F, *FR);
    specified("QX_Eqn172", "QX_Eqn173", *FM, *FMR);
    if ((*IN_F.SLIP).ISMATCHED().v())
        eq.Equation(80, "QX_Eqn174", V(*OUT_P.SLIP), V(*IN_F.SLIP));
    else
        eq.Tree(80, "QX_Eqn175", R(-1.0) + V(*OUT_P.SLIP));
}

// The distribution's value at each sample point: the chain length itself, or the point over the
// inlet's segment flows scaled.
template <class Pass>
void QX_POLYMERSTREAM::Distribution(Pass& eq) {
    using qx::R;
    using qx::V;
    const SUValue& segments = (*SEGMENTS).v();
    const bool noSites = (*SITES).v() == QX_SetValue(SU_SET);
    // The inlet's segment flows, one term per segment (and site): the terms of the one list.
    std::vector<QX_VarParam*> terms;
    bool complete = true;
    if (noSites) {
        QX_StringSetIter s(segments);
        while (s.Next()) {
            auto* x = At(IN_F.POLSEG, s.v(), "SFLOW");
            complete = complete && x != nullptr;
            if (x != nullptr) terms.push_back(x);
        }
    } else {
        QX_StringSetIter s(segments);
        while (s.Next()) {
            QX_IntegerSetIter j((*SITES).v());
            while (j.Next()) {
                auto* x = At(IN_F.POLSITESEG, s.v(), j.v(), "SSFLOW");
                complete = complete && x != nullptr;
                if (x != nullptr) terms.push_back(x);
            }
        }
    }
    const QX_IntSetValue positions = qx::RangeTo(static_cast<int64_t>(terms.size()));
    auto term = [&](QX_IntegerSetIter& i) { return V(*terms[static_cast<size_t>(i.v() - 1)]); };
    QX_REALPARAMETER* scale = At(POLSCALES, noSites ? "SFLOW" : "SSFLOW");

    QX_IntegerSetIter p((*RSET).v());
    while (p.Next()) {
        auto* n = At(N, p.v());
        if (n == nullptr) continue;
        if (Is("CLD", *DISTTYPE))
            eq.Equation(81, "QX_Eqn176", V(*n), qx::It(p));
        else if (complete && scale != nullptr)
            eq.Equation(81, noSites ? "QX_Eqn177" : "QX_Eqn178", qx::Sum(positions, term),
                        qx::It(p) / (R(1e-05) + V(*n) * V(*scale)));
    }
}

// The stream's mass-based polymer attributes reach the property sub-model and the sensor; a
// stream fed through its inlet takes them from the inlet's scaled attributes for the sensor.
template <class Pass>
void QX_POLYMERSTREAM::AttributesToSubModels(Pass& eq) {
    using qx::R;
    using qx::V;
    if (!Is("Yes", *POLYMER_IN_STREAM)) return;
    const SUValue& segments = (*SEGMENTS).v();
    // The element's zeroth moment, segment flows over the segments both hold, and second moment.
    auto hand = [&](const char* zmom, const char* sflow, const char* smom, auto* e) {
        if (e == nullptr) return;
        eq.Equation(83, zmom, V(*e->ZMOMC), V(*ZMOMC));
        Pairwise(eq, 83, sflow, Common((*e->SEGMENTS).v(), segments), e->SFLOWC, SFLOWC);
        eq.Equation(83, smom, V(*e->SMOMC), V(*SMOMC));
    };
    const bool open = !Connected(IN_F);
    const QX_STRINGPARAMETER& phases = *VALIDPHASES;
    if (Is("Vapor-Only", phases) && open)
        hand("QX_Eqn405", "QX_Eqn406", "QX_Eqn407", At(PVAP, 1));
    else if (Is("Liquid-Only", phases) && open)
        hand("QX_Eqn408", "QX_Eqn409", "QX_Eqn410", At(PLIQ, 1));
    else if (Is("Liquid-FreeWater", phases) && open)
        hand("QX_Eqn411", "QX_Eqn412", "QX_Eqn413", At(PLIQW, 1));
    else if (Is("Vapor-Liquid", phases) && open)
        hand("QX_Eqn414", "QX_Eqn415", "QX_Eqn416", At(PFLASH2, 1));
    else if (Is("Vapor-Liquid-FreeWater", phases) && open)
        hand("QX_Eqn417", "QX_Eqn418", "QX_Eqn419", At(PFLASH2W, 1));
    else if (Is("Vapor-Liquid-Liquid", phases) && open)
        hand("QX_Eqn420", "QX_Eqn421", "QX_Eqn422", At(PFLASH3, 1));

    if (!Is("Yes", *SENSORACTIVE)) return;
    hand("QX_Eqn423", "QX_Eqn424", "QX_Eqn425", At(SSENSOR, 1));
    if (open) return;

    // Without the stream's own attribute block the inlet's scaled attributes give them: from the
    // composite attributes, or summed over the sites.
    const SUValue& sites = (*SITES).v();
    auto heldAtSites = [&](auto&& element) {
        QX_IntegerSetIter j(sites);
        while (j.Next())
            if (element(j.v()) == nullptr) return false;
        return true;
    };
    auto unheld = [&](const char* name) { eq.Tree(83, name, qx::Op(EOP_UPLUS, V(*SMOMC))); };
    if (sites == QX_SetValue(SU_SET)) {
        if (auto* scale = At(POLSCALES, "ZMOM"); scale != nullptr)
            if (auto* port = At(IN_F.POLSCALAR, "ZMOM"))
                eq.Equation(83, "QX_Eqn426", (R(0.001) * V(*ZMOMC)) / V(*scale), V(*port));
        if (auto* scale = At(POLSCALES, "SFLOW")) {
            QX_StringSetIter g(segments);
            while (g.Next()) {
                auto* flow = At(SFLOWC, g.v());
                auto* port = At(IN_F.POLSEG, g.v(), "SFLOW");
                if (flow != nullptr && port != nullptr)
                    eq.Equation(83, "QX_Eqn427", (R(0.001) * V(*flow)) / V(*scale), V(*port));
            }
        }
        if (qx::ValueContains("SMOM", (*ATTS).v()) != 0) {
            auto* scale = At(POLSCALES, "SMOM");
            auto* port = At(IN_F.POLSCALAR, "SMOM");
            if (scale != nullptr && port != nullptr) eq.Equation(83, "QX_Eqn428", V(*SMOMC) / V(*scale), V(*port));
        } else {
            unheld("QX_Eqn429");
        }
    } else {
        auto siteSum = [&](const char* attribute) {
            return [this, attribute](QX_IntegerSetIter& j) { return V(IN_F.POLSITE(j.v(), attribute)); };
        };
        if (auto* scale = At(POLSCALES, "SZMOM");
            scale != nullptr && heldAtSites([&](int32_t j) { return At(IN_F.POLSITE, j, "SZMOM"); }))
            eq.Equation(83, "QX_Eqn430", V(*ZMOMC), R(1000.0) * (qx::Sum(sites, siteSum("SZMOM")) * V(*scale)));
        if (auto* scale = At(POLSCALES, "SSFLOW")) {
            QX_StringSetIter g(segments);
            while (g.Next()) {
                const char* segment = g.v();
                auto* flow = At(SFLOWC, segment);
                if (flow == nullptr ||
                    !heldAtSites([&](int32_t j) { return At(IN_F.POLSITESEG, segment, j, "SSFLOW"); }))
                    continue;
                auto term = [&](QX_IntegerSetIter& j) { return V(IN_F.POLSITESEG(segment, j.v(), "SSFLOW")); };
                eq.Equation(83, "QX_Eqn431", V(*flow), R(1000.0) * (qx::Sum(sites, term) * V(*scale)));
            }
        }
        if (qx::ValueContains("SSMOM", (*SITEATTS).v()) != 0) {
            auto* scale = At(POLSCALES, "SSMOM");
            if (scale != nullptr && heldAtSites([&](int32_t j) { return At(IN_F.POLSITE, j, "SSMOM"); }))
                eq.Equation(83, "QX_Eqn432", V(*SMOMC), qx::Sum(sites, siteSum("SSMOM")) * V(*scale));
        } else {
            unheld("QX_Eqn433");
        }
    }
}

#define QX_POLYSTREAM_INSTANTIATE(F)                       \
    template void QX_POLYMERSTREAM::F(qx::StructurePass&); \
    template void QX_POLYMERSTREAM::F(qx::EmitPass&);
QX_POLYSTREAM_INSTANTIATE(SubModelLinks)
QX_POLYSTREAM_INSTANTIATE(Connection)
QX_POLYSTREAM_INSTANTIATE(OutletState)
QX_POLYSTREAM_INSTANTIATE(FlowsAndFractions)
QX_POLYSTREAM_INSTANTIATE(InletFed)
QX_POLYSTREAM_INSTANTIATE(Distribution)
QX_POLYSTREAM_INSTANTIATE(AttributesToSubModels)
