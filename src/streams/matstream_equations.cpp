// The material stream's equation section: the chain of enclosing tests that decides which blocks
// of statements exist, run alike by the structure pass and the emit pass.
#include "frame/helpers.h"
#include "streams/matstream.h"

namespace {

bool Is(const char* literal, const QX_STRINGPARAMETER& option) { return SUValue::CompareCI(literal, option.fv()) == 0; }

}  // namespace

template <class Pass>
void QX_MATERIALSTREAM::Equations(Pass& eq) {
    SubModelLinks(eq);
    if (Is("No", *MIXEDSUBSTREAM)) {
        UnmixedPassThrough(eq);
    } else {
        PortCoupling(eq);
        InletStateAndWeights(eq);
        // The feed block: the stream's own feed, the inlet open or the connection cut.
        if (qx::LogicalNot((*IN_F.m_logicalFlag).fv()) || Is("Cut", *PASSTHROUGH)) {
            TrueComponentFeed(eq);
            FeedBlock(eq);
        }
        if ((*IN_F.m_logicalFlag).fv()) ConnectedInletBlock(eq);
    }
    SensorTie(eq);
    SolidSubstreams(eq);
}

template void QX_MATERIALSTREAM::Equations(qx::StructurePass&);
template void QX_MATERIALSTREAM::Equations(qx::EmitPass&);

// Blocks not yet written send nothing.
template <class Pass>
void QX_MATERIALSTREAM::SubModelLinks(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::UnmixedPassThrough(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::PortCoupling(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::InletStateAndWeights(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::TrueComponentFeed(Pass&) {}

#define QX_MATSTREAM_INSTANTIATE(F)                         \
    template void QX_MATERIALSTREAM::F(qx::StructurePass&); \
    template void QX_MATERIALSTREAM::F(qx::EmitPass&);
QX_MATSTREAM_INSTANTIATE(SubModelLinks)
QX_MATSTREAM_INSTANTIATE(UnmixedPassThrough)
QX_MATSTREAM_INSTANTIATE(PortCoupling)
QX_MATSTREAM_INSTANTIATE(InletStateAndWeights)
QX_MATSTREAM_INSTANTIATE(TrueComponentFeed)
