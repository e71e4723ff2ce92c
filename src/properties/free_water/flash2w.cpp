// Registrations, assignments and equations of the free-water flash property sub-model.
#include "properties/free_water/flash2w.h"

#include "frame/evaluation.h"
#include "properties/free_water/flash2w_equations.h"
#include "properties/free_water/flash2w_members.h"

using qx::props::SumOf;

namespace {

// The plain model's call identifiers, labels and groups: the flash-basis statement is the fourth.
constexpr qx::props::Flash2WLayout kFlash2WLayout = {
    {// Flash as equations: the phase factors.
     113945624, 113945752, 113945880,
     // Rigorous properties.
     113946392, 113946648, 113946776, 113946904, 113947032, 113947160, 113947352, 113947480, 113947608, 113947736,
     113947928, 113948120, 113948312, 113948440, 113948568, 113948696,
     // Local properties.
     113949208, 113949400, 113949592, 113949720, 113949848, 113949976, 113950104, 113950232, 113950424, 113950552,
     113950744, 113950872, 113951064,
     // Three-phase flash procedures.
     113951192, 113951320, 113951448, 113951768, 113951896, 113952216, 113952344, 113952664, 113952792, 113953112,
     113953240, 113953368, 113953496, 113953752, 113953880, 113954072, 113954200, 113954328, 113954456, 113954584,
     113954712},
    {"QX_Eqn3", "QX_Eqn32", "QX_Eqn33", "QX_Eqn34", "QX_Eqn35", "QX_Eqn36", "QX_Eqn37", "QX_Eqn38", "QX_Eqn39",
     "Proc_flashPH", "Proc_flash", "QX_Eqn82", "QX_Eqn83", "QX_Eqn84"},
    4};

}  // namespace

// Passes no callbacks, whereas the entropy variant passes two that add its entropies and their
// identifiers.
void QX_PROPS_FLASH2W::Register() { qx::props::Flash2WRegister(*this); }

void QX_PROPS_FLASH2W::Dims() { qx::props::Flash2WDims(*this); }

void QX_PROPS_FLASH2W::Globals(qx::Assigner& as) { qx::props::Flash2WGlobals(as, *this); }

void QX_PROPS_FLASH2W::Assignments(qx::Assigner& as) { qx::props::Flash2WDefaults(as, *this); }

template <class Pass>
void QX_PROPS_FLASH2W::Equations(Pass& eq) {
    // The fields are filled by position. X1, X2 and Y share one type, as do LF1 and LF2, and HL1
    // and HL2, so a swapped pair would still compile and feed the wrong phase.
    const qx::props::Flash2WVars vars{&*T,  &*P,   &*X1,  &*X2, &*Y,    &*LF1, &*LF2,
                                      &*VF, &*HL1, &*HL2, &*HV, &*RHOV, &*MWV, &*EFFTYPE};
    // The default hook adds no statements. With block 4, the phase split takes group 1, the
    // required vapour fraction 2, the molar weight of water 4 - 1 = 3, and the flash itself 4.
    qx::props::Flash2WSection<Pass, QX_PROPS_FLASH2W>(eq, *this, vars, kFlash2WLayout).Run();
}

// The template body is visible only in this source file, so each pass type needs its own
// instantiation here to link.
template void QX_PROPS_FLASH2W::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2W::Equations(qx::EmitPass&);

// These four sums follow the order of PhaseSums: Y with X1 for Equilibrium3, then Y with X2 for
// Equilibrium4, so the vapour appears twice.
double QX_PROPS_FLASH2W::Sigma114168696() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W::Sigma114168920() { return SumOf(*X1, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W::Sigma114169144() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W::Sigma114169368() { return SumOf(*X2, QX_SetValue((*Components()).v())); }
