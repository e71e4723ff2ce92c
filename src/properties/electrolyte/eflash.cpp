// Registrations, dimensions and assignments of the electrolyte flash models; their equations are
// in eflash_equations.cpp.
#include "properties/electrolyte/eflash.h"

#include <cmath>

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "properties/electrolyte/eflash_shared.h"

using qx::props::EflashShared;

namespace {

// The flowsheet limits and flash defaults, ordinals 1 to 6 of both flashes.
template <class M>
void FlashGlobals(qx::Assigner& as, M& m) {
    // These six references are what FlashAssignments later dereferences for its basis, smoothing
    // tolerance and pressure limits, so they have to be bound by then. FlashAssignments starts at
    // ordinal 7 to leave this range free.
    qx::AssignGlobal<qx::global::GLOBALFLASHBASIS>(as, 1, m.GLOBALFLASHBASIS);
    qx::AssignGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(as, 2, m.GLOBALFLASHSMOOTHTOL);
    qx::AssignGlobal<qx::global::P_MAX>(as, 3, m.P_MAX);
    qx::AssignGlobal<qx::global::P_MIN>(as, 4, m.P_MIN);
    qx::AssignGlobal<qx::global::T_MAX>(as, 5, m.T_MAX);
    qx::AssignGlobal<qx::global::T_MIN>(as, 6, m.T_MIN);
}

// Registers the same six references that FlashGlobals assigns, under the same global keys. A
// global added to one of the two needs its counterpart in the other.
template <class M>
void RegisterGlobals(M& m) {
    qx::RegisterGlobal<qx::global::GLOBALFLASHBASIS>(&m, m.GLOBALFLASHBASIS);
    qx::RegisterGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(&m, m.GLOBALFLASHSMOOTHTOL);
    qx::RegisterGlobal<qx::global::P_MAX>(&m, m.P_MAX);
    qx::RegisterGlobal<qx::global::P_MIN>(&m, m.P_MIN);
    qx::RegisterGlobal<qx::global::T_MAX>(&m, m.T_MAX);
    qx::RegisterGlobal<qx::global::T_MIN>(&m, m.T_MIN);
}

// Equal fractions 1/n over the components, n counted afresh for every element.
template <class Array>
void Even(const qx::Assigner& as, int32_t ordinal, Array& array, const SUValue& components) {
    // The division is reached only when the set has a member, so n is at least 1. Four components
    // give 0.25 each.
    for (QX_StringSetIter i(components); i.Next();) as.Set(ordinal, array(i.v()), 1.0 / qx::ValueSetSize(components));
}

// Whether every species of the set is a component.
bool AllIn(const SUValue& species, const SUValue& components) {
    // Intersects a copy with the components and compares sizes, so neither argument changes. With
    // species {A, B} and components {A, C} the sizes are 1 and 2, hence false. An empty species
    // set gives true.
    QX_StrSetValue common(species);
    common *= components;
    return qx::ValueSetSize(common) == qx::ValueSetSize(species);
}

// The statements both flashes share. ext is the reference variant: two statements on the
// activity coefficients follow statement 28, the later ordinals are 2 higher and the extents keep
// their zero start.
template <class M, class IonProduct>
void FlashAssignments(qx::Assigner& as, M& m, const EflashShared& r, bool ext, const IonProduct& ionProduct) {
    using qx::props::Is;
    const SUValue& components = m.Components().v();
    // Follows the CHEM reference at each use instead of keeping a pointer, because the naming
    // block below may change which chemistry is reached.
    auto chem = [&]() -> QX_CHEMISTRY& { return *m.CHEM; };

    as.Set(7, m.CHEMISTRYNAME, "");
    {
        // Names the chemistry: the reference takes the text through the instance it reaches.
        QX_Value name(m.CHEMISTRYNAME.v(), as.B(), as.A(), 8);
        // Takes the place of ordinal 8. It has to come before the statements that read the
        // chemistry, which begin with the METHOD default at 15.
        static_cast<QX_StructureType&>(*m.CHEM).Assign(&name);
    }
    as.Set(9, m.NRXN, QX_SetValue(8));
    as.Set(10, m.NSRXN, QX_SetValue(8));
    as.Set(11, m.FLASHSMOOTHTOL, (*m.GLOBALFLASHSMOOTHTOL).v());
    // Members reached through r may be null in the reference variant. The statement is then
    // skipped, but its ordinal stays reserved, so the numbering of the others does not move.
    if (r.EFFTYPE) as.Set(12, *r.EFFTYPE, "Vaporization");
    as.Set(13, m.FLASHBASIS, (*m.GLOBALFLASHBASIS).v());
    as.Set(14, m.METHOD.VALID(), QX_StrSetValue("Log\"NoLog\""));
    as.Set(15, m.METHOD, chem().METHOD.v());
    as.Set(16, m.T_25, int32_t{25});
    as.Set(17, m.P_1, 1.01325);
    as.Set(18, m.APPROXSOLIDDEN, "No");
    as.Set(19, m.ENTROPYCALCULATION, "No");
    as.Set(20, m.MATERIALBALANCE, "No");
    as.Set(21, m.ENERGYBALANCE, "No");
    as.Set(22, m.FF, 1.0);
    if (r.LSF) as.Set(23, *r.LSF, 1.0);
    if (r.XS) Even(as, 24, *r.XS, components);
    as.Set(25, m.LF, 1.0);
    Even(as, 26, m.X, components);
    // Copies X as the host holds it after statement 26, so XT follows a value of X that differs
    // from the even fraction. The later zeroing of salts in X at 76 comes too late for this copy.
    for (QX_StringSetIter i(components); i.Next();) as.Set(27, m.XT(i.v()), m.X(i.v()).v());
    for (QX_StringSetIter i(components); i.Next();)
        as.Set(28, m.XLOG(i.v()), std::log(1.0 / qx::ValueSetSize(components)));
    // The offset makes room for the two ACTC statements. The ext flag must therefore be true
    // exactly for a flash type that has ACTC; otherwise ordinals 29 and 30 would be used twice or
    // left empty.
    const int32_t d = ext ? 2 : 0;
    if constexpr (requires { m.ACTC; }) {
        for (QX_StringSetIter i(components); i.Next();) as.Set(29, m.ACTC(i.v()), 1.0);
        for (QX_StringSetIter i(components); i.Next();) as.Set(30, m.ACTC(i.v()).UPPER(), 1e30);
    }
    if (r.VF) as.Set(29 + d, *r.VF, 1.0);
    as.Set(30 + d, m.VFR.LOWER(), int32_t{-1});
    as.Set(31 + d, m.VFR.UPPER(), int32_t{2});
    as.Set(32 + d, m.TF, 1.0);
    // Bounds and start of each salt phase's fraction and slack, local or not.
    const auto bounded = [&](int32_t ordinal, QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE>& array) {
        // Separate loops finish one statement for all salts before the next begins, which keeps
        // the ordinals ascending. Each call uses three, so SF takes 33 to 35 and SFACTOR 36 to 38,
        // before the offset.
        for (QX_IntegerSetIter s(chem().NSRXN.v()); s.Next();) as.Set(ordinal, array(s.v()).LOWER(), 0.0);
        for (QX_IntegerSetIter s(chem().NSRXN.v()); s.Next();) as.Set(ordinal + 1, array(s.v()).UPPER(), 1.0);
        for (QX_IntegerSetIter s(chem().NSRXN.v()); s.Next();) as.Set(ordinal + 2, array(s.v()), 0.0);
    };
    bounded(33 + d, m.SF);
    bounded(36 + d, m.SFACTOR);
    const auto fraction = [&](int32_t ordinal, QX_NOTYPE& variable, double start) {
        as.Set(ordinal, variable.LOWER(), 0.0);
        as.Set(ordinal + 1, variable.UPPER(), 1.0);
        as.Set(ordinal + 2, variable, start);
    };
    // The two salt-free fractions start at one half each, so together they make 1, and both phase
    // slacks start at 0. Each call takes three ordinals, which brings the next free one to 51.
    fraction(39 + d, m.VF1, 0.5);
    fraction(42 + d, m.LF1, 0.5);
    fraction(45 + d, m.VFACTOR, 0.0);
    fraction(48 + d, m.LFACTOR, 0.0);
    as.Set(51 + d, m.ZFACTOR, 1.0);
    if (r.GEN)
        for (QX_StringSetIter i(components); i.Next();) as.Set(52 + d, (*r.GEN)(i.v()), 0.0);
    for (QX_StringSetIter i(components); i.Next();) as.Spec(53 + d, m.KVLE(i.v()), 4);
    for (QX_StringSetIter i(components); i.Next();) as.Set(54 + d, m.KVLE(i.v()), 1.0);
    for (QX_StringSetIter i(components); i.Next();) as.Spec(55 + d, m.EFF(i.v()), 4);
    for (QX_StringSetIter i(components); i.Next();) as.Set(56 + d, m.EFF(i.v()), 1.0);
    Even(as, 57 + d, m.YIN, components);
    for (QX_StringSetIter i(components); i.Next();) as.Spec(58 + d, m.RESID(i.v()), 4);
    for (QX_StringSetIter i(components); i.Next();) as.Set(59 + d, m.RESID(i.v()), 0.0);
    as.Set(60 + d, m.KTOL, 1e-30);
    // Runs over all reactions of the chemistry and not just the local ones, in line with how Dims
    // sizes EQRESID and EXT. Elements of a reaction that is not local therefore get start values
    // too.
    for (QX_IntegerSetIter k(chem().NRXN.v()); k.Next();) as.Spec(61 + d, m.EQRESID(k.v()), 4);
    for (QX_IntegerSetIter k(chem().NRXN.v()); k.Next();) as.Set(62 + d, m.EQRESID(k.v()), 0.0);
    for (QX_IntegerSetIter k(chem().NRXN.v()); k.Next();) as.Set(63 + d, m.EXT(k.v()), 0.0);
    // The gap up to 68 leaves ordinals 64 to 67, before the offset, for this helper. T and P are
    // passed as pointers because the reference variant may lack either.
    qx::props::LimitBounds(as, m, r.T, r.P, 64 + d);
    if (r.P) as.Set(68 + d, m.PT, r.P->v());
    as.Set(69 + d, m.PT.LOWER(), (*m.P_MIN).v());
    as.Set(70 + d, m.PT.UPPER(), (*m.P_MAX).v());

    // The local reactions: those whose reactants and products are all components.
    for (QX_IntegerSetIter k(chem().NRXN.v()); k.Next();) {
        const int32_t rx = k.v();
        auto local = [&] { return AllIn(chem().REAC(rx).v(), components) && AllIn(chem().PROD(rx).v(), components); };
        // Starts from the set held now and changes a single member, so results of earlier turns
        // are kept. If {1, 2} is held and reaction 2 is not local, {1} is stored. Only numbers in
        // the chemistry's own NRXN are visited; others in the local set stay untouched.
        QX_IntSetValue all(m.NRXN.v());
        if (local()) {
            all += rx;
            as.Set(71 + d, m.NRXN, all);
        } else {
            all -= rx;
            as.Set(72 + d, m.NRXN, all);
        }
        // A salt reaction is tracked in both sets, by the same test. Its membership in NSRXN
        // decides which salt phases the sums further down include.
        if (Is(chem().RXN_TYPE(rx).v(), "Salt")) {
            QX_IntSetValue salts(m.NSRXN.v());
            if (local()) {
                salts += rx;
                as.Set(73 + d, m.NSRXN, salts);
            } else {
                salts -= rx;
                as.Set(74 + d, m.NSRXN, salts);
            }
        }
    }

    // Taken after the loop, when NSRXN has received its last change. The statements from 75 on all
    // work from this one copy.
    const QX_SetValue salts = qx::props::HeldReactions(m.NSRXN.v(), chem().NSRXN.v());
    // The product takes single-coefficient ions to the first power and double-coefficient ions to
    // the second. With fractions 0.1 and 0.2 for a 1:2 salt it is 0.1 * 0.2 * 0.2 = 0.004.
    for (QX_IntegerSetIter s(salts); s.Next();) as.Set(75 + d, m.XIONPROD(s.v()), ionProduct(s));

    // Start values by component type: no salt or dissociating species in the liquid, no vapour
    // of what does not evaporate, and each salt phase of its salt, its slack from how much of the
    // salt and of its ions the liquid holds.
    for (QX_StringSetIter i(components); i.Next();) {
        // A component unknown to the chemistry reads as "VLE", so it is neither removed from the
        // liquid nor from the vapour by the two statements below.
        const char* type = qx::props::ComponentType(chem(), i.v());
        if (Is(type, "Salt") || Is(type, "Dis")) as.Set(76 + d, m.X(i.v()), 0.0);
        if (r.Y && Is(m.VALIDPHASES.v(), "Vapor-Liquid") && !Is(type, "VLE")) as.Set(77 + d, (*r.Y)(i.v()), 0.0);
        for (QX_IntegerSetIter s(salts); s.Next();) {
            // Each salt phase consists of its own salt alone: its W is 1 for the salt whose CSALT
            // equals s and 0 for every other component.
            if (Is(type, "Salt") && qx::props::SaltReaction(chem(), i.v()) == s.v()) {
                as.Set(78 + d, m.W(s.v(), i.v()), 1.0);
                // Without a usable XS the statement is skipped and the tests below work with
                // whatever XSALT already holds.
                if (r.XS) as.Set(79 + d, m.XSALT(s.v()), (*r.XS)(i.v()).v());
                // The salt amount is tested first and settles the matter. XSALT of 0.1 gives slack
                // 0 whatever the ions are. XSALT of 1e-6 with an ion product of 1e-12 gives 1, and
                // with 1e-4 it gives 0.1.
                if (m.XSALT(s.v()).v() > 1e-5)
                    as.Set(80 + d, m.SFACTOR(s.v()), int32_t{0});
                else if (m.XIONPROD(s.v()).v() < 1e-10)
                    as.Set(81 + d, m.SFACTOR(s.v()), int32_t{1});
                else
                    as.Set(82 + d, m.SFACTOR(s.v()), 0.1);
            } else {
                as.Set(83 + d, m.W(s.v(), i.v()), 0.0);
            }
        }
    }

    // Extent start values from the generation of the components that take part in one reaction
    // only; a zero coefficient gives that component none.
    if (ext || r.GEN == nullptr || Is(m.VALIDPHASES.v(), "Vapor-Only") || !Is(m.TCRXNS.v(), "YES")) return;
    for (QX_StringSetIter i(components); i.Next();) {
        const QX_SetValue reactions = qx::props::ReactionsOf(chem(), i.v());
        // With two or more reactions the generation cannot be attributed to one of them, and with
        // none there is no extent to start.
        if (qx::ValueSetSize(reactions) != 1) continue;
        const int32_t rx = reactions.Integer(0);
        const double coefficient = qx::props::Coefficient(chem(), rx, i.v());
        if (coefficient == 0.0) continue;
        // Inverts generation = coefficient * extent: a generation of 0.4 with coefficient -2 gives
        // -0.2. When several components share this one reaction, the statement runs for each of
        // them and the component visited last is assigned last.
        as.Set(84, m.EXT(rx), (*r.GEN)(i.v()).v() / coefficient);
    }
}

// The element of a reaction-indexed array of the flash, or null where the array holds none: a
// term on a missing element adds nothing.
const QX_REALVARIABLE* At(const QX_Matrix& array, int32_t r) {
    // Looks the element up without creating it. The cast is unchecked, so pass only arrays whose
    // elements are real variables.
    return static_cast<const QX_REALVARIABLE*>(array.FindElement({zkt::Index::Int(r)}));
}

// The sums of the equations over the flash's local salt reactions: of SF alone, of SF times a
// salt-phase property, of SF over the salt phase's density, and of SF times the salt phase's
// fraction of one component.
template <class M>
double SaltSum(M& m) {
    // Runs over the local salts, while SF is sized over the chemistry's salts. A local number
    // without an element adds 0 and does not create one.
    return qx::eval::Sigma(m.NSRXN.v(), [&](QX_IntegerSetIter& s) {
        const auto* sf = At(m.SF, s.v());
        return sf ? sf->v() : 0.0;
    });
}
template <class M>
double SaltSum(M& m, const QX_Matrix& property, bool divide = false) {
    return qx::eval::Sigma(m.NSRXN.v(), [&](QX_IntegerSetIter& s) {
        const auto* sf = At(m.SF, s.v());
        const auto* p = At(property, s.v());
        if (sf == nullptr || p == nullptr) return 0.0;
        return divide ? sf->v() / p->v() : sf->v() * p->v();
    });
}
// Gives the amount of one component held in all salt phases. With the start values of W, a salt
// whose phase fraction is 0.3 gets 0.3 from its own phase and nothing from the rest.
template <class M>
double SaltPhaseSum(M& m, const char* component) {
    return qx::eval::Sigma(m.NSRXN.v(), [&](QX_IntegerSetIter& s) {
        const auto* sf = At(m.SF, s.v());
        const auto* w =
            static_cast<const QX_REALVARIABLE*>(m.W.FindElement({zkt::Index::Int(s.v()), zkt::Index::Text(component)}));
        return sf && w ? sf->v() * w->v() : 0.0;
    });
}
// The generation of component i by the chemistry's reactions of i.
template <class M>
double ExtentSum(M& m, const char* component) {
    // Matches the start value of statement 84: coefficient -2 and extent -0.2 give a generation of
    // 0.4. The reactions come from the chemistry's RXNSET without a test for being local, so the
    // extent of a reaction that is not local counts too if its element exists.
    QX_CHEMISTRY& chemistry = *m.CHEM;
    return qx::eval::Sigma(qx::props::ReactionsOf(chemistry, component), [&](QX_IntegerSetIter& r) {
        const auto* extent = At(m.EXT, r.v());
        return extent ? qx::props::Coefficient(chemistry, r.v(), component) * extent->v() : 0.0;
    });
}

// The chemistry it reads and its local reaction sets, the phase setting and the smoothing
// tolerance.
template <class M>
void RegisterChemistry(M& m) {
    qx::Register(&m, m.CHEMISTRYNAME, "CHEMISTRYNAME", nullptr);
    // The chemistry is referenced and not owned. Both Dims methods dereference CHEM to size the
    // reaction and salt arrays, so it must reach a chemistry before they run.
    qx::RegisterStructureRef(&m, m.CHEM, "CHEM", nullptr);
    qx::Register(&m, m.NRXN, "NRXN", "Set of all local reactions");
    qx::Register(&m, m.NSRXN, "NSRXN", "Set of local salt reactions");
    qx::Register(&m, m.VALIDPHASES, "VALIDPHASES", nullptr);
    qx::Register(&m, m.FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
}

// The flash options and the feed.
template <class M>
void RegisterOptions(M& m) {
    qx::Register(&m, m.FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(&m, m.METHOD, "METHOD", "Log-transformed formulation option");
    qx::Register(&m, m.T_25, "T_25", nullptr);
    qx::Register(&m, m.P_1, "P_1", nullptr);
    qx::Register(&m, m.APPROXSOLIDDEN, "APPROXSOLIDDEN", "Yes to calculate solid density at std. T & P");
    qx::Register(&m, m.ENTROPYCALCULATION, "ENTROPYCALCULATION", "Flag for perform entropy calculation");
    qx::Register(&m, m.MATERIALBALANCE, "MATERIALBALANCE", "Flag for perform material balance");
    qx::Register(&m, m.ENERGYBALANCE, "ENERGYBALANCE", "Flag for perform energy balance");
    qx::Register(&m, m.TCRXNS, "TCRXNS", "'NO' to disable electrolyte reactions");
    qx::Register(&m, m.FF, "FF", "Feed fraction");
    qx::Register(&m, m.ZF, "ZF", "Feed mole fractions");
    qx::Register(&m, m.HF, "HF", "Feed enthalpy");
}

// The liquid+salt phase from its entropy on, and the liquid phase.
template <class M>
void RegisterLiquid(M& m) {
    // LSF, XS and HLS are missing here on purpose: they are own members in one flash and
    // references in the other, so each Register method handles them itself. The same holds for the
    // vapour members and GEN.
    qx::Register(&m, m.SLS, "SLS", "Liquid+salt entropy");
    qx::Register(&m, m.RHOLS, "RHOLS", "Liquid+salt density");
    qx::Register(&m, m.RHOMLS, "RHOMLS", "Liquid+salt mass density");
    qx::Register(&m, m.MWLS, "MWLS", "Liquid+salt mole weight");
    qx::Register(&m, m.LF, "LF", "Liquid fraction");
    qx::Register(&m, m.X, "X", "Liquid mole fractions");
    qx::Register(&m, m.XT, "XT", nullptr);
    qx::Register(&m, m.XLOG, "XLOG", "Log of liquid mole fractions");
    qx::Register(&m, m.HL, "HL", "Liquid enthalpy");
    qx::Register(&m, m.SL, "SL", "Liquid entropy");
    qx::Register(&m, m.RHOL, "RHOL", "Liquid density");
    qx::Register(&m, m.RHOML, "RHOML", "Liquid mass density");
    qx::Register(&m, m.MWL, "MWL", "Liquid mole weight");
}

// The true-component mixture, the salt phases and the phase slacks.
template <class M>
void RegisterTrueAndSaltPhases(M& m) {
    qx::Register(&m, m.TF, "TF", "True fraction");
    qx::Register(&m, m.ZT, "ZT", "True mole fractions");
    qx::Register(&m, m.HT, "HT", "True enthalpy");
    qx::Register(&m, m.ST, "ST", "True entropy");
    qx::Register(&m, m.W, "W", "Salt phase compositions");
    qx::Register(&m, m.HS, "HS", "Salt phase enthalpies");
    qx::Register(&m, m.SS, "SS", "Salt phase entropies");
    qx::Register(&m, m.RHOS, "RHOS", "Salt phase densities");
    qx::Register(&m, m.RHOMS, "RHOMS", "Salt phase mass densities");
    qx::Register(&m, m.MWS, "MWS", "Salt phase mole weights");
    qx::Register(&m, m.SF, "SF", "Salt phase fractions");
    qx::Register(&m, m.SFACTOR, "SFACTOR", "Salt phase slack");
    qx::Register(&m, m.SFACTORLOG, "SFACTORLOG", "Log of salt phase slack");
    qx::Register(&m, m.VF1, "VF1", "Vapor fraction (salt free)");
    qx::Register(&m, m.LF1, "LF1", "Liquid fraction (salt free)");
    qx::Register(&m, m.VFACTOR, "VFACTOR", "Vapor phase slack");
    qx::Register(&m, m.LFACTOR, "LFACTOR", "Liquid phase slack");
    qx::Register(&m, m.ZFACTOR, "ZFACTOR", nullptr);
}

// The phase equilibrium.
template <class M>
void RegisterEquilibrium(M& m) {
    qx::Register(&m, m.KVLE, "KVLE", "Phase equilibrium K-values");
    qx::Register(&m, m.EFF, "EFF", "Component VLE efficiency");
    qx::Register(&m, m.YIN, "YIN", nullptr);
    // RESID has one element per component and belongs with KVLE and EFF, whereas EQRESID below has
    // one per reaction, although both carry the same description.
    qx::Register(&m, m.RESID, "RESID", "Phase equilibrium residuals");
    qx::Register(&m, m.KTOL, "KTOL", "Minimum value for equilibrium K value");
    qx::Register(&m, m.EQRESID, "EQRESID", "Phase equilibrium residuals");
}

}  // namespace

// ---- the flash on its own members ----

void QX_PROPS_EFLASH::Register() {
    // The shared groups are interleaved with the members that only this flash owns. Those own
    // members carry descriptions here, while the other flash registers them as references without
    // any.
    RegisterGlobals(*this);
    RegisterChemistry(*this);
    qx::Register(this, EFFTYPE, "EFFTYPE", "Efficiency type");
    RegisterOptions(*this);
    qx::Register(this, LSF, "LSF", "Liquid+salt fraction");
    qx::Register(this, XS, "XS", "Liquid+salt mole fractions");
    qx::Register(this, HLS, "HLS", "Liquid+salt enthalpy");
    RegisterLiquid(*this);
    qx::Register(this, VF, "VF", "Vapor fraction");
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, Y, "Y", "Vapor mole fractions");
    qx::Register(this, HV, "HV", "Vapor enthalpy");
    qx::Register(this, SV, "SV", "Vapor entropy");
    qx::Register(this, RHOV, "RHOV", "Vapor density");
    qx::Register(this, MWV, "MWV", "Vapor mole weight");
    RegisterTrueAndSaltPhases(*this);
    qx::Register(this, GEN, "GEN", "Component generation");
    RegisterEquilibrium(*this);
    qx::Register(this, EXT, "EXT", "Extent of reaction");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, PT, "PT", nullptr);
    qx::Register(this, XSALT, "XSALT", nullptr);
    qx::Register(this, XIONPROD, "XIONPROD", nullptr);
}

void QX_PROPS_EFLASH::Dims() {
    QX_COMPONENTLISTNAME& list = Components();
    ZF.SetDim(list);
    XS.SetDim(list);
    X.SetDim(list);
    XT.SetDim(list);
    XLOG.SetDim(list);
    Y.SetDim(list);
    ZT.SetDim(list);
    // Sized over all salts of the chemistry and not over the local NSRXN. The local set can then
    // gain or lose reactions during assignments without resizing, and the sums pick out the local
    // ones.
    W.SetDim((*CHEM).NSRXN, list);
    qx::props::SizeSaltPhases(*this, (*CHEM).NSRXN);
    // Owned by this flash, like XS and Y, so it is sized here. The reference variant leaves these
    // three to its holder.
    GEN.SetDim(list);
    KVLE.SetDim(list);
    EFF.SetDim(list);
    YIN.SetDim(list);
    RESID.SetDim(list);
    EQRESID.SetDim((*CHEM).NRXN);
    EXT.SetDim((*CHEM).NRXN);
    XSALT.SetDim((*CHEM).NSRXN);
    XIONPROD.SetDim((*CHEM).NSRXN);
}

void QX_PROPS_EFLASH::Globals(qx::Assigner& as) { FlashGlobals(as, *this); }

void QX_PROPS_EFLASH::Assignments(qx::Assigner& as) {
    // Passes false, which keeps the offset at 0 and allows the extent start values. Every pointer
    // from Shared is set for this flash, so no optional statement is skipped for lack of a member.
    FlashAssignments(as, *this, Shared(), false,
                     [this](QX_IntegerSetIter& s) { return Prod106384640(s, -1) * Prod106384120(s, -1); });
}

// The initialiser is positional and must follow the field order of EflashShared, the same order
// the other Shared method uses. Swapping two members of the same type would still compile.
EflashShared QX_PROPS_EFLASH::Shared() { return {&T, &P, &VF, &LSF, &HLS, &HV, &RHOV, &MWV, &Y, &XS, &GEN, &EFFTYPE}; }

// Multiplies the liquid fractions of the species in P1, those with coefficient 1. The second
// argument is handed on to Prod unchanged.
double QX_PROPS_EFLASH::Prod106384120(QX_IntegerSetIter& s, int32_t k) {
    return qx::eval::Prod((*CHEM).P1(s.v()).v(), k, [&](QX_StringSetIter& j) { return X(j.v()).v(); });
}

double QX_PROPS_EFLASH::Prod106384640(QX_IntegerSetIter& s, int32_t k) {
    return qx::eval::Prod((*CHEM).P2(s.v()).v(), k, [&](QX_StringSetIter& j) { return X(j.v()).v() * X(j.v()).v(); });
}

double QX_PROPS_EFLASH::Sigma115029272() { return qx::props::SumOf(GEN, Components().v()); }
// Yields the same number as Sigma115032344 and Sigma115035480. All three go through SaltSum, so a
// change there reaches each of them. The sums over HS and SS come in threes in the same way.
double QX_PROPS_EFLASH::Sigma115030328() { return SaltSum(*this); }
double QX_PROPS_EFLASH::Sigma114142320() { return SaltSum(*this, HS); }
double QX_PROPS_EFLASH::Sigma114143160() { return SaltSum(*this, SS); }
double QX_PROPS_EFLASH::Sigma115032344() { return SaltSum(*this); }
double QX_PROPS_EFLASH::Sigma114144360() { return SaltSum(*this, HS); }
double QX_PROPS_EFLASH::Sigma114145040() { return SaltSum(*this, SS); }
double QX_PROPS_EFLASH::Sigma115035480() { return SaltSum(*this); }
double QX_PROPS_EFLASH::Sigma114146080() { return SaltSum(*this, HS); }
double QX_PROPS_EFLASH::Sigma114146760() { return SaltSum(*this, SS); }
// The only sum here that divides by its property, because densities do not add by mole fraction
// while volumes do.
double QX_PROPS_EFLASH::Sigma115142808() { return SaltSum(*this, RHOS, true); }
double QX_PROPS_EFLASH::Sigma115144008(QX_StringSetIter& i) { return SaltPhaseSum(*this, i.v()); }
double QX_PROPS_EFLASH::Sigma115046552() { return qx::props::SumOf(Y, Components().v()); }
double QX_PROPS_EFLASH::Sigma115046776() { return qx::props::SumOf(X, Components().v()); }
// Reads the current EXT values, so it gives the generation implied by the extents, whereas
// Sigma115029272 adds up the GEN elements themselves.
double QX_PROPS_EFLASH::Sigma115146208(QX_StringSetIter& i) { return ExtentSum(*this, i.v()); }

// ---- the flash on its holder's members ----

void QX_PROPS_EFLASH_EXT::Register() {
    RegisterGlobals(*this);
    // These twelve are references to members of the holder, the same twelve that Shared hands on.
    // Each may be unbound, so code must go through Shared or a bound check before using one.
    qx::Register(this, EFFTYPE, "EFFTYPE", nullptr);
    qx::Register(this, GEN, "GEN", nullptr);
    qx::Register(this, HLS, "HLS", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, LSF, "LSF", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, XS, "XS", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    RegisterChemistry(*this);
    RegisterOptions(*this);
    RegisterLiquid(*this);
    // Exists in this flash only, and its presence switches on statements 29 and 30 in
    // FlashAssignments through the requires test. Renaming or removing it would silently drop
    // them.
    qx::Register(this, ACTC, "ACTC", "Activity coeficients");
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, SV, "SV", "Vapor entropy");
    RegisterTrueAndSaltPhases(*this);
    RegisterEquilibrium(*this);
    qx::Register(this, TERMP, "TERMP", "Equilibrium product terms");
    qx::Register(this, TERMR, "TERMR", "Equilibrium reaction terms");
    qx::Register(this, KCHELOG, "KCHELOG", "Log of the equlibrium constants");
    qx::Register(this, EXT, "EXT", "Extent of reaction");
    qx::Register(this, PT, "PT", nullptr);
    qx::Register(this, XSALT, "XSALT", nullptr);
    qx::Register(this, XIONPROD, "XIONPROD", nullptr);
}

// The holder sizes the referenced arrays (XS, Y, GEN).
void QX_PROPS_EFLASH_EXT::Dims() {
    QX_COMPONENTLISTNAME& list = Components();
    ZF.SetDim(list);
    X.SetDim(list);
    XT.SetDim(list);
    XLOG.SetDim(list);
    ACTC.SetDim(list);
    ZT.SetDim(list);
    // Follows the chemistry's full salt set, as in the other flash, because the shared sums look
    // up W and SF by the same reaction numbers.
    W.SetDim((*CHEM).NSRXN, list);
    qx::props::SizeSaltPhases(*this, (*CHEM).NSRXN);
    KVLE.SetDim(list);
    EFF.SetDim(list);
    YIN.SetDim(list);
    RESID.SetDim(list);
    EQRESID.SetDim((*CHEM).NRXN);
    // Indexed by reaction and component, as each reaction's equilibrium has a separate term for
    // every species. KCHELOG needs just one element per reaction.
    TERMP.SetDim((*CHEM).NRXN, list);
    TERMR.SetDim((*CHEM).NRXN, list);
    KCHELOG.SetDim((*CHEM).NRXN);
    EXT.SetDim((*CHEM).NRXN);
    XSALT.SetDim((*CHEM).NSRXN);
    XIONPROD.SetDim((*CHEM).NSRXN);
}

void QX_PROPS_EFLASH_EXT::Globals(qx::Assigner& as) { FlashGlobals(as, *this); }

void QX_PROPS_EFLASH_EXT::Assignments(qx::Assigner& as) {
    // Passing true shifts the ordinals after 28 by 2, in step with the ACTC statements, and makes
    // the assignments return before the extent start values.
    FlashAssignments(as, *this, Shared(), true,
                     [this](QX_IntegerSetIter& s) { return Prod105995648(s, -1) * Prod105995128(s, -1); });
}

// Through the references the host has bound; an array of the holder must have an element for
// every component.
EflashShared QX_PROPS_EFLASH_EXT::Shared() {
    const SUValue& components = Components().v();
    // Gives the address of the holder's member, or null when nothing is linked. The struct is
    // rebuilt on each call, so a link made or dropped between calls is noticed.
    auto bound = [](auto& reference) { return qx::Linked(reference) ? &*reference : nullptr; };
    // An array lacking even one component counts as absent. If Y has elements for three of four
    // components, the pointer is null and the zeroing of Y at statement 77 (79 with the offset) is
    // skipped for all four.
    auto covering = [&](auto& reference) {
        return qx::Linked(reference) && qx::props::Covers(*reference, components) ? &*reference : nullptr;
    };
    return {bound(T),    bound(P),   bound(VF),   bound(LSF),   bound(HLS),    bound(HV),
            bound(RHOV), bound(MWV), covering(Y), covering(XS), covering(GEN), bound(EFFTYPE)};
}

// Same product as in the other flash, on this flash's own X. X is never a reference, so no bound
// check is needed.
double QX_PROPS_EFLASH_EXT::Prod105995128(QX_IntegerSetIter& s, int32_t k) {
    return qx::eval::Prod((*CHEM).P1(s.v()).v(), k, [&](QX_StringSetIter& j) { return X(j.v()).v(); });
}

double QX_PROPS_EFLASH_EXT::Prod105995648(QX_IntegerSetIter& s, int32_t k) {
    return qx::eval::Prod((*CHEM).P2(s.v()).v(), k, [&](QX_StringSetIter& j) { return X(j.v()).v() * X(j.v()).v(); });
}

// GEN belongs to the holder, so the sum goes through Bound instead of using the array directly.
// Sigma114834400 treats Y the same way, while X is an own member and is passed as it is.
double QX_PROPS_EFLASH_EXT::Sigma114817536() { return qx::props::SumOf(qx::props::Bound(GEN), Components().v()); }
double QX_PROPS_EFLASH_EXT::Sigma114818592() { return SaltSum(*this); }
double QX_PROPS_EFLASH_EXT::Sigma114130240() { return SaltSum(*this, HS); }
double QX_PROPS_EFLASH_EXT::Sigma114131080() { return SaltSum(*this, SS); }
double QX_PROPS_EFLASH_EXT::Sigma114820608() { return SaltSum(*this); }
double QX_PROPS_EFLASH_EXT::Sigma114132280() { return SaltSum(*this, HS); }
double QX_PROPS_EFLASH_EXT::Sigma114132960() { return SaltSum(*this, SS); }
double QX_PROPS_EFLASH_EXT::Sigma114823328() { return SaltSum(*this); }
double QX_PROPS_EFLASH_EXT::Sigma114134000() { return SaltSum(*this, HS); }
double QX_PROPS_EFLASH_EXT::Sigma114134680() { return SaltSum(*this, SS); }
// Adds SF / RHOS over the local salts. A salt phase with no density element contributes 0 instead
// of stopping the sum.
double QX_PROPS_EFLASH_EXT::Sigma114135360() { return SaltSum(*this, RHOS, true); }
double QX_PROPS_EFLASH_EXT::Sigma114136560(QX_StringSetIter& i) { return SaltPhaseSum(*this, i.v()); }
double QX_PROPS_EFLASH_EXT::Sigma114834400() { return qx::props::SumOf(qx::props::Bound(Y), Components().v()); }
double QX_PROPS_EFLASH_EXT::Sigma114834624() { return qx::props::SumOf(X, Components().v()); }
double QX_PROPS_EFLASH_EXT::Sigma114138760(QX_StringSetIter& i) { return ExtentSum(*this, i.v()); }
