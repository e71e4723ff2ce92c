// The stream sensor's ASTM D1160 temperature statement.
#include "control/strmsensor.h"
#include "frame/arguments.h"
#include "procedures/classes.h"

// Adds one procedure call that passes the text D1160T, the ZPROPS elements over the component
// list, PROPPRESSURE, PROPLVOLPCDIST and D1160T; arguments go over in the order written, so
// reordering lines changes the call.
template <class Pass>
void QX_STRMSENSOR::D1160Statement(Pass& eq) {
    const QX_SetValue components(Components().v());
    qx::Call<QXProc_PPROPZPPCT>(eq, 89, 0x6E55FD8, "QX_Eqn117", 0, Components(), [&](auto& w) {
        w.Argument("D1160T");
        qx::props::ArrayArgument(w, *ZPROPS, components);
        w.Argument(*PROPPRESSURE);
        w.Argument(*PROPLVOLPCDIST);
        w.Argument(*D1160T);
    });
}

template void QX_STRMSENSOR::D1160Statement(qx::StructurePass&);
template void QX_STRMSENSOR::D1160Statement(qx::EmitPass&);
