// Registrations, assignments, equations and evaluation helpers of the stream sensor, and the array
// through which the streams hold it.
#include "control/strmsensor.h"

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "procedures/classes.h"

using qx::I;
using qx::R;
using qx::V;

namespace {

using Fractions = QX_STRMSENSOR::Fractions;

// The property names the sensor offers, as one set text.
constexpr const char* kValidProperties =
    "ASTM D1160 Temperature\"ASTM D86 Temperature\"Cetane Number\"Cumulative flows\"Low Heating Values\"pH\""
    "Reid Vapor Pressure\"Specific Gravity (60/60 F)\"True Composition\"Watson UOP K-factor\"";

// The valid-phases texts with two liquid phases.
constexpr const char* kTwoLiquidPhases = "Liquid-FreeWater\"Vapor-Liquid-FreeWater\"Vapor-Liquid-Liquid\"";

// Labels of the free-water flash links (the first 19) and the three-phase flash links.
constexpr const char* kLabels[] = {"QX_Eqn49", "QX_Eqn50", "QX_Eqn51", "QX_Eqn52", "QX_Eqn53", "QX_Eqn54", "QX_Eqn55",
                                   "QX_Eqn56", "QX_Eqn57", "QX_Eqn58", "QX_Eqn59", "QX_Eqn60", "QX_Eqn61", "QX_Eqn62",
                                   "QX_Eqn63", "QX_Eqn64", "QX_Eqn65", "QX_Eqn66", "QX_Eqn67", "QX_Eqn68", "QX_Eqn69",
                                   "QX_Eqn70", "QX_Eqn71", "QX_Eqn72", "QX_Eqn73", "QX_Eqn74", "QX_Eqn75", "QX_Eqn76",
                                   "QX_Eqn77", "QX_Eqn78", "QX_Eqn79", "QX_Eqn80", "QX_Eqn81", "QX_Eqn82", "QX_Eqn83",
                                   "QX_Eqn84", "QX_Eqn85", "QX_Eqn86"};
// linkThreePhase reads index n + offset with n at 0 or 19 and offset up to 18, so 37 is the
// highest index used. A label added or dropped in the first half would shift those of the
// three-phase flash.
static_assert(sizeof kLabels / sizeof kLabels[0] == 38);

// Compares an option's current text, which is why the choices made with it are fixed when the
// calling method runs.
bool Is(const char* text, const QX_STRINGPARAMETER& option) { return SUValue::CompareCI(text, option.fv()) == 0; }

// The stream member bound to a reference, or null while the host has not bound it.
template <class T>
T* Bound(QX_External<T>& reference) {
    // The link is tested before the reference is dereferenced. The pointer leads to the stream's
    // own member, which the sensor does not own.
    return qx::Linked(reference) ? &*reference : nullptr;
}

// A bound reference to a text-indexed array of the stream, or null when it is unbound or lacks an
// element for a name of the sensor's component list.
template <class T>
T* BoundOver(QX_External<T>& reference, const SUValue& components) {
    // One missing component makes the whole array count as unbound. The loops in Equations can
    // then index the result with each name of the sensor's list without a further test.
    T* array = Bound(reference);
    return array != nullptr && qx::props::Covers(*array, components) ? array : nullptr;
}

// Whether an integer-indexed array has its element i; unlike the lookup this never makes one.
bool HasElement(const QX_Matrix& array, int32_t i) { return array.FindElement({zkt::Index::Int(i)}) != nullptr; }

// The element loop of an optional sub-model: the range 1..n, n = 1 while the sub-model's
// condition holds; f runs for each element that exists.
template <class Array, class F>
void EachElement(Array& array, bool exists, const F& f) {
    // The range is 1..1 or empty, so f runs at most once. The element is tested before the lookup
    // because the options can have changed since the array was sized, and array(j) would create
    // what is absent.
    QX_IntegerSetIter j(qx::RangeTo(exists ? 1 : 0));
    while (j.Next())
        if (HasElement(array, j.v())) f(array(j.v()));
}

// Assigns every element of a component array that exists, each with the statement's ordinal.
template <class Array, class F>
void EachComponent(Array& array, const SUValue& components, const F& f) {
    // Elements are tested first, so an assignment does not add components that the array was not
    // sized for.
    QX_StringSetIter i(components);
    while (i.Next())
        if (qx::props::Existing(array, i.v()) != nullptr) f(array(i.v()));
}

}  // namespace

void QX_STRMSENSOR::Register() {
    QX_REGISTER_GLOBAL(GLOBALTIMESCALER);
    // F to Z are references that the host binds to members of a stream. Equations reads them
    // through Bound and BoundOver and has to allow for each being absent.
    qx::Register(this, F, "F", nullptr);
    qx::Register(this, FV, "FV", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, MWC, "MWC", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, TSTREAM, "TSTREAM", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, TIMESCALER, "TIMESCALER", nullptr);
    qx::Register(this, VALIDPROPERTIES, "VALIDPROPERTIES", nullptr);
    qx::Register(this, VALIDPHASES, "VALIDPHASES", "Valid phases");
    qx::Register(this, CALCPHASEPROPS, "CALCPHASEPROPS", "Calculate phase properties");
    qx::Register(this, PROPERTYLIST, "PROPERTYLIST", "Required properties");
    qx::Register(this, PROPPHASE, "PROPPHASE", "Calculate properties for phase");
    qx::Register(this, PROPPRESSURE, "PROPPRESSURE", "Property pressure");
    qx::Register(this, PROPLVOLPCDIST, "PROPLVOLPCDIST", "Property liquid volume % distilled");
    qx::Register(this, SG, "SG", "Specific Gravity (60/60F)");
    qx::Register(this, WAT, "WAT", "Watson UOP K-factor");
    qx::Register(this, CETANENO, "CETANENO", "Cetane Number");
    qx::Register(this, REIDVP, "REIDVP", "Reid Vapor Pressure");
    qx::Register(this, D86T, "D86T", "ASTM D86 Temperature");
    qx::Register(this, D1160T, "D1160T", "ASTM D1160 Temperature");
    qx::Register(this, QVALGRS, "QVALGRS", "Gross heating value");
    qx::Register(this, QVALNET, "QVALNET", "Net heating value");
    qx::Register(this, PH, "PH", "pH");
    qx::Register(this, FCCUM, "FCCUM", "Cumulative component mole flow");
    qx::Register(this, FMCCUM, "FMCCUM", "Cumulative component mass flow");
    qx::Register(this, FCUM, "FCUM", "Cumulative total mole flow");
    qx::Register(this, FMCUM, "FMCUM", "Cumulative total mass flow");
    qx::Register(this, FVCUM, "FVCUM", "Cumulative total volume flow");
    qx::Register(this, TRUE_Y, "TRUE_Y", "True vapor phase molefraction");
    qx::Register(this, TRUE_X, "TRUE_X", "True liquid phase molefraction");
    qx::Register(this, TRUE_S, "TRUE_S", "True solid phase molefraction");
    qx::Register(this, TRUE_VF, "TRUE_VF", "True molar vapor fraction");
    qx::Register(this, TRUE_SF, "TRUE_SF", "True molar solid fraction");
    qx::Register(this, TRUEAPPRATIO, "TRUEAPPRATIO", "True to apparent mole ratio");
    qx::Register(this, TRUETOTALFLOW, "TRUETOTALFLOW", "True total mole flow");
    qx::Register(this, TRUETOTALLIQUIDFLOW, "TRUETOTALLIQUIDFLOW", "True liquid mole flow");
    qx::Register(this, TRUETOTALSOLIDFLOW, "TRUETOTALSOLIDFLOW", "True solid mole flow");
    qx::Register(this, TRUETOTALVAPORFLOW, "TRUETOTALVAPORFLOW", "True vapor mole flow");
    qx::Register(this, TRUESOLIDFLOW, "TRUESOLIDFLOW", "True solid component mole flow");
    qx::Register(this, TRUELIQUIDFLOW, "TRUELIQUIDFLOW", "True liquid component mole flow");
    qx::Register(this, TRUEVAPORFLOW, "TRUEVAPORFLOW", "True vapor component mole flow");
    qx::Register(this, TRUEFLOW, "TRUEFLOW", "True total component mole flow");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, TFLASH, "TFLASH", nullptr);
    qx::Register(this, ZPROPS, "ZPROPS", nullptr);
    qx::Register(this, Y, "Y", "Vapor mole fraction");
    qx::Register(this, X, "X", "Liquid mole fraction");
    qx::Register(this, X1, "X1", "Liquid 1 mole fraction");
    qx::Register(this, X2, "X2", "Liquid 2 mole fraction");
    qx::Register(this, VF, "VF", "Molar vapor fraction");
    qx::Register(this, LF, "LF", "Molar liquid fraction");
    qx::Register(this, LF1, "LF1", "Molar liquid 1 fraction");
    qx::Register(this, LF2, "LF2", "Molar liquid 2 fraction");
    qx::Register(this, MW, "MW", "Molar weight");
    qx::Register(this, RHO, "RHO", "Molar density");
    qx::Register(this, RHOM, "RHOM", "Mass density");
    qx::Register(this, RHOMV, "RHOMV", "Vapor mass density");
    qx::Register(this, RHOML, "RHOML", "Liquid mass density");
    qx::Register(this, RHOML1, "RHOML1", "Liquid1 mass density");
    qx::Register(this, RHOML2, "RHOML2", "Liquid2 mass density");
    qx::Register(this, HV, "HV", "Vapor molar enthalpy");
    qx::Register(this, HL, "HL", "Liquid molar enthalpy");
    qx::Register(this, HL1, "HL1", "Liquid 1 molar enthalpy");
    qx::Register(this, HL2, "HL2", "Liquid 2 molar enthalpy");
    qx::Register(this, RHOV, "RHOV", "Vapor molar density");
    qx::Register(this, RHOL, "RHOL", "Liquid molar density");
    qx::Register(this, RHOL1, "RHOL1", "Liquid 1 molar density");
    qx::Register(this, RHOL2, "RHOL2", "Liquid 2 molar density");
    qx::Register(this, MWV, "MWV", "Vapor molar weight ");
    qx::Register(this, MWL, "MWL", "Liquid molar weight");
    qx::Register(this, MWL1, "MWL1", "Liquid 1 molar weight");
    qx::Register(this, MWL2, "MWL2", "Liquid 2 molar weight");
    qx::Register(this, SOLMODE, "SOLMODE", nullptr);
    // From here each index set is registered ahead of the sub-model array that Dims sizes with it.
    qx::Register(this, QX_PVAP_SET1, "QX_PVAP_SET1", nullptr);
    qx::Register(this, PVAP, "PVAP", nullptr);
    qx::Register(this, QX_PLIQ_SET1, "QX_PLIQ_SET1", nullptr);
    qx::Register(this, PLIQ, "PLIQ", nullptr);
    qx::Register(this, QX_PLIQW_SET1, "QX_PLIQW_SET1", nullptr);
    qx::Register(this, PLIQW, "PLIQW", nullptr);
    qx::Register(this, QX_PFLASH2_SET1, "QX_PFLASH2_SET1", nullptr);
    qx::Register(this, PFLASH2, "PFLASH2", nullptr);
    qx::Register(this, QX_PFLASH2W_SET1, "QX_PFLASH2W_SET1", nullptr);
    qx::Register(this, PFLASH2W, "PFLASH2W", nullptr);
    qx::Register(this, QX_PFLASH3_SET1, "QX_PFLASH3_SET1", nullptr);
    qx::Register(this, PFLASH3, "PFLASH3", nullptr);
    qx::Register(this, POLYMER_IN_STREAM, "POLYMER_IN_STREAM", "Yes if stream contains any polymer");
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

void QX_STRMSENSOR::Dims() {
    // Three kinds of size: the sensor's component list for compositions and component flows, a set
    // of its own for each phase sub-model, and SEGMENTS for the segment flows. The sub-model sets
    // get their values in IndexSets and decide whether an element exists.
    QX_COMPONENTLISTNAME& components = Components();
    (*FCCUM).SetDim(components);
    (*FMCCUM).SetDim(components);
    (*TRUE_Y).SetDim(components);
    (*TRUE_X).SetDim(components);
    (*TRUE_S).SetDim(components);
    (*TRUESOLIDFLOW).SetDim(components);
    (*TRUELIQUIDFLOW).SetDim(components);
    (*TRUEVAPORFLOW).SetDim(components);
    (*TRUEFLOW).SetDim(components);
    (*ZPROPS).SetDim(components);
    (*Y).SetDim(components);
    (*X).SetDim(components);
    (*X1).SetDim(components);
    (*X2).SetDim(components);
    (*PVAP).SetDim(*QX_PVAP_SET1);
    (*PLIQ).SetDim(*QX_PLIQ_SET1);
    (*PLIQW).SetDim(*QX_PLIQW_SET1);
    (*PFLASH2).SetDim(*QX_PFLASH2_SET1);
    (*PFLASH2W).SetDim(*QX_PFLASH2W_SET1);
    (*PFLASH3).SetDim(*QX_PFLASH3_SET1);
    (*SFLOWC).SetDim(*SEGMENTS);
}

// IndexSets, Assignments and Equations all ask this one question, so the sets, the flash settings
// and the linking equations agree on which sub-model is in use.
bool QX_STRMSENSOR::PhaseSelected(const char* phases) { return Is(phases, *VALIDPHASES) && Is("Yes", *CALCPHASEPROPS); }

void QX_STRMSENSOR::Globals(qx::Assigner& as) { QX_ASSIGN_GLOBAL(as, 1, GLOBALTIMESCALER); }

// Each phase sub-model exists while its phases are the valid ones and phase properties are on.
void QX_STRMSENSOR::IndexSets(qx::Assigner& as) {
    // VALIDPHASES holds one text, so at most one of the six sets becomes 1..1 and the others are
    // empty. With CALCPHASEPROPS at "No" all six are empty.
    auto range = [&](const char* phases) { return qx::RangeTo(PhaseSelected(phases) ? 1 : 0); };
    as.IndexSet(2, *this, *QX_PVAP_SET1, range("Vapor-Only"));
    as.IndexSet(3, *this, *QX_PLIQ_SET1, range("Liquid-Only"));
    as.IndexSet(4, *this, *QX_PLIQW_SET1, range("Liquid-FreeWater"));
    as.IndexSet(5, *this, *QX_PFLASH2_SET1, range("Vapor-Liquid"));
    as.IndexSet(6, *this, *QX_PFLASH2W_SET1, range("Vapor-Liquid-FreeWater"));
    as.IndexSet(7, *this, *QX_PFLASH3_SET1, range("Vapor-Liquid-Liquid"));
}

// Phase properties start switched off; the cumulative flows start at 0 as fixed states (the total
// mole and mass flows are computed, the total volume flow is a state of its own).
void QX_STRMSENSOR::Assignments(qx::Assigner& as) {
    // The component list is taken once here and serves all the component loops and start fractions
    // below.
    const QX_SetValue components(Components().v());
    as.Set(8, *TIMESCALER, (*GLOBALTIMESCALER).v());
    // Equations searches PROPERTYLIST for these same ten names, so a changed spelling has to be
    // changed there too or the property is no longer calculated.
    as.Set(9, *VALIDPROPERTIES, QX_SetValue(QX_StrSetValue(kValidProperties)));
    // With this default PhaseSelected returns false, no phase sub-model exists, and T comes
    // directly from the stream.
    as.Set(10, *CALCPHASEPROPS, "No");
    as.Spec(11, *PROPPRESSURE, 4);
    as.Spec(12, *PROPLVOLPCDIST, 4);
    // The two distillation temperatures get a bound so high that it does not limit them in
    // practice.
    as.Set(13, (*D86T).UPPER(), 1e37);
    as.Set(14, (*D1160T).UPPER(), 1e37);
    // One loop per statement, not one loop with three statements, so that statement 15 is done for
    // all components before 16 and 17 begin. FMCCUM follows the same pattern with 18 to 20.
    EachComponent(FCCUM, components, [&](QX_Variable& x) { as.Spec(15, x, 2); });
    EachComponent(FCCUM, components, [&](QX_VarParamProp& x) { as.Set(16, x, 0); });
    EachComponent(FCCUM, components, [&](auto& x) { as.Set(17, x.UPPER(), 1e20); });
    EachComponent(FMCCUM, components, [&](QX_Variable& x) { as.Spec(18, x, 2); });
    EachComponent(FMCCUM, components, [&](QX_VarParamProp& x) { as.Set(19, x, 0); });
    EachComponent(FMCCUM, components, [&](auto& x) { as.Set(20, x.UPPER(), 1e20); });
    // No SPEC code is set here or for FMCUM, because group 91 computes both as sums; fixing them
    // as well would specify them twice.
    as.Set(21, *FCUM, 0);
    as.Set(22, (*FCUM).UPPER(), 1e20);
    as.Set(23, *FMCUM, 0);
    as.Set(24, (*FMCUM).UPPER(), 1e20);
    as.Spec(25, *FVCUM, 2);
    as.Set(26, *FVCUM, 0);
    as.Set(27, (*FVCUM).UPPER(), 1e20);
    qx::props::EqualFractions(as, 28, TRUE_Y, components);
    qx::props::EqualFractions(as, 29, TRUE_X, components);
    qx::props::EqualFractions(as, 30, TRUE_S, components);
    qx::props::EqualFractions(as, 31, ZPROPS, components);
    qx::props::EqualFractions(as, 32, Y, components);
    qx::props::EqualFractions(as, 33, X, components);
    qx::props::EqualFractions(as, 34, X1, components);
    qx::props::EqualFractions(as, 35, X2, components);
    // The flash sub-models flash at the stream's pressure and enthalpy.
    EachElement(PFLASH2, PhaseSelected("Vapor-Liquid"),
                [&](QX_PROPS_FLASH2& e) { as.Set(36, *e.FLASHBASIS, "ProcedurePH"); });
    EachElement(PFLASH2W, PhaseSelected("Vapor-Liquid-FreeWater"),
                [&](QX_PROPS_FLASH2W& e) { as.Set(37, *e.FLASHBASIS, "ProcedurePH"); });
    EachElement(PFLASH3, PhaseSelected("Vapor-Liquid-Liquid"),
                [&](QX_PROPS_FLASH3& e) { as.Set(38, *e.FLASHBASIS, "ProcedurePH"); });
    // Set ahead of the test below, which decides whether the polymer statements are made at all.
    as.Set(39, *POLYMER_IN_STREAM, "No");

    // A polymer stream makes the existing phase sub-model polymer-aware over its segments.
    if (!Is("Yes", *POLYMER_IN_STREAM) || !Is("Yes", *CALCPHASEPROPS)) return;
    // Takes two ordinals, the given one and the next, which is why the calls below step by two:
    // PLIQ uses 40 and 41, PLIQW 42 and 43, up to 48 and 49 for PFLASH3.
    auto polymer = [&](auto& array, int32_t ordinal) {
        if (!HasElement(array, 1)) return;  // the options changed since the head sized the array
        auto& e = array(1);
        as.Set(ordinal, *e.POLYMERPROP, "yes");
        // Hands the sensor's segment list to the sub-model. Group 92 later links the segment flows
        // over the names both lists share.
        as.Set(ordinal + 1, *e.SEGMENTS, (*SEGMENTS).v());
    };
    // "Vapor-Only" has no branch, so a vapor sub-model gets no polymer settings. The polymer links
    // at the end of Equations follow the same five cases, and both chains have to change together.
    if (Is("Liquid-Only", *VALIDPHASES))
        polymer(PLIQ, 40);
    else if (Is("Liquid-FreeWater", *VALIDPHASES))
        polymer(PLIQW, 42);
    else if (Is("Vapor-Liquid", *VALIDPHASES))
        polymer(PFLASH2, 44);
    else if (Is("Vapor-Liquid-FreeWater", *VALIDPHASES))
        polymer(PFLASH2W, 46);
    else if (Is("Vapor-Liquid-Liquid", *VALIDPHASES))
        polymer(PFLASH3, 48);
}

// Statements that need a stream member the host has not bound (or a stream array without an
// element for one of the sensor's components) are left out; the others keep their groups.
template <class Pass>
void QX_STRMSENSOR::Equations(Pass& eq) {
    // The stream's members are resolved once at the top, and a null pointer marks one that cannot
    // be used. The body then goes from the temperature and property composition over the links to
    // the selected sub-model and the densities to the requested properties and the cumulative
    // flows. The group numbers are fixed, so a skipped statement does not renumber the later ones.
    const QX_SetValue components(Components().v());
    QX_TEMPERATURE* tStream = Bound(TSTREAM);
    QX_PRESSURE* p = Bound(P);
    QX_ENTH_MOL* h = Bound(H);
    QX_FLOW_MOL_REV* f = Bound(F);
    QX_FLOW_VOL_REV* fv = Bound(FV);
    Fractions* z = BoundOver(Z, components);
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>* mwc = BoundOver(MWC, components);
    const bool calc = Is("Yes", *CALCPHASEPROPS);

    // Calls body with each component of the sensor's list.
    auto perComponent = [&](const auto& body) {
        // Visits the full component list without testing for elements, unlike EachComponent.
        // Arrays indexed in the body must therefore cover the list, which BoundOver has checked
        // for those of the stream.
        QX_StringSetIter i(components);
        while (i.Next()) body(i.v());
    };

    // Group 1: the temperature of the true-composition and pH calculations.
    if (calc)
        eq.Equation(1, "QX_Eqn1", V(*T), V(*TFLASH));
    else if (tStream != nullptr)
        eq.Equation(1, "QX_Eqn2", V(*T), V(*tStream));

    // Group 2: the composition of the petroleum and pH calculations, the stream's or a phase's.
    {
        // The first and second liquid are defined for these three phase choices alone. Without
        // this test ZPROPS could be tied to X1 or X2 while no sub-model supplies them.
        auto twoLiquids = [&] { return qx::ValueContains((*VALIDPHASES).fv(), QX_StrSetValue(kTwoLiquidPhases)) != 0; };
        // Writes one equation per component for ZPROPS under a common label; rhs supplies the
        // right side for a component name.
        auto each = [&](const char* label, const auto& rhs) {
            perComponent([&](const char* i) { eq.Equation(2, label, V((*ZPROPS)(i)), rhs(i)); });
        };
        // The stream's own composition serves when no phase split is calculated, when there is a
        // single phase, or when the whole mixture is asked for. The first match wins. A pair that
        // fits no branch, such as "1st liquid" with "Vapor-Liquid", leaves ZPROPS without an
        // equation in this group.
        if (Is("No", *CALCPHASEPROPS) || Is("Vapor-Only", *VALIDPHASES) || Is("Liquid-Only", *VALIDPHASES) ||
            Is("Total", *PROPPHASE)) {
            if (z != nullptr) each("QX_Eqn3", [&](const char* i) { return V((*z)(i)); });
        } else if (Is("Vapor", *PROPPHASE)) {
            each("QX_Eqn4", [&](const char* i) { return V((*Y)(i)); });
        } else if (Is("1st liquid", *PROPPHASE) && twoLiquids()) {
            each("QX_Eqn5", [&](const char* i) { return V((*X1)(i)); });
        } else if (Is("2nd liquid", *PROPPHASE) && twoLiquids()) {
            each("QX_Eqn6", [&](const char* i) { return V((*X2)(i)); });
        } else if (Is("Liquid", *PROPPHASE) && Is("Vapor-Liquid", *VALIDPHASES)) {
            each("QX_Eqn7", [&](const char* i) { return V((*X)(i)); });
        } else if (Is("Liquid", *PROPPHASE) && twoLiquids()) {
            // The combined liquid: the liquid-fraction weighted mean of the two liquids.
            perComponent([&](const char* i) {
                // Written as a product so that nothing is divided by LF1 + LF2, which is 0 when no
                // liquid is present. With LF1 0.3, LF2 0.1, X1 0.5 and X2 0.9 the right side is
                // 0.15 + 0.09 = 0.24, and ZPROPS is 0.24 / 0.4 = 0.6.
                eq.Equation(2, "QX_Eqn8", (V(*LF1) + V(*LF2)) * V((*ZPROPS)(i)),
                            V(*LF1) * V((*X1)(i)) + V(*LF2) * V((*X2)(i)));
            });
        }
    }

    // Groups 3 to 80: the selected phase sub-model's variables equal the sensor's (or the
    // stream's); compositions over the components that both lists hold.
    auto link = [&](int32_t k, const char* label, QX_VarParam& x, QX_VarParam* s) {
        // A null s can only come from an unbound stream member; the sensor's own variables are
        // passed by address. The equation is then left out and its group number stays unused.
        if (s != nullptr) eq.Equation(k, label, V(x), V(*s));
    };
    // Works on the intersection of the sub-model's list and the sensor's. If one holds A, B, C and
    // the other B, C, D, equations arise for B and C, and neither array is indexed with a name
    // foreign to its list.
    auto linkFractions = [&](int32_t k, const char* label, QX_GENERICMODEL& e, Fractions& x, Fractions* s) {
        if (s == nullptr) return;
        // The copy is needed because the next line narrows the set in place; the sub-model's own
        // list must stay as it is.
        QX_StrSetValue common(e.Components().v());
        common *= components;
        QX_StringSetIter i(common);
        while (i.Next()) eq.Equation(k, label, V(x(i.v())), V((*s)(i.v())));
    };
    // The stream supplies pressure, composition and enthalpy, and the equalities carry the
    // sub-model's temperature, density and molar weight to the sensor. In a single phase the phase
    // composition is that of the stream, so Y is tied to z directly.
    EachElement(PVAP, PhaseSelected("Vapor-Only"), [&](QX_PROPS_VAPOR& e) {
        link(3, "QX_Eqn9", *e.T, &*TFLASH);
        link(4, "QX_Eqn10", *e.P, p);
        linkFractions(5, "QX_Eqn11", e, *e.Y, z);
        link(6, "QX_Eqn12", *e.H, h);
        link(7, "QX_Eqn13", *e.RHO, &*RHO);
        link(8, "QX_Eqn14", *e.MW, &*MW);
    });
    // The same six links as for the vapor, in groups 9 to 14 and with X as the composition.
    EachElement(PLIQ, PhaseSelected("Liquid-Only"), [&](QX_PROPS_LIQUID& e) {
        link(9, "QX_Eqn15", *e.T, &*TFLASH);
        link(10, "QX_Eqn16", *e.P, p);
        linkFractions(11, "QX_Eqn17", e, *e.X, z);
        link(12, "QX_Eqn18", *e.H, h);
        link(13, "QX_Eqn19", *e.RHO, &*RHO);
        link(14, "QX_Eqn20", *e.MW, &*MW);
    });
    // RHO and MW are not linked here, unlike in the single-phase cases, because group 81 computes
    // them from the two liquids. Linking them too would define them twice.
    EachElement(PLIQW, PhaseSelected("Liquid-FreeWater"), [&](QX_PROPS_LWE& e) {
        link(15, "QX_Eqn21", *e.T, &*TFLASH);
        link(16, "QX_Eqn22", *e.P, p);
        linkFractions(17, "QX_Eqn23", e, *e.Z, z);
        linkFractions(18, "QX_Eqn24", e, *e.X1, &*X1);
        linkFractions(19, "QX_Eqn25", e, *e.X2, &*X2);
        link(20, "QX_Eqn26", *e.LF1, &*LF1);
        link(21, "QX_Eqn27", *e.LF2, &*LF2);
        link(22, "QX_Eqn28", *e.H, h);
        link(23, "QX_Eqn29", *e.HL1, &*HL1);
        link(24, "QX_Eqn30", *e.HL2, &*HL2);
        link(25, "QX_Eqn31", *e.RHOL1, &*RHOL1);
        link(26, "QX_Eqn32", *e.RHOL2, &*RHOL2);
        link(27, "QX_Eqn33", *e.MWL1, &*MWL1);
        link(28, "QX_Eqn34", *e.MWL2, &*MWL2);
    });
    // Total composition, pressure and enthalpy come from the stream; the phase compositions,
    // fractions and properties pass to the sensor. RHO and MW again come from group 81.
    EachElement(PFLASH2, PhaseSelected("Vapor-Liquid"), [&](QX_PROPS_FLASH2& e) {
        link(29, "QX_Eqn35", *e.T, &*TFLASH);
        link(30, "QX_Eqn36", *e.P, p);
        linkFractions(31, "QX_Eqn37", e, *e.Z, z);
        linkFractions(32, "QX_Eqn38", e, *e.X, &*X);
        linkFractions(33, "QX_Eqn39", e, *e.Y, &*Y);
        link(34, "QX_Eqn40", *e.VF, &*VF);
        link(35, "QX_Eqn41", *e.LF, &*LF);
        link(36, "QX_Eqn42", *e.H, h);
        link(37, "QX_Eqn43", *e.HL, &*HL);
        link(38, "QX_Eqn44", *e.HV, &*HV);
        link(39, "QX_Eqn45", *e.RHOV, &*RHOV);
        link(40, "QX_Eqn46", *e.RHOL, &*RHOL);
        link(41, "QX_Eqn47", *e.MWV, &*MWV);
        link(42, "QX_Eqn48", *e.MWL, &*MWL);
    });
    // The free-water and the three-phase flash link the same 19 quantities in the same order.
    auto linkThreePhase = [&](auto& e, int32_t k, int32_t n) {
        // Group and label advance by the same offset, so a quantity keeps its place in both runs.
        // Inserting a link means moving the offsets after it, the table kLabels, and the starting
        // values of the second call.
        auto label = [&](int32_t offset) { return kLabels[n + offset]; };
        link(k, label(0), *e.T, &*TFLASH);
        link(k + 1, label(1), *e.P, p);
        linkFractions(k + 2, label(2), e, *e.Z, z);
        linkFractions(k + 3, label(3), e, *e.X1, &*X1);
        linkFractions(k + 4, label(4), e, *e.X2, &*X2);
        linkFractions(k + 5, label(5), e, *e.Y, &*Y);
        link(k + 6, label(6), *e.VF, &*VF);
        link(k + 7, label(7), *e.LF1, &*LF1);
        link(k + 8, label(8), *e.LF2, &*LF2);
        link(k + 9, label(9), *e.H, h);
        link(k + 10, label(10), *e.HL1, &*HL1);
        link(k + 11, label(11), *e.HL2, &*HL2);
        link(k + 12, label(12), *e.HV, &*HV);
        link(k + 13, label(13), *e.RHOV, &*RHOV);
        link(k + 14, label(14), *e.RHOL1, &*RHOL1);
        link(k + 15, label(15), *e.RHOL2, &*RHOL2);
        link(k + 16, label(16), *e.MWV, &*MWV);
        link(k + 17, label(17), *e.MWL1, &*MWL1);
        link(k + 18, label(18), *e.MWL2, &*MWL2);
    };
    // Starts at group 43 and label index 0, and so ends at group 61 with QX_Eqn67.
    EachElement(PFLASH2W, PhaseSelected("Vapor-Liquid-FreeWater"),
                [&](QX_PROPS_FLASH2W& e) { linkThreePhase(e, 43, 0); });
    // Starts at group 62 and label index 19, which is QX_Eqn68, and ends at group 80 with
    // QX_Eqn86.
    EachElement(PFLASH3, PhaseSelected("Vapor-Liquid-Liquid"), [&](QX_PROPS_FLASH3& e) { linkThreePhase(e, 62, 19); });

    // Group 81: the mixture's molar weight and the mixture and phase densities.
    if (calc) {
        // Needs both stream arrays, or MW gets no equation here. Fractions of 0.25 and 0.75 with
        // weights of 18 and 44 give 4.5 + 33 = 37.5.
        auto mixtureWeight = [&](const char* label) {
            if (z == nullptr || mwc == nullptr) return;
            eq.Equation(81, label, V(*MW),
                        qx::Sum(components, [&](QX_StringSetIter& i) { return V((*mwc)(i.v())) * V((*z)(i.v())); }));
        };
        if (Is("Liquid-FreeWater", *VALIDPHASES)) {
            mixtureWeight("QX_Eqn87");
            // The molar volumes of the phases add up, so the reciprocal densities are weighted by
            // the phase fractions. LF1 0.5 with densities of 10 and 5 gives 0.05 + 0.1 = 0.15, and
            // RHO is 1 / 0.15 = 6.67. The second fraction is taken as 1 - LF1.
            eq.Equation(81, "QX_Eqn88", I(1), V(*RHO) * (V(*LF1) / V(*RHOL1) + (I(1) - V(*LF1)) / V(*RHOL2)));
            eq.Equation(81, "QX_Eqn89", V(*RHOML1), V(*RHOL1) * V(*MWL1));
            eq.Equation(81, "QX_Eqn90", V(*RHOML2), V(*RHOL2) * V(*MWL2));
        } else if (Is("Vapor-Liquid", *VALIDPHASES)) {
            mixtureWeight("QX_Eqn91");
            // The same volume balance for vapor and liquid, with 1 - VF as the liquid fraction.
            eq.Equation(81, "QX_Eqn92", I(1), V(*RHO) * (V(*VF) / V(*RHOV) + (I(1) - V(*VF)) / V(*RHOL)));
            eq.Equation(81, "QX_Eqn93", V(*RHOML), V(*RHOL) * V(*MWL));
            eq.Equation(81, "QX_Eqn94", V(*RHOMV), V(*RHOV) * V(*MWV));
        } else if (Is("Vapor-Liquid-Liquid", *VALIDPHASES) || Is("Vapor-Liquid-FreeWater", *VALIDPHASES)) {
            mixtureWeight("QX_Eqn95");
            // Three volumes are added here. The last fraction is what VF and LF1 leave over: VF
            // 0.5 and LF1 0.3 leave 0.2 for the second liquid.
            eq.Equation(
                81, "QX_Eqn96", I(1),
                V(*RHO) * ((V(*VF) / V(*RHOV) + V(*LF1) / V(*RHOL1)) + ((I(1) - V(*VF)) - V(*LF1)) / V(*RHOL2)));
            eq.Equation(81, "QX_Eqn97", V(*RHOML1), V(*RHOL1) * V(*MWL1));
            eq.Equation(81, "QX_Eqn98", V(*RHOML2), V(*RHOL2) * V(*MWL2));
            eq.Equation(81, "QX_Eqn99", V(*RHOMV), V(*RHOV) * V(*MWV));
        }
        // Stands outside the chain because it also serves the single-phase choices, whose RHO and
        // MW come through the links of their sub-model.
        eq.Equation(81, "QX_Eqn100", V(*RHOM), V(*RHO) * V(*MW));
    }

    // Groups 82 to 91: the properties the property list asks for.
    QX_COMPONENTLISTNAME& list = Components();
    // PROPERTYLIST is a set, so several properties can be requested at once and each block below
    // is tested on its own. Variables of a property that is not requested get no equation here.
    auto wanted = [&](const char* property) { return qx::ValueContains(property, (*PROPERTYLIST).v()) != 0; };
    auto fractions = [&](auto& w, Fractions& x) { qx::props::ArrayArgument(w, x, components); };

    if (wanted("True Composition")) {
        // Without the stream's pressure or composition the call is left out, while the flow
        // equations after it remain.
        if (p != nullptr && z != nullptr) {
            // The arguments go by position: temperature, pressure and the stream's composition
            // first, then the vapor, liquid and solid compositions, the two phase fractions and
            // the mole ratio.
            qx::Call<QXProc_PTRUECMPVLS>(eq, 82, 0x6E55818, "QX_Eqn101", 0, list, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*p);
                fractions(w, *z);
                fractions(w, *TRUE_Y);
                fractions(w, *TRUE_X);
                fractions(w, *TRUE_S);
                w.Argument(*TRUE_VF);
                w.Argument(*TRUE_SF);
                w.Argument(*TRUEAPPRATIO);
            });
        }
        // The ratio converts the stream's apparent moles into true moles: a flow of 100 with a
        // ratio of 1.2 gives 120.
        if (f != nullptr) eq.Equation(82, "QX_Eqn102", V(*TRUETOTALFLOW), V(*f) * V(*TRUEAPPRATIO));
        // The liquid is what the solid and vapor fractions leave. For a total of 120 with TRUE_SF
        // 0.1 and TRUE_VF 0.3 the liquid is 120 * 0.6 = 72, the solid 12 and the vapor 36, which
        // add up to 120 again.
        eq.Equation(82, "QX_Eqn103", V(*TRUETOTALLIQUIDFLOW), V(*TRUETOTALFLOW) * ((I(1) - V(*TRUE_SF)) - V(*TRUE_VF)));
        eq.Equation(82, "QX_Eqn104", V(*TRUETOTALSOLIDFLOW), V(*TRUETOTALFLOW) * V(*TRUE_SF));
        eq.Equation(82, "QX_Eqn105", V(*TRUETOTALVAPORFLOW), V(*TRUETOTALFLOW) * V(*TRUE_VF));
        perComponent([&](const char* i) {
            // The true fractions refer to their own phase, so each is multiplied by the flow of
            // that phase. The solid and vapor lines form this flow from the total; the liquid line
            // uses the variable computed above.
            eq.Equation(82, "QX_Eqn106", V((*TRUESOLIDFLOW)(i)), (V((*TRUE_S)(i)) * V(*TRUETOTALFLOW)) * V(*TRUE_SF));
            eq.Equation(82, "QX_Eqn107", V((*TRUELIQUIDFLOW)(i)), V((*TRUE_X)(i)) * V(*TRUETOTALLIQUIDFLOW));
            eq.Equation(82, "QX_Eqn108", V((*TRUEVAPORFLOW)(i)), (V((*TRUE_Y)(i)) * V(*TRUETOTALFLOW)) * V(*TRUE_VF));
        });
        perComponent([&](const char* i) {
            // A component can occur in all three phases, so its true flow is the sum over them.
            eq.Equation(82, "QX_Eqn109", V((*TRUEFLOW)(i)),
                        (V((*TRUESOLIDFLOW)(i)) + V((*TRUELIQUIDFLOW)(i))) + V((*TRUEVAPORFLOW)(i)));
        });
    }

    // A petroleum property of the property composition, by its name in the property library.
    auto property = [&](int32_t k, int32_t callId, const char* label, const char* name, QX_VarParam& result) {
        // The text name selects the property, and ZPROPS makes the result follow the phase chosen
        // in group 2. Group, call number, label and result have to be passed as a matching set.
        qx::Call<QXProc_PPROPZ>(eq, k, callId, label, 0, list, [&](auto& w) {
            w.Argument(name);
            fractions(w, *ZPROPS);
            w.Argument(result);
        });
    };
    if (wanted("Specific Gravity (60/60 F)")) property(83, 0x6E55AD8, "QX_Eqn110", "SG", *SG);
    if (wanted("Watson UOP K-factor")) property(84, 0x6E55B98, "QX_Eqn111", "WAT", *WAT);
    if (wanted("Cetane Number")) property(85, 0x6E55C58, "QX_Eqn112", "CETANENO", *CETANENO);
    if (wanted("Reid Vapor Pressure")) property(86, 0x6E55D18, "QX_Eqn113", "REIDVP", *REIDVP);
    // One requested name yields two results, the gross and the net value, which share group 87 but
    // keep separate call numbers and labels.
    if (wanted("Low Heating Values")) {
        property(87, 0x6E55DD8, "QX_Eqn114", "QVALGRS", *QVALGRS);
        property(87, 0x6E55E58, "QX_Eqn115", "QVALNET", *QVALNET);
    }
    if (wanted("ASTM D86 Temperature")) {
        // Not made through the property helper because this call needs the distilled percentage
        // between the composition and the result.
        qx::Call<QXProc_PPROPZPCT>(eq, 88, 0x6E55F18, "QX_Eqn116", 0, list, [&](auto& w) {
            w.Argument("D86T");
            fractions(w, *ZPROPS);
            w.Argument(*PROPLVOLPCDIST);
            w.Argument(*D86T);
        });
    }
    if (wanted("ASTM D1160 Temperature")) D1160Statement(eq);
    // Uses T from group 1 and the composition ZPROPS, but the stream's pressure, so the call is
    // left out while that is unbound.
    if (wanted("pH") && p != nullptr) {
        qx::Call<QXProc_PPH>(eq, 90, 0x6E56098, "QX_Eqn118", 0, list, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*p);
            fractions(w, *ZPROPS);
            w.Argument(*PH);
        });
    }

    // Group 91: cumulative flows. At steady state (solution mode 1) the accumulators decay;
    // otherwise they integrate the stream's flows, in model time units.
    if (wanted("Cumulative flows")) {
        // SOLMODE is requested only in this block, since the test for steady state below is its
        // sole reader in these equations.
        qx::Call<QXProc_PSOLMODE>(eq, 91, 0x6E56158, "QX_Eqn119", 0, [&](auto& w) { w.Argument(*SOLMODE); });
        // All four stream members must be present or no accumulator equation is written. The
        // totals after this block are still written, since they depend on the sensor's own arrays
        // alone.
        if (f != nullptr && fv != nullptr && z != nullptr && mwc != nullptr) {
            // Converts a derivative per model time unit into one per hour. With TIMESCALER 60 the
            // factor is 60, so a flow of 120 per hour raises the accumulator by 2 per time unit.
            auto perHour = [&] { return I(3600) / V(*TIMESCALER); };
            eq.If(
                91, 22, qx::Abs(V(*SOLMODE) - R(1.0)) < R(1e-5),
                [&] {
                    // Derivative plus value is given as a single expression: with the derivative
                    // at zero the accumulator comes to rest at 0, so an integration starts from an
                    // empty total.
                    perComponent(
                        [&](const char* i) { eq.Tree(91, "QX_Eqn120", qx::Der((*FCCUM)(i)) + V((*FCCUM)(i))); });
                    perComponent(
                        [&](const char* i) { eq.Tree(91, "QX_Eqn121", qx::Der((*FMCCUM)(i)) + V((*FMCCUM)(i))); });
                    eq.Tree(91, "QX_Eqn122", qx::Der(*FVCUM) + V(*FVCUM));
                },
                [&] {
                    perComponent([&](const char* i) {
                        eq.Equation(91, "QX_Eqn123", qx::Der((*FCCUM)(i)) * perHour(), V(*f) * V((*z)(i)));
                    });
                    // The mass accumulator multiplies the component's mole flow by its weight: a
                    // flow of 100 with a fraction of 0.25 and a weight of 18 adds 450 per hour.
                    perComponent([&](const char* i) {
                        eq.Equation(91, "QX_Eqn124", qx::Der((*FMCCUM)(i)) * perHour(),
                                    (V(*f) * V((*z)(i))) * V((*mwc)(i)));
                    });
                    // The volume has no component split, so it integrates the stream's total
                    // volume flow directly.
                    eq.Equation(91, "QX_Eqn125", qx::Der(*FVCUM) * perHour(), V(*fv));
                });
        }
        // The totals are summed from the component accumulators rather than integrated, so they
        // agree with them in both solution modes.
        eq.Equation(91, "QX_Eqn126", V(*FCUM),
                    qx::Sum(components, [&](QX_StringSetIter& i) { return V((*FCCUM)(i.v())); }));
        eq.Equation(91, "QX_Eqn127", V(*FMCUM),
                    qx::Sum(components, [&](QX_StringSetIter& i) { return V((*FMCCUM)(i.v())); }));
    }

    // Group 92: the polymer attributes of the phase sub-model equal the sensor's, segment flows
    // over the segments both hold.
    if (Is("Yes", *POLYMER_IN_STREAM) && calc) {
        // The three labels belong to one sub-model, and each call below takes the next three. The
        // option chain runs first, so at most one array is linked.
        auto polymer = [&](auto& array, const char* first, const char* second, const char* third) {
            if (!HasElement(array, 1)) return;  // the options changed since the array was sized
            auto& e = array(1);
            eq.Equation(92, first, V(*e.ZMOMC), V(*ZMOMC));
            // Narrowed on a copy to the segments both lists hold, so a segment known to one side
            // alone gets no equation.
            QX_StrSetValue common((*e.SEGMENTS).v());
            common *= (*SEGMENTS).v();
            QX_StringSetIter s(common);
            while (s.Next()) eq.Equation(92, second, V(e.SFLOWC(s.v())), V((*SFLOWC)(s.v())));
            eq.Equation(92, third, V(*e.SMOMC), V(*SMOMC));
        };
        if (Is("Liquid-Only", *VALIDPHASES))
            polymer(PLIQ, "QX_Eqn128", "QX_Eqn129", "QX_Eqn130");
        else if (Is("Liquid-FreeWater", *VALIDPHASES))
            polymer(PLIQW, "QX_Eqn131", "QX_Eqn132", "QX_Eqn133");
        else if (Is("Vapor-Liquid", *VALIDPHASES))
            polymer(PFLASH2, "QX_Eqn134", "QX_Eqn135", "QX_Eqn136");
        else if (Is("Vapor-Liquid-FreeWater", *VALIDPHASES))
            polymer(PFLASH2W, "QX_Eqn137", "QX_Eqn138", "QX_Eqn139");
        else if (Is("Vapor-Liquid-Liquid", *VALIDPHASES))
            polymer(PFLASH3, "QX_Eqn140", "QX_Eqn141", "QX_Eqn142");
    }
}

// Both passes run the same body, so a statement added there reaches the structure and the emitted
// equations alike.
template void QX_STRMSENSOR::Equations(qx::StructurePass&);
template void QX_STRMSENSOR::Equations(qx::EmitPass&);

namespace {

// The stream's mass per mole of mixture from current values; 0.0 without the stream's arrays.
double MixtureWeight(QX_STRMSENSOR& s) {
    // The numeric counterpart of the mixture weight sum in group 81, formed from current values
    // instead of expressions. The same two arrays are required, each covering the component list.
    const QX_SetValue components(s.Components().v());
    Fractions* z = BoundOver(s.Z, components);
    auto* mwc = BoundOver(s.MWC, components);
    if (z == nullptr || mwc == nullptr) return 0.0;
    return qx::eval::Sigma(components, [&](QX_StringSetIter& i) { return (*z)(i.v()).v() * (*mwc)(i.v()).v(); });
}

template <class Array>
double Total(QX_STRMSENSOR& s, Array& array) {
    const QX_SetValue components(s.Components().v());
    return qx::eval::Sigma(components, [&](QX_StringSetIter& i) {
        return qx::props::Existing(array, i.v()) != nullptr ? array(i.v()).v() : 0.0;
    });
}

}  // namespace

// Three entry points share one sum, so a change in MixtureWeight reaches all of them.
double QX_STRMSENSOR::Sigma116189576() { return MixtureWeight(*this); }
double QX_STRMSENSOR::Sigma116190416() { return MixtureWeight(*this); }
double QX_STRMSENSOR::Sigma116191256() { return MixtureWeight(*this); }
// The two totals match the sums of QX_Eqn126 and QX_Eqn127, moles here and mass in the next
// method.
double QX_STRMSENSOR::Sigma116650648() { return Total(*this, FCCUM); }
double QX_STRMSENSOR::Sigma116650872() { return Total(*this, FMCCUM); }
