// Registrations, assignments and equations of the vapour, two-liquid and polymer flash sub-model.
#include "properties/flash4/flash4.h"

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "procedures/classes.h"

using qx::R;
using qx::V;

using qx::props::Bound;
using qx::props::EachElement;
using qx::props::KeySet;
using qx::props::SumOf;

namespace {

using Fractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// Whether every named element exists: a statement that would address a missing element of an
// array (a holder's array over other names, or a name outside the component list) is not sent.
template <class... Arrays>
bool Has(const char* name, Arrays*... arrays) {
    // The null test comes before the lookup, so an unbound array gives false instead of being
    // dereferenced. The fold stops at the first array that fails.
    return ((arrays != nullptr && qx::props::Existing(*arrays, name) != nullptr) && ...);
}

// Whether every array is there and has an element for each name of the set.
template <class... Arrays>
bool CoverAll(const SUValue& set, Arrays*... arrays) {
    // Callers wrap the sub-model's own members as &*K1 to fit this pointer pack. For those the
    // null test is a formality and the coverage test decides.
    return ((arrays != nullptr && qx::props::Covers(*arrays, set)) && ...);
}

// Whether every scalar reference is bound.
template <class... Scalars>
bool All(Scalars*... scalars) {
    // Meant for pointers already obtained through Bound. It tests the binding alone and says
    // nothing about the value of the scalar.
    return ((scalars != nullptr) && ...);
}

}  // namespace

// References that the host may leave unbound, such as T or Y, are registered with the same call as
// the sub-model's own variables. Registration therefore does not show which members need a Bound
// test before use; Equations does.
void QX_PROPS_FLASH4::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALLLSTABILITYCHECK);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    QX_REGISTER_GLOBAL(GLOBALPROPMODE);
    QX_REGISTER_GLOBAL(MONSET);
    QX_REGISTER_GLOBAL(P_MAX);
    QX_REGISTER_GLOBAL(P_MIN);
    QX_REGISTER_GLOBAL(T_MAX);
    QX_REGISTER_GLOBAL(T_MIN);
    qx::Register(this, CHI, "CHI", nullptr);
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    qx::Register(this, HLP, "HLP", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, KP2, "KP2", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, LFP, "LFP", nullptr);
    qx::Register(this, MWC, "MWC", nullptr);
    qx::Register(this, MWL1, "MWL1", nullptr);
    qx::Register(this, MWL2, "MWL2", nullptr);
    qx::Register(this, MWP, "MWP", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, PARTITION, "PARTITION", nullptr);
    qx::Register(this, PHIP, "PHIP", nullptr);
    qx::Register(this, PSAT, "PSAT", nullptr);
    qx::Register(this, RHOL1, "RHOL1", nullptr);
    qx::Register(this, RHOL2, "RHOL2", nullptr);
    qx::Register(this, RHOLP, "RHOLP", nullptr);
    qx::Register(this, RHOML1, "RHOML1", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, TAU_KPY, "TAU_KPY", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    qx::Register(this, XMA, "XMA", nullptr);
    qx::Register(this, XMM, "XMM", nullptr);
    qx::Register(this, XMP, "XMP", nullptr);
    qx::Register(this, XP, "XP", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, POLYNRTL, "POLYNRTL", nullptr);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, RIGOR, "RIGOR", nullptr);
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, LLSTABILITYCHECK, "LLSTABILITYCHECK", "Check for liquid-liquid stability");
    qx::Register(this, KEYCOMPS, "KEYCOMPS", "Key components");
    qx::Register(this, QX_KEYCOMPSA_SET1, "QX_KEYCOMPSA_SET1", nullptr);
    qx::Register(this, KEYCOMPSA, "KEYCOMPSA", nullptr);
    qx::Register(this, LIQIDMETHOD, "LIQIDMETHOD", "Liquid phase identification method");
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, EFF1, "EFF1", "Liquid 1 component efficiency");
    qx::Register(this, EFF2, "EFF2", "Liquid 2 component efficiency");
    qx::Register(this, YIN, "YIN", nullptr);
    qx::Register(this, RESID, "RESID", nullptr);
    qx::Register(this, POLYMER, "POLYMER", nullptr);
    qx::Register(this, K1, "K1", nullptr);
    qx::Register(this, K2, "K2", nullptr);
    qx::Register(this, KPC, "KPC", nullptr);
    qx::Register(this, RHOML2, "RHOML2", nullptr);
    qx::Register(this, LOCK1, "LOCK1", nullptr);
    qx::Register(this, LOCK2, "LOCK2", nullptr);
    qx::Register(this, VFACTOR, "VFACTOR", nullptr);
    qx::Register(this, L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(this, L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(this, PFACTOR, "PFACTOR", nullptr);
    qx::Register(this, ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, TMOMC, "TMOMC", nullptr);
}

// The key-component texts over their index set, the per-component arrays over the component list;
// the holder sizes the referenced arrays.
void QX_PROPS_FLASH4::Dims() {
    (*KEYCOMPSA).SetDim(*QX_KEYCOMPSA_SET1);
    // X1, X2, Y and XP are not sized here, so their elements may differ from this component list.
    // That is why Equations tests coverage before it indexes them.
    QX_STRINGSET& components = *Components();
    (*Z).SetDim(components);
    (*EFF1).SetDim(components);
    (*EFF2).SetDim(components);
    (*YIN).SetDim(components);
    (*RESID).SetDim(components);
    (*K1).SetDim(components);
    (*K2).SetDim(components);
    (*KPC).SetDim(components);
}

// The flowsheet's flash, stability, damping and property settings, the polymer-solution set and
// the limits, in the order of the members.
void QX_PROPS_FLASH4::Globals(qx::Assigner& as) {
    // The statement numbers form one running count through Globals (1 to 10), IndexSets (11) and
    // Assignments (12 to 38). An inserted statement shifts all the numbers after it.
    QX_ASSIGN_GLOBAL(as, 1, GLOBALFLASHBASIS);
    QX_ASSIGN_GLOBAL(as, 2, GLOBALFLASHSMOOTHTOL);
    QX_ASSIGN_GLOBAL(as, 3, GLOBALLLSTABILITYCHECK);
    QX_ASSIGN_GLOBAL(as, 4, GLOBALPROPDAMPING);
    QX_ASSIGN_GLOBAL(as, 5, GLOBALPROPMODE);
    QX_ASSIGN_GLOBAL(as, 6, MONSET);
    QX_ASSIGN_GLOBAL(as, 7, P_MAX);
    QX_ASSIGN_GLOBAL(as, 8, P_MIN);
    QX_ASSIGN_GLOBAL(as, 9, T_MAX);
    QX_ASSIGN_GLOBAL(as, 10, T_MIN);
}

// The key-component texts are indexed by "0" and the key components.
void QX_PROPS_FLASH4::IndexSets(qx::Assigner& as) { as.IndexSet(11, *this, *QX_KEYCOMPSA_SET1, KeySet(*KEYCOMPS)); }

// The options follow the flowsheet's settings, T and P its limits (when bound); no key components;
// the efficiencies fixed at 1 and the relation residuals at 0; the polymer components and the
// segments from the component list's options; the K-value bounds widened; no third moment.
void QX_PROPS_FLASH4::Assignments(qx::Assigner& as) {
    // The text is the name of a component list. Equations passes this member, in place of the
    // sub-model's own list, to the polymer enthalpy call in group 25.
    as.Set(12, *POLYNRTL, "Polymer");
    // Reads the global that Globals assigned as statement 5, so the globals have to be assigned
    // before the options that copy them.
    as.Set(13, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(14, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(15, *RIGOR, "FULL");
    as.Set(16, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(17, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    as.Set(18, *LLSTABILITYCHECK, (*GLOBALLLSTABILITYCHECK).v());
    as.Set(19, *KEYCOMPS, QX_SetValue(SU_SET));
    {
        // The set is read back from KEYCOMPS after statement 19. Each key's text is its own name,
        // so a key "A" would give KEYCOMPSA("A") the value "A"; with an empty set the loop assigns
        // nothing. The extra "0" element of the index set gets no text here.
        const QX_SetValue keys((*KEYCOMPS).v());
        QX_StringSetIter s(keys);
        while (s.Next())
            if (qx::props::Existing(*KEYCOMPSA, s.v()) != nullptr) as.Set(20, (*KEYCOMPSA)(s.v()), s.v());
    }
    // Takes the statement numbers 21 to 24, for the lower and upper limits of T and P, so the next
    // statement is 25. T and P go in as Bound pointers because the host may not have bound them.
    qx::props::LimitBounds(as, *this, Bound(T), Bound(P), 21);
    as.Set(25, (*VFR).LOWER(), int32_t{-1});
    as.Set(26, (*VFR).UPPER(), int32_t{1001});
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    // Each of these three calls takes two statement numbers, one for fixing the elements and one
    // for their value. That is why the count steps 27, 29, 31 and then 33.
    qx::props::FixedElements(as, 27, *EFF1, components, 1.0);
    qx::props::FixedElements(as, 29, *EFF2, components, 1.0);
    qx::props::FixedElements(as, 31, *RESID, components, 0.0);
    // Equations splits the component list with this set: polymers get zero-fraction statements,
    // the other components get the vapour-liquid relations. The set has to be assigned before the
    // equations are walked.
    as.Set(33, *POLYMER, QX_SetValue((*list.OPTIONS())("POLYMER").v()));
    // The bounds are set in two full passes over the components, all lower bounds as statement 34
    // and then all upper bounds as 35, so that each number stands for one kind of assignment.
    EachElement(*KPC, components, [&](QX_K_VALUE& k) { as.Set(34, k.LOWER(), int32_t{0}); });
    EachElement(*KPC, components, [&](QX_K_VALUE& k) { as.Set(35, k.UPPER(), 1e300); });
    as.Set(36, *SEGMENTS, QX_SetValue((*list.OPTIONS())("SEGMENTS").v()));
    // No statement in Equations refers to TMOMC, so its value comes from here and not from
    // solving.
    as.Set(37, *TMOMC, int32_t{0});
    as.Spec(38, *TMOMC, 4);
}

// Statement k of the list goes to the group G+k. A statement that needs a reference the host has
// not bound, or an array element that does not exist, is not sent; both passes decide alike.
template <class Pass>
void QX_PROPS_FLASH4::Equations(Pass& eq) {
    // This body runs once per pass type. Whether a statement is sent depends on bindings, existing
    // elements and option values, never on the pass. Keep it so: a test that differed between
    // passes would make the emitted equations disagree with the structure.
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    const QX_SetValue polymer((*POLYMER).v());
    const QX_SetValue segments((*SEGMENTS).v());

    // A null pointer below means that the host has not bound the reference, and each use must be
    // guarded. Members that are dereferenced directly, such as VFACTOR, K1, RHOML2, MWV and DSID,
    // belong to the sub-model and are not tested.
    QX_TEMPERATURE* t = Bound(T);
    QX_PRESSURE* p = Bound(P);
    QX_VAPFRACTION* vf = Bound(VF);
    QX_LIQFRACTION* lf1 = Bound(LF1);
    QX_LIQFRACTION* lf2 = Bound(LF2);
    QX_ENTH_MOL_LIQ* hl1 = Bound(HL1);
    QX_ENTH_MOL_LIQ* hl2 = Bound(HL2);
    QX_ENTH_MOL_LIQ* hlp = Bound(HLP);
    QX_ENTH_MOL_VAP* hv = Bound(HV);
    QX_DENS_MASS_LIQ* rhoml1 = Bound(RHOML1);
    QX_DENS_MOL_LIQ* rhol1 = Bound(RHOL1);
    QX_DENS_MOL_LIQ* rhol2 = Bound(RHOL2);
    QX_DENS_MOL_VAP* rhov = Bound(RHOV);
    QX_MOLWEIGHT* mwl1 = Bound(MWL1);
    QX_MOLWEIGHT* mwl2 = Bound(MWL2);
    QX_MOLWEIGHT* mwp = Bound(MWP);
    QX_FRACTION* phip = Bound(PHIP);
    QX_ZMOM_MASS* zmomc = Bound(ZMOMC);
    QX_SMOM_MASS* smomc = Bound(SMOMC);
    Fractions* y = Bound(Y);
    Fractions* x1 = Bound(X1);
    Fractions* x2 = Bound(X2);
    Fractions* xp = Bound(XP);
    auto* kp2 = Bound(KP2);
    auto* psat = Bound(PSAT);
    auto* chi = Bound(CHI);
    auto* sflowc = Bound(SFLOWC);

    auto array = [](auto& w, auto& a, const SUValue& set) { qx::props::ArrayArgument(w, a, set); };
    // The terms of the sums over the component list; they live while the statements are walked.
    auto yItem = [&](QX_StringSetIter& i) { return V((*y)(i.v())); };
    // The item lambdas dereference their array and index it without a test. Each sum is therefore
    // built only after CoverAll has accepted the same array over the component list.
    auto x1Item = [&](QX_StringSetIter& i) { return V((*x1)(i.v())); };
    auto x2Item = [&](QX_StringSetIter& i) { return V((*x2)(i.v())); };
    auto xpItem = [&](QX_StringSetIter& i) { return V((*xp)(i.v())); };

    // The phase fractions and the phase-split conditions of the vapour and the two liquids.
    if (All(vf, lf1, lf2)) eq.Equation(1, "Phase_fractions", R(1.0), V(*vf) + V(*lf1) + V(*lf2));
    // A phase factor takes up the gap when the fractions of a phase do not sum to one. With
    // VFACTOR 0, vapour fractions summing to 1 and L1FACTOR 0.1, the liquid 1 fractions sum to
    // 0.9.
    if (CoverAll(components, y, x1))
        eq.Equation(2, "Equilibrium3", V(*VFACTOR) + qx::Sum(components, yItem),
                    V(*L1FACTOR) + qx::Sum(components, x1Item));
    // Shares its vapour side with group 2, so when both are sent the two liquids are also tied to
    // each other: L1FACTOR plus the sum of X1 equals L2FACTOR plus the sum of X2.
    if (CoverAll(components, y, x2))
        eq.Equation(3, "Equilibrium4", V(*VFACTOR) + qx::Sum(components, yItem),
                    V(*L2FACTOR) + qx::Sum(components, x2Item));
    // Relates one phase fraction to its factor, with ZFACTOR as the common third argument. If the
    // fraction is unbound the call is left out, but its group number stays reserved and the later
    // groups do not move.
    auto phaseFactor = [&](int32_t k, int32_t callId, const char* name, QX_VarParam* fraction, QX_VarParam& factor) {
        if (fraction == nullptr) return;
        qx::Call<QXProc_PPHASEFAC>(eq, k, callId, name, 0, [&](auto& w) {
            w.Argument(*fraction);
            w.Argument(factor);
            w.Argument(*ZFACTOR);
        });
    };
    phaseFactor(4, 114615136, "Equilibrium5", lf1, *L1FACTOR);
    phaseFactor(5, 114615264, "Equilibrium6", lf2, *L2FACTOR);
    phaseFactor(6, 114615392, "Equilibrium7", vf, *VFACTOR);
    // ZFACTOR is held at 1 by an equation and not by an assignment, so it counts as an unknown
    // with its own statement. The three calls above all refer to it.
    eq.Equation(7, "Equilibrium8", V(*ZFACTOR), R(1.0));

    // One parameter call fits the local models of the vapour and both liquids; damping is off
    // only for "Off" in any case.
    const QX_StrSetValue keys = KeySet(*KEYCOMPS);
    // One missing reference drops the whole parameter call, since its argument list is positional
    // and has no place for a gap. The property calls in groups 13 to 24 have their own, narrower
    // conditions, so they can be sent even when this one is not.
    if (All(t, p, lf1, lf2, hl1, hl2, hv, rhoml1, rhol1, rhol2, rhov, mwl1, mwl2) &&
        CoverAll(components, x1, x2, y, &*K1, &*K2) && CoverAll(keys, &*KEYCOMPSA)) {
        // CompareCI gives 0 for equal texts, so "Off" or "OFF" yields false, and every other text,
        // including an unknown one, yields true.
        const bool damping = SUValue::CompareCI("Off", (*PROPDAMPING).fv()) != 0;
        // The damping setting picks the call identifier here and also the 1 or 0 passed as an
        // argument further down. Both come from the same flag and must stay in step; group and
        // label are the same either way.
        qx::Call<QXProc_PFLASH3KC_PAR>(eq, 8, damping ? 114615776 : 114615648, "Loc_flash3_par", 1, list, [&](auto& w) {
            w.Argument(*t);
            w.Argument(*p);
            array(w, *x1, components);
            array(w, *x2, components);
            array(w, *y, components);
            w.Argument(*lf1);
            w.Argument(*lf2);
            array(w, *K1, components);
            array(w, *K2, components);
            w.Argument(*hl1);
            w.Argument(*hl2);
            w.Argument(*hv);
            w.Argument(*rhoml1);
            w.Argument(*RHOML2);
            w.Argument(*rhol1);
            w.Argument(*rhol2);
            w.Argument(*rhov);
            w.Argument(*mwl1);
            w.Argument(*mwl2);
            w.Argument(*MWV);
            w.Argument(int32_t{damping ? 1 : 0});
            w.Argument(*LIQIDMETHOD);
            array(w, *KEYCOMPSA, keys);
            w.Argument(*DSID);
            w.Argument(*LOCK1);
            w.Argument(*LOCK2);
        });
    }

    // The local vapour-liquid relation of each liquid for every component that is no polymer.
    {
        // With components A, B and P and the polymer set holding P, the loop visits A and B. P is
        // left to the zero-fraction statements in groups 10 to 12.
        QX_StrSetValue solvents(components);
        solvents -= polymer;
        QX_StringSetIter i(solvents);
        while (i.Next()) {
            const char* c = i.v();
            // A missing temperature, pressure, vapour fraction or residual skips the component for
            // both liquids. The test inside the lambda skips just the liquid whose fraction or
            // efficiency is missing.
            if (!All(t, p) || !Has(c, y, &*RESID)) continue;
            auto relation = [&](Fractions* x, QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>& eff, QX_NOTYPE& lock,
                                int32_t liquid, int32_t callId, const char* name) {
                if (!Has(c, x, &eff)) return;
                qx::Call<QXProc_PYKXL>(eq, 9, callId, name, 0, list, [&](auto& w) {
                    w.Argument((*y)(c));
                    w.Argument((*x)(c));
                    w.Argument(eff(c));
                    w.Argument(lock);
                    w.Argument(*t);
                    w.Argument(*p);
                    // Passes the iterator itself, which tells the procedure which component of the
                    // list this scalar relation belongs to.
                    w.Argument(i);
                    w.Argument(*DSID);
                    w.Argument(liquid);
                    // Both liquids' relations for a component share this one residual, which
                    // Assignments fixes at 0. Giving it another value would shift the relations of
                    // both liquids.
                    w.Argument((*RESID)(c));
                });
            };
            relation(x1, *EFF1, *LOCK1, 1, 114615904, "Loc_Equilibrium1a");
            relation(x2, *EFF2, *LOCK2, 2, 114616032, "Loc_Equilibrium2a");
        }
    }

    // No polymer in the vapour or either liquid.
    auto polymerZero = [&](int32_t k, const char* name, Fractions* x) {
        // The statement is the bare fraction under a unary plus, with no right-hand side, so the
        // fraction itself is what has to vanish. Polymer names that the array has no element for
        // are passed over.
        QX_StringSetIter i(polymer);
        while (i.Next())
            if (Has(i.v(), x)) eq.Tree(k, name, qx::Op(EOP_UPLUS, V((*x)(i.v()))));
    };
    polymerZero(10, "QX_Eqn12", y);
    polymerZero(11, "QX_Eqn13", x1);
    polymerZero(12, "QX_Eqn14", x2);

    // The local properties of the vapour and both liquids.
    const bool tp = All(t, p);
    // The composition is an argument here, so the vapour array must cover the component list. The
    // vapour density call below takes no composition, and its condition leaves the array out.
    if (tp && hv && CoverAll(components, y))
        qx::Call<QXProc_PENTH_MOL_VAPL>(eq, 13, 114616352, "Loc_enth_mol_vap", 0, [&](auto& w) {
            w.Argument(*t);
            w.Argument(*p);
            array(w, *y, components);
            w.Argument(*DSID);
            w.Argument(*hv);
        });
    if (tp && rhov)
        qx::Call<QXProc_PDENS_MOL_VAPL>(eq, 14, 114616480, "Loc_dens_mol_vap", 0, [&](auto& w) {
            w.Argument(*t);
            w.Argument(*p);
            w.Argument(*DSID);
            w.Argument(*rhov);
        });
    // Sends up to three statements to the groups k, k+1 and k+2: enthalpy, mass density and molar
    // weight. The identifiers and labels must be listed in that order. Each statement has its own
    // condition, so an unbound enthalpy does not hold back the density.
    auto liquid = [&](int32_t k, int32_t liquidNumber, Fractions* x, QX_ENTH_MOL_LIQ* h, QX_DENS_MASS_LIQ* rhom,
                      QX_MOLWEIGHT* mw, const int32_t(&ids)[3], const char* const(&names)[3]) {
        if (t && h && CoverAll(components, x))
            qx::Call<QXProc_PENTH_MOL_LIQL>(eq, k, ids[0], names[0], 0, [&](auto& w) {
                w.Argument(*t);
                array(w, *x, components);
                w.Argument(*DSID);
                w.Argument(liquidNumber);
                w.Argument(*h);
            });
        if (t && rhom)
            qx::Call<QXProc_PDENS_MASS_LIQL>(eq, k + 1, ids[1], names[1], 0, [&](auto& w) {
                w.Argument(*t);
                w.Argument(*DSID);
                w.Argument(liquidNumber);
                w.Argument(*rhom);
            });
        // Unlike the two calls above, this one takes neither a temperature nor a liquid number;
        // the composition passed in is what tells the liquids apart.
        if (mw && CoverAll(components, x))
            qx::Call<QXProc_PMOLWEIGHTL>(eq, k + 2, ids[2], names[2], 0, [&](auto& w) {
                array(w, *x, components);
                w.Argument(*DSID);
                w.Argument(*mw);
            });
    };
    liquid(15, 1, x1, hl1, rhoml1, mwl1, {114616608, 114616736, 114616864},
           {"Loc_enth_mol_liq1", "Loc_dens_mass_liq1", "Loc_MW_liq1"});
    // RHOML2 is the sub-model's own variable, so its pointer is never null, unlike rhoml1. The
    // equation after this turns it into a molar density: 800 with a molar weight of 40 gives 20,
    // and the factor 0.05 brings both sides to 1.
    liquid(18, 2, x2, hl2, &*RHOML2, mwl2, {114616992, 114617120, 114617248},
           {"Loc_enth_mol_liq2", "Loc_dens_mass_liq2", "Loc_MW_liq2"});
    // Liquid 2's molar density from its mass density and molar weight, both sides scaled.
    if (All(mwl2, rhol2)) eq.Equation(21, "Loc_mole_dens_liq2", (0.05 * V(*RHOML2)) / V(*mwl2), 0.05 * V(*rhol2));
    if (CoverAll(components, y))
        qx::Call<QXProc_PMOLWEIGHTL>(eq, 22, 114617440, "Loc_MW_vap", 0, [&](auto& w) {
            array(w, *y, components);
            w.Argument(*DSID);
            w.Argument(*MWV);
        });
    // K1 and K2 are results here and are also passed to the parameter call in group 8, so the fit
    // and the K-values are solved together. The composition is not an argument of this call.
    auto kValues = [&](int32_t k, int32_t liquidNumber, QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>& kv, int32_t callId,
                       const char* name) {
        if (!tp || !CoverAll(components, &kv)) return;
        qx::Call<QXProc_PKVALUESL>(eq, k, callId, name, 0, [&](auto& w) {
            w.Argument(*t);
            w.Argument(*p);
            w.Argument(*DSID);
            w.Argument(liquidNumber);
            array(w, kv, components);
        });
    };
    kValues(23, 1, *K1, 114617568, "Loc_kvalues1");
    kValues(24, 2, *K2, 114617696, "Loc_kvalues2");

    // The polymer phase: its enthalpy over the component list that POLYNRTL names, its molar
    // weight, its closure, and the relations of its composition.
    if (tp && All(hlp, zmomc, smomc) && CoverAll(components, xp) && CoverAll(segments, sflowc))
        qx::Call<QXProc_PENTH_MOL_LIQP>(eq, 25, 114617824, "hlp_pr", 0, *POLYNRTL, [&](auto& w) {
            // The arrays still run over this sub-model's own components and segments, although the
            // call names the list in POLYNRTL. Both sides therefore have to agree on the names and
            // their order.
            w.Argument(*t);
            w.Argument(*p);
            array(w, *xp, components);
            w.Argument(*zmomc);
            array(w, *sflowc, segments);
            w.Argument(*smomc);
            w.Argument(*hlp);
        });
    // The molar weight uses the sub-model's own component list, unlike the polymer enthalpy before
    // it. Its result enters the partition relation in group 28.
    if (mwp && CoverAll(components, xp))
        qx::Call<QXProc_PMOLWEIGHT>(eq, 26, 114617952, "Mwp_pr", 0, list, [&](auto& w) {
            array(w, *xp, components);
            w.Argument(*mwp);
        });
    // The polymer phase closes directly to 1, without a phase factor like those of the vapour and
    // the two liquids.
    if (CoverAll(components, xp)) eq.Equation(27, "QX_Eqn29", qx::Sum(components, xpItem), R(1.0));
    {
        const QX_SetValue monset((*MONSET).v());
        // Leaves the components that are neither polymers nor in MONSET. With components A, M and
        // P, polymer P and MONSET holding M, the loop visits A alone; M gets the activity relation
        // in group 29 instead.
        QX_StrSetValue partitioned(components);
        partitioned -= polymer;
        partitioned -= monset;
        QX_StrSetValue solvents(components);
        solvents -= polymer;
        partitioned *= solvents;
        partitioned *= components;
        QX_StringSetIter i(partitioned);
        while (i.Next()) {
            const char* c = i.v();
            if (!All(mwp, mwl2) || !Has(c, xp, kp2, x2)) continue;
            // The ratio of molar weights turns a partition coefficient between mass fractions into
            // one between mole fractions; the component's own weight cancels. With KP2 0.5, MWP
            // 1000, MWL2 50, X2 0.01 and LOCK2 0, XP is 0.5 * 20 * 0.01 = 0.1. MWL2 must not be
            // zero.
            eq.Equation(28, "QX_Eqn30", V((*xp)(c)), (1 + V(*LOCK2)) * V((*kp2)(c)) * V(*mwp) / V(*mwl2) * V((*x2)(c)));
        }
        // Flory-Huggins activity of a solvent in a polymer of unbounded chain length.
        QX_StringSetIter m(monset);
        // MONSET is a flowsheet-wide set, so it may hold names outside this component list; the
        // element test below skips them.
        while (m.Next()) {
            const char* c = m.v();
            if (!All(p, phip) || !Has(c, y, psat, chi)) continue;
            // The solvent's volume fraction, 1 - PHIP, is divided out inside the logarithm, which
            // leaves the polymer terms on the right. With PHIP 0.5 and CHI 0.4 the right side is
            // 0.5 + 0.1 = 0.6, so Y * P / PSAT is 0.5 * exp(0.6), about 0.91. PHIP must stay below
            // 1, and the fraction and pressures above 0, for the logarithm to exist.
            eq.Equation(29, "QX_Eqn31", qx::Ln(V((*y)(c)) * V(*p) / V((*psat)(c)) / (1 - V(*phip))),
                        V(*phip) + V((*chi)(c)) * qx::Sqr(V(*phip)));
        }
    }
}

// The template body lives in this source file, so other source files can link to just the pass
// types instantiated here. A new pass type needs its own line.
template void QX_PROPS_FLASH4::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH4::Equations(qx::EmitPass&);

// These five functions give as numbers the sums that groups 2, 3 and 27 build as expressions, in
// the same order: Y and X1, Y and X2, then XP. The vapour sum occurs twice because both
// equilibrium equations contain it.
double QX_PROPS_FLASH4::Sigma114800640() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH4::Sigma114800864() { return SumOf(Bound(X1), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH4::Sigma114801088() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH4::Sigma114801312() { return SumOf(Bound(X2), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH4::Sigma114812864() { return SumOf(Bound(XP), QX_SetValue((*Components()).v())); }
