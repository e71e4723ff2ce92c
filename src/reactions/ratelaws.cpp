// Registrations, assignments and equations of the concentration conversion and the power-law rate
// law.
#include "reactions/ratelaws.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "procedures/classes.h"
#include "reactions/laws.h"
#include "reactions/shared.h"

using qx::I;
using qx::R;
using qx::V;
using qx::rxn::Find;
using qx::rxn::Is;

using qx::rxn::AutomaticReverse;
using qx::rxn::Bound;
using qx::rxn::ConfigurationModel;
using qx::rxn::Current;
using qx::rxn::PassConfiguration;
using qx::rxn::ReactionParameters;
using qx::rxn::ReactionProduct;

// ---- mole fractions to concentrations ----

void QX_MF2CONC::Register() {
    QX_REGISTER_GLOBAL(BAR_TO_N_M2);
    QX_REGISTER_GLOBAL(KMOLE_TO_MOLE);
    QX_REGISTER_GLOBAL(WATERID);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P_REF, "P_REF", nullptr);
    qx::Register(this, PHASE, "PHASE", "Phase of Conc");
    qx::Register(this, CBASIS, "CBASIS", "Concentration basis used in Conc");
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, CONC, "CONC", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, FUGA_COEFF_VAP, "FUGA_COEFF_VAP", nullptr);
    qx::Register(this, FUGA_COEFF_LIQ, "FUGA_COEFF_LIQ", nullptr);
    qx::Register(this, GAMMA, "GAMMA", nullptr);
}

void QX_MF2CONC::Dims() {
    // All five arrays are sized over the same component list, so one component name from the loops
    // in Equations indexes Z, CONC and the coefficient arrays alike.
    Z.SetDim(Components());
    CONC.SetDim(Components());
    FUGA_COEFF_VAP.SetDim(Components());
    FUGA_COEFF_LIQ.SetDim(Components());
    GAMMA.SetDim(Components());
}

void QX_MF2CONC::Globals(qx::Assigner& as) {
    // Statement numbers run on from here into Assignments: the globals take 1 to 3 and P_REF takes
    // 4. A new statement needs a number of its own.
    QX_ASSIGN_GLOBAL(as, 1, BAR_TO_N_M2);
    QX_ASSIGN_GLOBAL(as, 2, KMOLE_TO_MOLE);
    QX_ASSIGN_GLOBAL(as, 3, WATERID);
}

// One standard atmosphere expressed in bar. The activity equations divide a fugacity in bar by it,
// so it must stay in the same unit as P.
void QX_MF2CONC::Assignments(qx::Assigner& as) { as.Set(4, P_REF, 1.01325); }

// One statement, an IF chain over the basis: every equation in the first group. The molal bases
// need the water component in the list; without it the chain finds no branch. A branch whose
// procedure lacks its temperature or pressure (an unbound reference) sends no call, and an
// equation on a missing molar weight or pressure is not sent.
template <class Pass>
void QX_MF2CONC::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = Components();
    const QX_SetValue components(list.v());
    const std::string basis = CBASIS.v() ? CBASIS.v() : "";
    const std::string water = (*WATERID).v() ? (*WATERID).v() : "";
    // This tests only whether water is in the component list, which decides if a molal branch can
    // be built at all. Whether water has a positive fraction is a separate condition, put into the
    // equations by the molal helper.
    const bool hasWater = qx::ValueContains(water.c_str(), components) != 0;
    // P and T may be unbound, so they are dereferenced only after the link test. From here on a
    // null pointer stands for "not available" and is what the branches check.
    QX_PRESSURE* p = qx::Linked(P) ? &*P : nullptr;
    QX_TEMPERATURE* t = qx::Linked(T) ? &*T : nullptr;
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
    // Gives null when there is no configuration model or no weight is found for the component.
    // Each caller tests the result before building an equation on it.
    auto mws = [&](const char* c) { return cm ? Find<QX_MOLWEIGHT>(cm->MWS, c) : nullptr; };
    auto each = [&](const auto& f) {
        for (QX_StringSetIter i(components); i.Next();) f(i.v());
    };
    // The procedure type comes in as an empty std::type_identity value, because a lambda called in
    // the ordinary way can deduce a type only from an argument. Arguments go in the order
    // temperature, pressure, composition, result array; changing that order would feed the
    // procedure the wrong quantities.
    auto call = [&](auto procedure, int32_t callId, const char* name, auto& out) {
        using W = typename decltype(procedure)::type;
        if (t == nullptr || p == nullptr) return;
        qx::Call<W>(eq, 1, callId, name, 0, list, [&](auto& w) {
            w.Argument(*t);
            w.Argument(*p);
            qx::props::ArrayArgument(w, Z, components);
            qx::props::ArrayArgument(w, out, components);
        });
    };
    // Molal forms under the condition that water is present at run time.
    auto molal = [&](int32_t label, const auto& then, const auto& otherwise) {
        // Each component gets its own condition with both alternatives. The first form divides by
        // the water fraction, so it may apply only while that fraction is above zero; the second
        // has no such division.
        each([&](const char* c) {
            eq.If(
                1, label, V(Z(water.c_str())) > I(0), [&] { then(c); }, [&] { otherwise(c); });
        });
    };
    // Any phase text other than "Vapor", a missing one included, takes the liquid procedure and
    // the liquid coefficients below.
    const bool vapour = Is(PHASE.v() ? PHASE.v() : "", "Vapor");

    if (Is(basis.c_str(), "Mole fraction")) {
        each([&](const char* c) { eq.Equation(1, "QX_Eqn1", V(CONC(c)), V(Z(c))); });
    } else if (Is(basis.c_str(), "Mass fraction")) {
        // Mass fraction is mole fraction times component weight over mixture weight. For example,
        // a fraction of 0.5 with a component weight of 18 and a mixture weight of 24 gives 0.5 *
        // 18 / 24 = 0.375.
        each([&](const char* c) {
            if (QX_MOLWEIGHT* m = mws(c)) eq.Equation(1, "QX_Eqn2", V(CONC(c)), (V(Z(c)) * V(*m)) / V(MW));
        });
    } else if (Is(basis.c_str(), "Molarity")) {
        each([&](const char* c) { eq.Equation(1, "QX_Eqn3", V(CONC(c)), V(Z(c)) * V(RHO)); });
    } else if (Is(basis.c_str(), "Molality") && hasWater) {
        // Moles of the component per mass of water. With a factor of 1000, a component fraction of
        // 0.018, a water fraction of 0.9 and a water weight of 18, the result is 0.018 * 1000 /
        // (0.9 * 18), about 1.11. If no water weight is found, only the dry alternative sends an
        // equation.
        QX_MOLWEIGHT* mwWater = mws(water.c_str());
        molal(
            5,
            [&](const char* c) {
                if (mwWater)
                    eq.Equation(1, "QX_Eqn4", V(CONC(c)),
                                (V(Z(c)) * V(*KMOLE_TO_MOLE)) / (V(Z(water.c_str())) * V(*mwWater)));
            },
            [&](const char* c) { eq.Equation(1, "QX_Eqn5", V(CONC(c)), V(Z(c)) * V(RHO)); });
    } else if (Is(basis.c_str(), "Partial pressure")) {
        // P is in bar here and the result in N/m2: a fraction of 0.2 at 10 bar, with 100000 N/m2
        // per bar, gives 200000. Unit conversions applied later to CONC have to start from N/m2
        // for this basis.
        if (p) each([&](const char* c) { eq.Equation(1, "QX_Eqn6", V(CONC(c)), (V(Z(c)) * V(*p)) * V(*BAR_TO_N_M2)); });
    } else if (Is(basis.c_str(), "Mass concentration")) {
        each([&](const char* c) {
            if (QX_MOLWEIGHT* m = mws(c)) eq.Equation(1, "QX_Eqn7", V(CONC(c)), (V(Z(c)) * V(RHO)) * V(*m));
        });
    } else if (Is(basis.c_str(), "Mole gamma")) {
        call(std::type_identity<QXProc_PACT_COEFF_LIQ>{}, 111482120, "QX_Eqn8", GAMMA);
        each([&](const char* c) { eq.Equation(1, "QX_Eqn9", V(CONC(c)), V(Z(c)) * V(GAMMA(c))); });
    } else if (Is(basis.c_str(), "Molal gamma") && hasWater) {
        // The call stands outside the water condition because both alternatives multiply by GAMMA;
        // the coefficients are needed whichever one applies at run time.
        call(std::type_identity<QXProc_PACT_COEFF_LIQ>{}, 111482376, "QX_Eqn10", GAMMA);
        QX_MOLWEIGHT* mwWater = mws(water.c_str());
        molal(
            10,
            [&](const char* c) {
                if (mwWater)
                    eq.Equation(1, "QX_Eqn11", V(CONC(c)),
                                (V(GAMMA(c)) * (V(Z(c)) * V(*KMOLE_TO_MOLE))) / (V(Z(water.c_str())) * V(*mwWater)));
            },
            [&](const char* c) { eq.Equation(1, "QX_Eqn12", V(CONC(c)), V(Z(c)) * V(GAMMA(c))); });
    } else if (Is(basis.c_str(), "Fugacity")) {
        // Fugacity is coefficient times fraction times pressure, converted from bar to N/m2. The
        // two phases differ in the procedure called and in the coefficient array it fills, so each
        // equation must read the array its own call has written.
        if (vapour) {
            call(std::type_identity<QXProc_PFUGA_VAP>{}, 111482824, "QX_Eqn13", FUGA_COEFF_VAP);
            if (p)
                each([&](const char* c) {
                    eq.Equation(1, "QX_Eqn14", V(CONC(c)),
                                (V(FUGA_COEFF_VAP(c)) * V(*p)) * (V(Z(c)) * V(*BAR_TO_N_M2)));
                });
        } else {
            call(std::type_identity<QXProc_PFUGA_LIQ>{}, 111483016, "QX_Eqn15", FUGA_COEFF_LIQ);
            if (p)
                each([&](const char* c) {
                    eq.Equation(1, "QX_Eqn16", V(CONC(c)),
                                (V(FUGA_COEFF_LIQ(c)) * V(Z(c))) * (V(*p) * V(*BAR_TO_N_M2)));
                });
        }
    } else if (Is(basis.c_str(), "Activity")) {
        // Activity here is the fugacity over the reference pressure. Both pressures are in bar, so
        // no unit factor appears: a coefficient of 0.9, a fraction of 0.5 and 10 bar give 4.5 /
        // 1.01325, about 4.44.
        if (vapour) {
            call(std::type_identity<QXProc_PFUGA_VAP>{}, 111483336, "QX_Eqn17", FUGA_COEFF_VAP);
            if (p)
                each([&](const char* c) {
                    eq.Equation(1, "QX_Eqn18", V(CONC(c)), ((V(FUGA_COEFF_VAP(c)) * V(*p)) * V(Z(c))) / V(P_REF));
                });
        } else {
            call(std::type_identity<QXProc_PFUGA_LIQ>{}, 111483528, "QX_Eqn19", FUGA_COEFF_LIQ);
            if (p)
                each([&](const char* c) {
                    eq.Equation(1, "QX_Eqn20", V(CONC(c)), ((V(FUGA_COEFF_LIQ(c)) * V(Z(c))) * V(*p)) / V(P_REF));
                });
        }
    }
}

// The template body lives in this source file, so the passes used elsewhere must be instantiated
// here. A further pass type needs its own line, or the program will not link.
template void QX_MF2CONC::Equations(qx::StructurePass&);
template void QX_MF2CONC::Equations(qx::EmitPass&);

// ---- power-law rate law ----

void QX_POWERLAWRXNRATE::Register() {
    QX_REGISTER_GLOBAL(BAR_TO_N_M2);
    QX_REGISTER_GLOBAL(C_TO_K);
    QX_REGISTER_GLOBAL(HR_TO_S);
    // This member hides the namespace-level R inside the class. That is why the equations below
    // write qx::R(...) for a real constant, while (*R) is the gas constant.
    QX_REGISTER_GLOBAL(R);
    qx::Register(this, CATEFF, "CATEFF", nullptr);
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, DRVFORCETERM, "DRVFORCETERM", nullptr);
    qx::Register(this, DRVFORCETERMREV, "DRVFORCETERMREV", nullptr);
    qx::Register(this, HOLDUP, "HOLDUP", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, ICLS, "ICLS", nullptr);
    qx::Register(this, IRXN, "IRXN", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNCONCTYPE, "IRXNCONCTYPE", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, KEQ, "KEQ", nullptr);
    qx::Register(this, KREV, "KREV", nullptr);
    qx::Register(this, LNKEQ, "LNKEQ", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RATE, "RATE", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, DFC, "DFC", "Driving force constant for forward reaction");
    qx::Register(this, DFCREV, "DFCREV", "Driving force constant for reverse reaction");
    qx::Register(this, QX_EQUILCALC_SET1, "QX_EQUILCALC_SET1", nullptr);
    qx::Register(this, EQUILCALC, "EQUILCALC", nullptr);
    qx::Register(this, COMPDRVFORCETERM, "COMPDRVFORCETERM", "Driving force contribution for a component");
    qx::Register(this, COMPDRVFORCETERMREV, "COMPDRVFORCETERMREV",
                 "Reverse driving force contribution for a component");
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", nullptr);
    qx::Register(this, CONCUSER, "CONCUSER", "Concentration in user-specified units");
    qx::Register(this, DRVSCALE, "DRVSCALE", "Scaling factor for driving force");
}

// The reaction's component arrays follow its sets; without a reaction they stay as they are.
void QX_POWERLAWRXNRATE::Dims() {
    // The equilibrium sub-models follow an index set that IndexSets fills with one element or
    // none, depending on whether the reverse constants are worked out automatically.
    EQUILCALC.SetDim(QX_EQUILCALC_SET1);
    if (QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this)) {
        COMPDRVFORCETERM.SetDim(rx->ACTIVECOMPS);
        COMPDRVFORCETERMREV.SetDim(rx->ACTIVECOMPSREV);
    }
    // User-unit concentrations are sized over the model's own ACTIVECOMPS, which Assignments fills
    // with the forward and reverse components together. Both directions can therefore read their
    // concentrations from this one array.
    CONCUSER.SetDim(ACTIVECOMPS);
}

void QX_POWERLAWRXNRATE::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, BAR_TO_N_M2);
    QX_ASSIGN_GLOBAL(as, 2, C_TO_K);
    QX_ASSIGN_GLOBAL(as, 3, HR_TO_S);
    QX_ASSIGN_GLOBAL(as, 4, R);
}

void QX_POWERLAWRXNRATE::IndexSets(qx::Assigner& as) {
    // The condition must agree with the count n in Assignments, which configures sub-models 1 to n
    // of this set.
    as.IndexSet(5, *this, QX_EQUILCALC_SET1, qx::RangeTo(AutomaticReverse(ReactionParameters(*this)) ? 1 : 0));
}

// Defaults, scaling and starting values of the variables the equations determine, in the forms of
// the equations but with additive guards. A statement on a holder's element that is not there (an
// unbound reference, a reaction missing from the configuration) is passed over.
void QX_POWERLAWRXNRATE::Assignments(qx::Assigner& as) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    // Plain defaults, so that both constants have a value even when no reaction is found. The
    // reversible and irreversible branches further down set them again.
    as.Set(6, DFC, 1.0);
    as.Set(7, DFCREV, 0.0);
    const int32_t n = AutomaticReverse(rx) ? 1 : 0;
    for (int32_t k = 1; k <= n; ++k)
        if (auto* sub = Find<QX_CALCKEQ>(EQUILCALC, k)) PassConfiguration(as, 8, *this, *sub);
    // Without a reaction only the scale can be set. The two statements carry the same numbers as
    // their counterparts on the normal path, and a call runs just one of the two pairs.
    if (rx == nullptr) {
        as.Spec(13, DRVSCALE, 4);
        as.Set(14, DRVSCALE, 1.0);
        return;
    }
    QX_QEVRXNPARAMUNION& u = *rx;
    // The name is copied so that r points into storage owned by this function and stays valid for
    // all the lookups below.
    const std::string rxn = (*IRXN).v();
    const char* r = rxn.c_str();
    const QX_SetValue forward(u.ACTIVECOMPS.v());
    const QX_SetValue reverse(u.ACTIVECOMPSREV.v());
    // Zero lower bounds are set on the factors of both directions, and below on the user-unit
    // concentrations, before any starting value is computed for them.
    for (QX_StringSetIter i(forward); i.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, i.v())) as.Set(9, x->LOWER(), int32_t{0});
    for (QX_StringSetIter i(reverse); i.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, i.v())) as.Set(10, x->LOWER(), int32_t{0});
    QX_SetValue all(forward);
    all += reverse;
    as.Set(11, ACTIVECOMPS, all);
    // Read back only after statement 11 has set the parameter; the loops over CONCUSER depend on
    // that order.
    const QX_SetValue own(ACTIVECOMPS.v());
    for (QX_StringSetIter i(own); i.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(CONCUSER, i.v())) as.Set(12, x->LOWER(), int32_t{0});
    as.Spec(13, DRVSCALE, 4);
    as.Set(14, DRVSCALE, 1.0);

    // Each of these may be null when the holder's array is unbound or lacks this reaction. Every
    // later use tests its pointer first, so a partly connected model still gets the starting
    // values it can have.
    QX_POS_LARGE* k = Bound<QX_POS_LARGE>(K, r);
    QX_POS_LARGE* krev = Bound<QX_POS_LARGE>(KREV, r);
    QX_POS_LARGE* term = Bound<QX_POS_LARGE>(DRVFORCETERM, r);
    QX_POS_LARGE* termrev = Bound<QX_POS_LARGE>(DRVFORCETERMREV, r);
    const bool hasT = qx::Linked(T);
    const double ck = (*C_TO_K).v();
    // Absolute temperature. The zero is only a filler for the unbound case: each expression that
    // divides by tk or takes its logarithm is guarded by hasT.
    const double tk = hasT ? (*T).v() + ck : 0.0;
    const double rgas = (*R).v();
    if (k && hasT) {
        // Arrhenius form: pre-exponential factor times T to the power TEMP_EXP times exp(-E / (R
        // T)). The factor of a million brings the activation energy to the unit of the gas
        // constant. With E = 50, T = 500 and R taken as 8314, the exponent is -50000000 / 4157000,
        // about -12.03.
        if (Is(u.KMETHOD.v(), "Standard")) {
            as.Set(
                15, *k,
                std::exp((-1000000 * u.ACT_ENERGY.v()) / (tk * rgas)) * (std::pow(tk, u.TEMP_EXP.v()) * u.PRE_EXP.v()));
        } else if (Is(u.KMETHOD.v(), "Reference")) {
            // Here PRE_EXP is the rate constant at the reference temperature. When T equals TREF
            // the exponent is zero and the temperature ratio is one, so k comes out as PRE_EXP
            // itself.
            const double tr = u.TREF.v() + ck;
            as.Set(16, *k,
                   std::exp(-((1 / tk - 1 / tr) * ((u.ACT_ENERGY.v() * 1000000) / rgas))) *
                       (std::pow(tk / tr, u.TEMP_EXP.v()) * u.PRE_EXP.v()));
        } else {
            as.Set(17, *k, int32_t{0});
        }
    }
    if (qx::Linked(IRXNCONCTYPE)) {
        // The concentration type picks which conversion model supplies the concentrations, so
        // their basis is the one chosen in that QX_MF2CONC element.
        auto* drv = Bound<QX_MF2CONC>(DRVFORCE, (*IRXNCONCTYPE).v());
        for (QX_StringSetIter i(own); i.Next();) {
            auto* conc = drv ? Find<QX_POS_LARGE>(drv->CONC, i.v()) : nullptr;
            auto* x = Find<QX_REALVARIABLE>(CONCUSER, i.v());
            // Inverts conc = user * CONCUNITCONV1 + CONCUNITCONV2. With a factor of 100000 and no
            // offset, 200000 becomes 2 in the user's units.
            if (conc && x) as.Set(18, *x, (conc->v() - u.CONCUNITCONV2.v()) / u.CONCUNITCONV1.v());
        }
    }
    // Fills the power factors of one direction from CONCUSER, which must already be set. The tiny
    // addend keeps a zero concentration finite under a negative exponent: exponent -1 gives 1e35
    // instead of a division by zero. The equations use a maximum for the same purpose.
    auto power = [&](int32_t ordinal, QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& terms, const SUValue& set,
                     QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& exponents) {
        for (QX_StringSetIter i(set); i.Next();) {
            auto* x = Find<QX_REALVARIABLE>(terms, i.v());
            auto* c = Find<QX_REALVARIABLE>(CONCUSER, i.v());
            auto* e = Find<QX_REALVARIABLE>(exponents, i.v());
            if (x && c && e) as.Set(ordinal, *x, std::pow(c->v() + 1e-35, e->v()));
        }
    };
    power(19, COMPDRVFORCETERM, forward, u.EXPONENT);
    // The scale is the bar conversion raised to the sum of the forward exponents. With 100000 and
    // exponents 1 and 0.5 it is 100000 to the power 1.5, about 3.16e7. The driving force terms are
    // divided by it and the rate multiplies it back, which keeps the terms moderate in size
    // without changing the rate.
    if (Is(u.CBASIS.v(), "Partial pressure") && Is(u.PRESUNIT.v(), "N/sqm"))
        as.Set(20, DRVSCALE, Prod102351152(-1));
    else
        as.Set(21, DRVSCALE, 1.0);
    if (term) as.Set(22, *term, Prod102352792(-1) * (DFC.v() * (1 / DRVSCALE.v())));

    auto* coefficients = Find<QX_POWERLAWRXNPARAM>(u.POWERLAW, 1);
    if (Is(u.REVERSIBLE.v(), "Yes")) {
        if (Is(u.REVPARAMCALC.v(), "User-Specified")) {
            if (coefficients && hasT) {
                const QX_POWERLAWRXNPARAM& c = *coefficients;
                // Computes exp(A + B/T + C ln T + D T) with T absolute. For example, A = 2, B =
                // -1000, C = D = 0 and T = 500 give exp(0) = 1.
                as.Set(23, DFC, std::exp(tk * c.DF.v() + c.CF.v() * std::log(tk) + (c.BF.v() / tk + c.AF.v())));
                as.Set(24, DFCREV, std::exp(tk * c.DR.v() + c.CR.v() * std::log(tk) + (c.BR.v() / tk + c.AR.v())));
            }
            // With user-specified constants both directions share the same rate constant; the
            // difference between them is carried by DFC and DFCREV.
            if (krev && k) as.Set(25, *krev, k->v());
        } else {
            // In this case the two driving force constants are neutral and equilibrium enters
            // through the reverse rate constant instead, k over Keq. The small addend avoids
            // dividing by zero: k = 2 and Keq = 4 give about 0.5, and Keq = 0 gives 200000.
            as.Set(26, DFC, 1.0);
            as.Set(27, DFCREV, 1.0);
            auto* keq = Bound<QX_NOTYPE>(KEQ, r);
            if (krev && k && keq) as.Set(28, *krev, k->v() / (keq->v() + 0.00001));
        }
        power(29, COMPDRVFORCETERMREV, reverse, u.EXPONENTREV);
        if (termrev) as.Set(30, *termrev, Prod102369192(-1) * (DFCREV.v() * (1 / DRVSCALE.v())));
    } else {
        // An irreversible reaction gets a zero reverse term and a zero reverse constant, so the
        // reverse product drops out of the net driving force below.
        as.Set(31, DFC, 1.0);
        if (termrev) as.Set(32, *termrev, 0.0);
        if (krev) as.Set(33, *krev, 0.0);
    }

    QX_REACTION* rate = Bound<QX_REACTION>(RATE, r);
    if (rate == nullptr || k == nullptr || krev == nullptr || term == nullptr || termrev == nullptr) return;
    // Net driving force, forward minus reverse, still divided by DRVSCALE. Both rate bases below
    // multiply the scale back in.
    const double driving = term->v() * k->v() - termrev->v() * krev->v();
    if (Is(u.RBASIS.v(), "Reac-Vol")) {
        as.Set(34, *rate, driving * DRVSCALE.v() * (u.RATEUNITCONV.v() * (*HR_TO_S).v()));
    } else if (Is(u.RBASIS.v(), "Cat-Wt")) {
        QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
        auto* cateff = Bound<QX_FRACTION>(CATEFF, u.PHASE.v());
        auto* holdup = Bound<QX_FRACTION>(HOLDUP, u.PHASE.v());
        // Catalyst density times (1 - voidage) is catalyst mass per bed volume, and dividing by
        // the holdup refers it to the phase volume. A density of 1200, a voidage of 0.4 and a
        // holdup of 0.5 give 720 / 0.5 = 1440. The addend keeps the quotient finite at zero
        // holdup.
        if (cm && cateff && holdup)
            as.Set(35, *rate,
                   driving * cateff->v() * (cm->CATDENSITY.v() * (1 - cm->BEDVOIDAGE.v())) *
                       (DRVSCALE.v() * u.RATEUNITCONV.v()) * ((*HR_TO_S).v() * (1 / (holdup->v() + 0.00001))));
    }
}

// Multiplies the bar conversion raised to each forward exponent. Assignments calls it only past
// its check for a missing reaction, and the lambda relies on rx when it reads the exponents.
double QX_POWERLAWRXNRATE::Prod102351152(int32_t k) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    return ReactionProduct(rx, false, k, [&](QX_StringSetIter& i) {
        return std::pow((*BAR_TO_N_M2).v(), Current(Find<QX_REALVARIABLE>(rx->EXPONENT, i.v())));
    });
}

double QX_POWERLAWRXNRATE::Prod112578408(int32_t k) {
    return ReactionProduct(ReactionParameters(*this), false, k, [&](QX_StringSetIter& i) {
        return Current(Find<QX_REALVARIABLE>(COMPDRVFORCETERM, i.v()));
    });
}

// Shares its computation with the method above, so a change to the forward product reaches both
// names.
double QX_POWERLAWRXNRATE::Prod102352792(int32_t k) { return Prod112578408(k); }

// Reverse counterpart of the forward product: the flag passed to ReactionProduct is true and the
// factors come from COMPDRVFORCETERMREV. The flag and the array have to be changed together.
double QX_POWERLAWRXNRATE::Prod112581320(int32_t k) {
    return ReactionProduct(ReactionParameters(*this), true, k, [&](QX_StringSetIter& i) {
        return Current(Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, i.v()));
    });
}

double QX_POWERLAWRXNRATE::Prod102369192(int32_t k) { return Prod112581320(k); }

// Rate constant, user-unit concentrations, power factors, forward driving force, reverse side and
// rate, one statement per group. The options choose the equations while they are sent. Without
// the reaction's parameters nothing is sent; an equation on a holder's element that is not there
// is not sent either.
template <class Pass>
void QX_POWERLAWRXNRATE::Equations(Pass& eq) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    if (rx == nullptr) return;
    QX_QEVRXNPARAMUNION& u = *rx;
    const std::string rxn = (*IRXN).v();
    const char* r = rxn.c_str();
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
    QX_POS_LARGE* k = Bound<QX_POS_LARGE>(K, r);
    QX_POS_LARGE* krev = Bound<QX_POS_LARGE>(KREV, r);
    QX_POS_LARGE* term = Bound<QX_POS_LARGE>(DRVFORCETERM, r);
    QX_POS_LARGE* termrev = Bound<QX_POS_LARGE>(DRVFORCETERMREV, r);
    QX_TEMPERATURE* t = qx::Linked(T) ? &*T : nullptr;
    const QX_SetValue forward(u.ACTIVECOMPS.v());
    const QX_SetValue reverse(u.ACTIVECOMPSREV.v());

    // Rate constant.
    if (k && t) qx::rxn::RateConstant(eq, 1, *this, u, *k, *t);

    // Concentrations in the user's units, from the concentration type's conversion.
    qx::rxn::UserConcentrations(eq, 2, "QX_Eqn6", *this, u.CONCUNITCONV1, u.CONCUNITCONV2);

    // Power factors: an expression, or the power procedure. A component outside the model's own
    // active components has no concentration in the user's units, and one that the law has not
    // sized its factors over yet has no factor: neither sends a factor, and the driving force waits
    // for every factor.
    const bool standard = cm && Is(cm->POWMETHOD.v(), "Standard");
    // The configuration model holds both the choice of power method and the EPSPOW argument, so
    // without it no power factor can be sent.
    if (cm) {
        const bool pressureLike = Is(u.CBASIS.v(), "Partial pressure") || Is(u.CBASIS.v(), "Fugacity");
        for (QX_StringSetIter i(forward); i.Next();) {
            const char* c = i.v();
            auto* user = Find<QX_REALVARIABLE>(CONCUSER, c);
            auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c);
            if (user == nullptr || x == nullptr) continue;
            // Despite its name this does not round. It holds the concentration at or above 1e-35
            // before raising it to the exponent, so a zero or slightly negative value during the
            // solution neither divides by zero nor reaches a fractional power.
            auto floor = [&](QX_REALVARIABLE& e) { return Pow(Max(V(*user), qx::R(1e-35)), V(e)); };
            // The expression is zero exactly when the factor equals the power, so the weight in
            // front affects only its size. For a pressure conversion of 100000 the weight is 0.001
            // * 100000 = 100, the same as the fixed weight used for the other bases.
            if (standard && pressureLike) {
                eq.Tree(3, "QX_Eqn7",
                        qx::Op(EOP_NEG, qx::R(0.001) * (V(u.CONCUNITCONV1) * (V(*x) - floor(u.EXPONENT(c))))));
            } else if (standard) {
                eq.Tree(3, "QX_Eqn8", qx::Op(EOP_NEG, I(100) * (V(*x) - floor(u.EXPONENT(c)))));
            } else {
                // The procedure takes the concentration, the exponent, the configuration's EPSPOW
                // and last the factor it determines.
                qx::Call<QXProc_PPOW>(eq, 3, 111493448, "QX_Eqn9", 0, [&](auto& w) {
                    w.Argument(*user);
                    w.Argument(u.EXPONENT(c));
                    w.Argument(cm->EPSPOW);
                    w.Argument(*x);
                });
            }
        }
    }

    // Forward driving force.
    if (term && qx::rxn::Holds(COMPDRVFORCETERM, forward))
        eq.Equation(4, "DFTerm", V(*term),
                    ((qx::R(1.0) / V(DRVSCALE)) * V(DFC)) *
                        qx::Product(forward, [&](QX_StringSetIter& i) { return V(COMPDRVFORCETERM(i.v())); }));

    // Reverse side.
    if (Is(u.REVERSIBLE.v(), "Yes")) {
        // As in the starting values, the user's correlations put the difference between the
        // directions into the two constants, while the other choice puts it into the reverse rate
        // constant. The two must not be mixed, or equilibrium would be counted twice.
        if (Is(u.REVPARAMCALC.v(), "User-Specified")) {
            if (auto* c = Find<QX_POWERLAWRXNPARAM>(u.POWERLAW, 1); c && t) {
                eq.Equation(5, "DFConst", V(DFC), qx::rxn::Correlation(*this, *t, c->AF, c->BF, c->CF, c->DF));
                eq.Equation(5, "DFConstRev", V(DFCREV), qx::rxn::Correlation(*this, *t, c->AR, c->BR, c->CR, c->DR));
            }
            if (krev && k) eq.Equation(5, "RateConstantRev", V(*krev), V(*k));
        } else {
            eq.Equation(5, "QX_Eqn14", V(DFC), I(1));
            eq.Equation(5, "QX_Eqn15", V(DFCREV), I(1));
            auto* keq = Bound<QX_NOTYPE>(KEQ, r);
            // Written as a product, so the equation has no division by Keq and needs no guard like
            // the one in the starting value.
            if (krev && k && keq) eq.Equation(5, "QX_Eqn16", V(*krev) * V(*keq), V(*k));
        }
        // The reverse factors belong to group 5 with the rest of the reverse side, whereas the
        // forward ones are in group 3. They read the same CONCUSER elements but their own
        // exponents.
        if (cm)
            for (QX_StringSetIter i(reverse); i.Next();)
                if (auto* user = Find<QX_REALVARIABLE>(CONCUSER, i.v()))
                    if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, i.v()))
                        qx::rxn::PowerFactor(eq, 5, *cm, "QX_Eqn17", "QX_Eqn18", 111494984, *user, u.EXPONENTREV(i.v()),
                                             *x);
        if (termrev && qx::rxn::Holds(COMPDRVFORCETERMREV, reverse))
            eq.Equation(5, "DFTermrev", V(*termrev),
                        ((qx::R(1.0) / V(DRVSCALE)) * V(DFCREV)) *
                            qx::Product(reverse, [&](QX_StringSetIter& i) { return V(COMPDRVFORCETERMREV(i.v())); }));
    } else {
        // These equations fix the forward constant and the reverse quantities when there is no
        // reverse reaction, so the rate equation below can keep one form for both cases.
        eq.Equation(5, "QX_Eqn20", V(DFC), I(1));
        if (termrev) eq.Equation(5, "QX_Eqn21", V(*termrev), I(0));
        if (krev) eq.Equation(5, "QX_Eqn22", V(*krev), I(0));
    }

    // Reaction rate.
    QX_REACTION* rate = Bound<QX_REACTION>(RATE, r);
    // The rate needs both directions. If any of these elements is missing no rate equation is
    // sent, though the equations already sent above remain.
    if (rate == nullptr || k == nullptr || krev == nullptr || term == nullptr || termrev == nullptr) return;
    auto driving = [&] { return (V(*k) * V(*term)) - (V(*krev) * V(*termrev)); };
    if (Is(u.RBASIS.v(), "Reac-Vol")) {
        // DRVSCALE cancels the division made in the driving force terms. A forward product of
        // 200000 with a scale of 100000 enters as a term of 2 and is restored to 200000 here.
        eq.Equation(6, "ReactionRate", V(*rate), (V(*HR_TO_S) * V(u.RATEUNITCONV)) * (V(DRVSCALE) * driving()));
    } else if (Is(u.RBASIS.v(), "Cat-Wt")) {
        auto* cateff = Bound<QX_FRACTION>(CATEFF, u.PHASE.v());
        auto* holdup = Bound<QX_FRACTION>(HOLDUP, u.PHASE.v());
        // The holdup multiplies the rate on the left side instead of dividing the right, so the
        // equation stays defined when the holdup reaches zero.
        if (cm && cateff && holdup)
            eq.Equation(6, "ReactionRate", V(*rate) * V(*holdup),
                        (V(*HR_TO_S) * V(u.RATEUNITCONV)) * ((V(DRVSCALE) * (qx::R(1.0) - V(cm->BEDVOIDAGE))) *
                                                             ((V(cm->CATDENSITY) * V(*cateff)) * driving())));
    }
}

template void QX_POWERLAWRXNRATE::Equations(qx::StructurePass&);
template void QX_POWERLAWRXNRATE::Equations(qx::EmitPass&);
