// Registrations, assignments and equations of the three-phase flash property sub-model.
#include "properties/flash3/flash3.h"

#include "frame/evaluation.h"
#include "properties/flash3/flash3_equations.h"
#include "properties/flash3/flash3_members.h"

using qx::props::SumOf;

namespace {

// The plain model's call identifiers, one running count along its statements: the equation basis,
// the rigorous block, the local block, then the procedure bases.
constexpr qx::props::Flash3Layout kFlash3Layout = {
    {// Equation basis "Equation": phase factors.
     113504032, 113504160, 113504288,
     // Rigorous: stability fit (off, on), vapour, molar weights, liquids, K-values, relations.
     113504864, 113504992, 113505248, 113505376, 113505632, 113505760, 113505888, 113506080, 113506208, 113506336,
     113506464, 113506592, 113506720, 113506912, 113507040, 113507168, 113507296,
     // Rigorous with polymer attributes.
     113507424, 113507552, 113507680, 113507808, 113507936, 113508064, 113508256, 113508384,
     // Local.
     113508704, 113508832, 113509024, 113509152, 113509280, 113509408, 113509536, 113509664, 113509792, 113509920,
     113510048, 113510240, 113510368, 113510496, 113510688, 113510816, 113510944,
     // Procedure bases.
     113511072, 113511200, 113511328, 113511648, 113511776, 113512096, 113512224, 113512544, 113512672, 113512992,
     113513120, 113513312, 113513440, 113513568, 113513696, 113513824, 113513952, 113514080, 113514208, 113514336,
     113514592, 113514720, 113514848},
    {"QX_Eqn16",       "QX_Eqn17",        "QX_Eqn35",       "QX_Eqn36",        "QX_Eqn37",       "QX_Eqn38",
     "QX_Eqn39",       "QX_Eqn40",        "QX_Eqn43",       "QX_Eqn44",        "Proc_flashPHKC", "Proc_flashPHPol",
     "Proc_flashPVKC", "Proc_flashPVPol", "Proc_flashTVKC", "Proc_flashTVPol", "Proc_flashKC",   "Proc_flashPol",
     "QX_Eqn83",       "QX_Eqn84",        "QX_Eqn85",       "QX_Eqn86"},
    3};

}  // namespace

// The five methods from here to Assignments hold no logic of their own. Each hands the whole model
// to a function in qx::props, so a change there reaches any other model that calls it.
void QX_PROPS_FLASH3::Register() { qx::props::Flash3Register(*this); }

void QX_PROPS_FLASH3::Dims() { qx::props::Flash3Dims(*this); }

void QX_PROPS_FLASH3::Globals(qx::Assigner& as) { qx::props::Flash3Globals(as, *this); }

void QX_PROPS_FLASH3::IndexSets(qx::Assigner& as) { qx::props::Flash3IndexSets(as, *this); }

void QX_PROPS_FLASH3::Assignments(qx::Assigner& as) { qx::props::Flash3Defaults(as, *this); }

// Gathers the members, tests that the model is complete, then sends the section to the given pass.
template <class Pass>
void QX_PROPS_FLASH3::Equations(Pass& eq) {
    // These are the addresses of the member wrappers, not their values. They are matched by
    // position, so the order must stay that of Flash3Vars; neighbours of one type, swapped, would
    // still compile.
    const qx::props::Flash3Vars vars{&T, &P, &X1, &X2, &Y, &LF1, &LF2, &VF, &HL1, &HL2, &HV, &RHOV, &MWV, &EFFTYPE};
    // Only the completeness test takes this set; Flash3Equations is not handed it.
    const QX_SetValue components((*Components()).v());
    // Both tests come before the first statement, so a model that fails either one sends no
    // equations at all instead of part of the section. The segment flows are looked at only once
    // the first test has passed.
    if (!qx::props::Flash3Complete(*this, vars, components) ||
        !qx::props::Covers(*SFLOWC, QX_SetValue((*SEGMENTS).v())))
        return;
    qx::props::Flash3Equations(eq, *this, vars, kFlash3Layout, qx::props::NoFlash3Statements{});
}

// The template's body is in this source file, so other units can link only to the passes
// instantiated here; a further pass type needs its own line.
template void QX_PROPS_FLASH3::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH3::Equations(qx::EmitPass&);

// Summed afresh from the current values at each call: fractions of 0.5, 0.3 and 0.2 give 1.0.
double QX_PROPS_FLASH3::Sigma113727120() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3::Sigma113727344() { return SumOf(*X1, QX_SetValue((*Components()).v())); }
// Same vapour sum as Sigma113727120, under a second name.
double QX_PROPS_FLASH3::Sigma113727568() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3::Sigma113727792() { return SumOf(*X2, QX_SetValue((*Components()).v())); }
