// The polymer stream's equation section: the chain of blocks that decides which statements exist,
// run alike by the structure pass and the emit pass, and the links to its property sub-model.
#include "frame/helpers.h"
#include "procedures/classes.h"
#include "properties/arguments.h"
#include "streams/polystream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_POLYMERSTREAM;
using qx::stream::At;

bool Is(const char* literal, const QX_STRINGPARAMETER& option) { return SUValue::CompareCI(literal, option.fv()) == 0; }

bool InletOpen(Stream& s) { return qx::LogicalNot((*s.IN_F.m_logicalFlag).fv()) != 0; }

// The statement number and its equation name.
#define QX_EQN(K) K, "QX_Eqn" #K

// a(c) = b(c) for each name c of the set in its order; a name that either array lacks gets none.
template <class Pass, class A, class B>
void Pairwise(Pass& eq, int32_t group, const char* name, const SUValue& set, A& a, B& b) {
    QX_StringSetIter c(set);
    while (c.Next()) {
        auto* x = At(a, c.v());
        auto* y = At(b, c.v());
        if (x != nullptr && y != nullptr) eq.Equation(group, name, qx::V(*x), qx::V(*y));
    }
}

// The names of first that second also holds, in first's order.
QX_StrSetValue Both(const SUValue& first, const SUValue& second) { return qx::stream::Common(first, second); }

// Links between element 1 of a property sub-model array and the stream: the element exists while
// the valid phases select the array and the inlet is open (the head of the assignments made it so).
template <class Pass, class Array>
class Links {
public:
    Links(Pass& eq, Stream& s, Array& array, const char* phases)
        : m_eq(eq), m_element(Is(phases, *s.VALIDPHASES) && InletOpen(s) ? At(array, 1) : nullptr) {}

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
        Pairwise(m_eq, k, name, Both(m_element->Components().v(), set), element, stream);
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
    if (InletOpen(*this) || Is("Cut", *PASSTHROUGH))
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
        Pairwise(eq, 70, "QX_Eqn74", Both(OUT_P.Components().v(), IN_F.Components().v()), OUT_P.Z, IN_F.Z);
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
            QX_StrSetValue all = Both(Components().v(), OUT_P.Components().v());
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
    Pairwise(eq, 74, "QX_Eqn97", Both(components, OUT_P.Components().v()), ZN, OUT_P.Z);
    eq.Equation(75, "QX_Eqn98", V(*H), V(*OUT_P.H));
    qx::Call<QXProc_PMOLWEIGHTS>(eq, 76, 116865544, "QX_Eqn99", 1, Components(),
                                 [&](auto& w) { qx::props::ArrayArgument(w, MWC, components); });
    qx::Call<QXProc_PMOLWEIGHT>(eq, 77, 116865672, "QX_Eqn100", 0, Components(), [&](auto& w) {
        qx::props::ArrayArgument(w, ZN, components);
        w.Argument(*MW);
    });
    eq.Equation(78, "QX_Eqn101", V(*RHOM), V(*RHO) * V(*MW));
}

// Blocks not yet written send nothing.
template <class Pass>
void QX_POLYMERSTREAM::FlowsAndFractions(Pass&) {}
template <class Pass>
void QX_POLYMERSTREAM::InletFed(Pass&) {}
template <class Pass>
void QX_POLYMERSTREAM::Distribution(Pass&) {}
template <class Pass>
void QX_POLYMERSTREAM::Attributes(Pass&) {}
template <class Pass>
void QX_POLYMERSTREAM::AttributesToSubModels(Pass&) {}

#define QX_POLYSTREAM_INSTANTIATE(F)                       \
    template void QX_POLYMERSTREAM::F(qx::StructurePass&); \
    template void QX_POLYMERSTREAM::F(qx::EmitPass&);
QX_POLYSTREAM_INSTANTIATE(SubModelLinks)
QX_POLYSTREAM_INSTANTIATE(Connection)
QX_POLYSTREAM_INSTANTIATE(OutletState)
QX_POLYSTREAM_INSTANTIATE(FlowsAndFractions)
QX_POLYSTREAM_INSTANTIATE(InletFed)
QX_POLYSTREAM_INSTANTIATE(Distribution)
QX_POLYSTREAM_INSTANTIATE(Attributes)
QX_POLYSTREAM_INSTANTIATE(AttributesToSubModels)
