// The polymer stream's equation section: the chain of blocks that decides which statements exist,
// run alike by the structure pass and the emit pass, and the links to its property sub-model.
#include "frame/helpers.h"
#include "streams/polystream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_POLYMERSTREAM;
using qx::stream::At;

bool Is(const char* literal, const QX_STRINGPARAMETER& option) { return SUValue::CompareCI(literal, option.fv()) == 0; }

bool InletOpen(Stream& s) { return qx::LogicalNot((*s.IN_F.m_logicalFlag).fv()) != 0; }

// The statement number and its equation name.
#define QX_EQN(K) K, "QX_Eqn" #K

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
        QX_StrSetValue common(m_element->Components().v());
        common *= set;
        QX_StringSetIter c(common);
        while (c.Next()) {
            auto* x = At(element, c.v());
            auto* y = At(stream, c.v());
            if (x != nullptr && y != nullptr) m_eq.Equation(k, name, qx::V(*x), qx::V(*y));
        }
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

// Blocks not yet written send nothing.
template <class Pass>
void QX_POLYMERSTREAM::Connection(Pass&) {}
template <class Pass>
void QX_POLYMERSTREAM::OutletState(Pass&) {}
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
