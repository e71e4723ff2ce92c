// The material stream's feed block, connected-inlet block, sensor tie and solid substreams.
#include "frame/helpers.h"
#include "streams/matstream.h"

// Blocks not yet written send nothing.
template <class Pass>
void QX_MATERIALSTREAM::FeedBlock(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::ConnectedInletBlock(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::SensorTie(Pass&) {}
template <class Pass>
void QX_MATERIALSTREAM::SolidSubstreams(Pass&) {}

template void QX_MATERIALSTREAM::FeedBlock(qx::StructurePass&);
template void QX_MATERIALSTREAM::FeedBlock(qx::EmitPass&);
template void QX_MATERIALSTREAM::ConnectedInletBlock(qx::StructurePass&);
template void QX_MATERIALSTREAM::ConnectedInletBlock(qx::EmitPass&);
template void QX_MATERIALSTREAM::SensorTie(qx::StructurePass&);
template void QX_MATERIALSTREAM::SensorTie(qx::EmitPass&);
template void QX_MATERIALSTREAM::SolidSubstreams(qx::StructurePass&);
template void QX_MATERIALSTREAM::SolidSubstreams(qx::EmitPass&);
