// Registrations, assignments, evaluation helpers and equations of the equilibrium rate law.
#include "reactions/equil.h"

#include <cmath>
#include <string>

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/laws.h"

using qx::I;
using qx::V;
using qx::rxn::Bound;
using qx::rxn::Coefficient;
using qx::rxn::ConfigurationModel;
using qx::rxn::Current;
using qx::rxn::Existing;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::Key;
using qx::rxn::ReactantsAndProducts;
using qx::rxn::ReactionParameters;

namespace {

// The equilibrium settings of the reaction's class, or null.
QX_EQUILCLSPARAM* ClassSettings(QX_EQUILRXNRATE& m) {
    // ICLS is dereferenced on the next line, so an unlinked class has to leave here.
    if (!qx::Linked(m.ICLS)) return nullptr;
    auto* c = Find<QX_QEVCLSPARAMUNION>((*m.IRXNCFG).CLSPARAM, (*m.ICLS).v());
    // The settings sit under the fixed key 1 of the class entry. A null result switches off the
    // concentration product and the whole third group in Equations.
    return c ? Find<QX_EQUILCLSPARAM>(c->EQUIL, 1) : nullptr;
}

// Concentrations when the constant comes from its correlation (or the configuration's properties
// are simple), activities when it is rigorous, otherwise neither.
enum class Path { kNone, kConcentration, kActivity };

Path PathOf(QX_EQUILRXNRATE& m, QX_QEVRXNPARAMUNION& u) {
    // This test comes first, so a configuration with simple properties gives concentrations even
    // when the constant's method is "Rigorous".
    if (Is(u.KEQMETHOD.v(), "Correlation") || Is((*m.IRXNCFG).PROPOPTION.v(), "Simple")) return Path::kConcentration;
    if (Is(u.KEQMETHOD.v(), "Rigorous")) return Path::kActivity;
    return Path::kNone;
}

// The set a product runs over: the reactants and products, the products only or the reactants
// only.
enum class Over { kBoth, kProducts, kReactants };

QX_SetValue SetOf(QX_QEVRXNPARAMUNION& u, Over over) {
    // The set is built from the reaction's current lists on each call, so a change of reactants or
    // products shows up in the next product.
    if (over == Over::kProducts) return QX_SetValue(u.PRODUCTS.v());
    if (over == Over::kReactants) return QX_SetValue(u.REACTANTS.v());
    return ReactantsAndProducts(u);
}

// The product over the set of max(x(c), 1e-35) ^ (sign * nu(c)) from current values, leaving out
// position k; a missing value or coefficient counts as 0. 1 without a reaction.
double Powers(QX_EQUILRXNRATE& m, Over over, int32_t k, QX_Matrix& values, double sign) {
    QX_QEVRXNPARAMUNION* u = ReactionParameters(m);
    // 1 is the neutral value of a product, so a caller can multiply or store it without a special
    // case.
    if (u == nullptr) return 1.0;
    const std::string rxn = (*m.IRXN).v();
    const std::string phase = u->PHASE.v();
    QX_QEVRXNCFG& cfg = *m.IRXNCFG;
    const QX_SetValue set = SetOf(*u, over);
    return qx::eval::Prod(set, k, [&](QX_StringSetIter& c) {
        // A coefficient of 0 turns the factor into 1, so a component without stoichiometry does
        // not alter the product.
        const double nu = Current(Coefficient(cfg, phase.c_str(), c.v(), rxn.c_str()));
        // The floor keeps the power finite when the value is zero or negative and the exponent is
        // negative: value 0 with exponent -1 gives 1e35 instead of infinity. The sign flips the
        // exponent, so value 3 with coefficient -2 and sign -1 gives 3 ^ 2 = 9.
        return std::pow(qx::MaxReal(Current(Existing(values, {Key(c.v())})), 1e-35), sign * nu);
    });
}

// The product of the current factors over the reactants and products, leaving out position k.
double Factors(QX_EQUILRXNRATE& m, int32_t k) {
    QX_QEVRXNPARAMUNION* u = ReactionParameters(m);
    if (u == nullptr) return 1.0;
    const QX_SetValue set = ReactantsAndProducts(*u);
    // The factors are read as stored, not recomputed, so they must be up to date before the call.
    // A missing factor counts as 0 and makes the whole product 0, unlike a missing coefficient in
    // Powers, which gives 1.
    return qx::eval::Prod(set, k,
                          [&](QX_StringSetIter& c) { return Current(Existing(m.COMPDRVFORCETERM, {Key(c.v())})); });
}

}  // namespace

void QX_EQUILRXNRATE::Register() {
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, ICLS, "ICLS", nullptr);
    qx::Register(this, IRXN, "IRXN", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNCONCTYPE, "IRXNCONCTYPE", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", nullptr);
    qx::Register(this, KEQ, "KEQ", nullptr);
    qx::Register(this, LNKEQ, "LNKEQ", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RATE, "RATE", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, P_REF, "P_REF", nullptr);
    qx::Register(this, EPS, "EPS", nullptr);
    qx::Register(this, ZEQ, "ZEQ", nullptr);
    qx::Register(this, FUGA_COEFF_VAP, "FUGA_COEFF_VAP", nullptr);
    qx::Register(this, FUGA_COEFF_LIQ, "FUGA_COEFF_LIQ", nullptr);
    qx::Register(this, A, "A", nullptr);
    qx::Register(this, GAMMA, "GAMMA", nullptr);
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", nullptr);
    qx::Register(this, COMPDRVFORCETERM, "COMPDRVFORCETERM", "Driving force contribution of a component");
    qx::Register(this, CONCUSER, "CONCUSER", "Concentration in user-specified units");
    qx::Register(this, EQUILCALC, "EQUILCALC", nullptr);
    qx::Register(this, CONCPROD, "CONCPROD", nullptr);
    qx::Register(this, SOLMODE, "SOLMODE", nullptr);
}

void QX_EQUILRXNRATE::Dims() {
    // These five arrays run over the full component list because the property procedures take and
    // return whole composition arrays.
    ZEQ.SetDim(Components());
    FUGA_COEFF_VAP.SetDim(Components());
    FUGA_COEFF_LIQ.SetDim(Components());
    A.SetDim(Components());
    GAMMA.SetDim(Components());
    // These two run over the reaction's own species, so ACTIVECOMPS must be filled by Assignments
    // before this sizing can give them elements.
    COMPDRVFORCETERM.SetDim(ACTIVECOMPS);
    CONCUSER.SetDim(ACTIVECOMPS);
}

// Defaults, the configuration for the equilibrium-constant model, and starting values of the
// concentrations or activities and their product on the path the options choose. A statement on
// an element that is not there is passed over.
void QX_EQUILRXNRATE::Assignments(qx::Assigner& as) {
    // Divides the pressure in the vapor and liquid activities of Equations, so it must stay
    // nonzero and in the same unit as P.
    as.Set(1, P_REF, 1.01325);
    as.Set(2, EPS, 1e-8);
    const QX_SetValue components(Components().v());
    // Runs one statement over the component list and skips components the array has no element
    // for, so it also works before Dims has sized the arrays.
    auto each = [&](QX_Matrix& array, const auto& statement) {
        for (QX_StringSetIter c(components); c.Next();)
            if (QX_Type* x = Existing(array, {Key(c.v())})) statement(static_cast<QX_Variable&>(*x));
    };
    each(ZEQ, [&](QX_Variable& x) { as.Set(3, x, 0.0); });
    // A coefficient of 1 is neutral in the activity expressions, which gives them a plain starting
    // point before the property procedures supply values.
    each(FUGA_COEFF_VAP, [&](QX_Variable& x) { as.Set(4, x, 1.0); });
    each(FUGA_COEFF_LIQ, [&](QX_Variable& x) { as.Set(5, x, 1.0); });
    each(A, [&](QX_Variable& x) { as.Set(6, x, 0.0); });
    each(A, [&](QX_Variable& x) { as.Spec(7, x, 1); });
    each(GAMMA, [&](QX_Variable& x) { as.Set(8, x, 1.0); });
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    if (rx) as.Set(9, ACTIVECOMPS, ReactantsAndProducts(*rx));
    // The loops below follow the set as stored in ACTIVECOMPS, and each lookup skips a member the
    // arrays do not hold yet.
    const QX_SetValue own(ACTIVECOMPS.v());
    for (QX_StringSetIter c(own); c.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c.v())) as.Set(10, x->LOWER(), int32_t{0});
    for (QX_StringSetIter c(own); c.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(CONCUSER, c.v())) as.Set(11, x->LOWER(), int32_t{0});
    qx::rxn::PassConfiguration(as, 12, *this, EQUILCALC);
    as.Set(13, CONCPROD.LOWER(), int32_t{0});
    // The product starts at the equilibrium constant, which is the value the steady relation asks
    // of it. A product computed from current values further down replaces it.
    if (qx::Linked(IRXN))
        if (auto* keq = Bound<QX_NOTYPE>(KEQ, (*IRXN).v())) as.Set(14, CONCPROD, keq->v());
    // The rest reads the reaction's options through rx, while the defaults above apply with or
    // without a reaction.
    if (rx == nullptr) return;

    QX_QEVRXNPARAMUNION& u = *rx;
    QX_EQUILCLSPARAM* cls = ClassSettings(*this);
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
    // The configuration model is required too, because POWMETHOD here and EPSPOW in Equations are
    // read from it.
    const bool product = cls && cls->USECONCPRODUCT.v() && cm;
    const bool standard = cm && Is(cm->POWMETHOD.v(), "Standard");
    const Path path = PathOf(*this, u);
    if (path == Path::kConcentration) {
        // This has to come before the products below, which read the current values of CONCUSER.
        qx::rxn::UserConcentrationValues(as, 15, *this, u.CONCUNITCONV1, u.CONCUNITCONV2);
        if (product && standard) {
            // Position -1 asks for the product with no species left out. With concentrations 2 and
            // 3 and coefficients -1 and 1 it is 2 ^ -1 * 3 ^ 1 = 1.5.
            as.Set(16, CONCPROD, Prod102829512(-1));
        } else if (product) {
            const std::string rxn = (*IRXN).v();
            for (QX_StringSetIter c(own); c.Next();) {
                auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c.v());
                auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v());
                auto* nu = Coefficient(*IRXNCFG, u.PHASE.v(), c.v(), rxn.c_str());
                // The small offset keeps a zero concentration with a negative coefficient finite.
                // A species lacking its factor, concentration or coefficient is skipped and keeps
                // the factor it had.
                if (x && user && nu) as.Set(17, *x, std::pow(user->v() + 1e-35, nu->v()));
            }
            // Multiplies the factors stored by the loop above, so it must follow that loop.
            as.Set(18, CONCPROD, Prod102834232(-1));
        }
    } else if (path == Path::kActivity) {
        for (QX_StringSetIter c(components); c.Next();) {
            // The mole fraction is taken from the row of the reaction's phase. A component that
            // phase does not hold keeps the defaults set above.
            auto* z = Bound<QX_MOLEFRACTION>(Z, u.PHASE.v(), c.v());
            if (z == nullptr) continue;
            // The activity starts at the bare mole fraction, with no coefficient or pressure
            // correction, which Equations brings in.
            if (auto* a = Find<QX_NOTYPE>(A, c.v())) as.Set(19, *a, z->v());
            if (auto* zeq = Find<QX_MOLEFRACTION>(ZEQ, c.v())) as.Set(20, *zeq, z->v());
        }
        if (product && standard)
            as.Set(21, CONCPROD, Prod102865768(-1));
        else if (product)
            as.Set(22, CONCPROD, Prod102869968(-1));
    }
}

// ---- evaluation helpers ----

double QX_EQUILRXNRATE::Prod102829512(int32_t k) { return Powers(*this, Over::kBoth, k, CONCUSER, 1); }
double QX_EQUILRXNRATE::Prod102834232(int32_t k) { return Factors(*this, k); }
double QX_EQUILRXNRATE::Prod102865768(int32_t k) { return Powers(*this, Over::kBoth, k, A, 1); }
double QX_EQUILRXNRATE::Prod102869968(int32_t k) { return Factors(*this, k); }
// The helpers from here on follow the products of Equations in order: QX_Eqn3, QX_Eqn5, QX_Eqn13,
// QX_Eqn15, then the two sides of QX_Eqn18, EquilRateRig, QX_Eqn20 and EquilRate. A change to one
// of those products needs the same change here.
double QX_EQUILRXNRATE::Prod112814088(int32_t k) { return Powers(*this, Over::kBoth, k, CONCUSER, 1); }
double QX_EQUILRXNRATE::Prod112607400(int32_t k) { return Factors(*this, k); }
double QX_EQUILRXNRATE::Prod112816208(int32_t k) { return Powers(*this, Over::kBoth, k, A, 1); }
double QX_EQUILRXNRATE::Prod112610600(int32_t k) { return Factors(*this, k); }
double QX_EQUILRXNRATE::Prod112818288(int32_t k) { return Powers(*this, Over::kProducts, k, A, 1); }
// Sign -1 matches the inverse powers that Equations uses for reactants: a coefficient of -2
// becomes the power 2.
double QX_EQUILRXNRATE::Prod112819728(int32_t k) { return Powers(*this, Over::kReactants, k, A, -1); }
double QX_EQUILRXNRATE::Prod112821648(int32_t k) { return Powers(*this, Over::kReactants, k, A, -1); }
double QX_EQUILRXNRATE::Prod112822928(int32_t k) { return Powers(*this, Over::kProducts, k, A, 1); }
double QX_EQUILRXNRATE::Prod112824528(int32_t k) { return Powers(*this, Over::kProducts, k, CONCUSER, 1); }
double QX_EQUILRXNRATE::Prod112825968(int32_t k) { return Powers(*this, Over::kReactants, k, CONCUSER, -1); }
double QX_EQUILRXNRATE::Prod112827888(int32_t k) { return Powers(*this, Over::kReactants, k, CONCUSER, -1); }
double QX_EQUILRXNRATE::Prod112829168(int32_t k) { return Powers(*this, Over::kProducts, k, CONCUSER, 1); }

// ---- equations ----

// The solution mode (first group); the concentrations or activities and their product on the path
// the options choose (second group); and, under the run-time condition that the solution mode is
// 1, the equilibrium relation itself, else the rate that drives the reaction towards it (third
// group). Without the reaction's parameters only the solution mode is sent. A list whose element
// is not there (a component outside the list, a missing stoichiometric coefficient) leaves out its
// equation; a conditional pair that loses an equation so, or lacks the class's settings, is left
// out whole.
template <class Pass>
void QX_EQUILRXNRATE::Equations(Pass& eq) {
    // Sent before the check for a reaction, since the third group tests SOLMODE and the mode does
    // not depend on the reaction.
    qx::Call<QXProc_PSOLMODE>(eq, 1, 112750528, "QX_Eqn1", 0, [&](auto& w) { w.Argument(SOLMODE); });
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    if (rx == nullptr) return;
    QX_QEVRXNPARAMUNION& u = *rx;
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    const std::string rxn = (*IRXN).v();
    // Points into rxn, so that string must stay alive and unchanged while the lambdas below use r.
    const char* r = rxn.c_str();
    const std::string phase = u.PHASE.v();
    QX_EQUILCLSPARAM* cls = ClassSettings(*this);
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
    const bool product = cls && cls->USECONCPRODUCT.v() && cm;
    const bool standard = cm && Is(cm->POWMETHOD.v(), "Standard");
    const Path path = PathOf(*this, u);
    QX_COMPONENTLISTNAME& list = Components();
    const QX_SetValue components(list.v());
    const QX_SetValue species = ReactantsAndProducts(u);
    const QX_SetValue products(u.PRODUCTS.v());
    const QX_SetValue reactants(u.REACTANTS.v());
    const QX_SetValue own(ACTIVECOMPS.v());
    // T and P may be unlinked. The null pointers then suppress the property calls, and a null
    // pressure also suppresses the vapor and liquid activities.
    QX_TEMPERATURE* t = qx::Linked(T) ? &*T : nullptr;
    QX_PRESSURE* p = qx::Linked(P) ? &*P : nullptr;

    auto nu = [&](const char* c) { return Coefficient(cfg, phase.c_str(), c, r); };
    // Whether the array and the stoichiometry hold every element of the set.
    auto covers = [&](QX_Matrix& array, const SUValue& set) {
        // An empty set passes, since nothing in it is missing.
        for (QX_StringSetIter c(set); c.Next();)
            if (Existing(array, {Key(c.v())}) == nullptr || nu(c.v()) == nullptr) return false;
        return true;
    };
    auto power = [&](QX_Matrix& array, const char* c, bool inverse) {
        // The coefficient and the array element are dereferenced unchecked, so each product built
        // from this must first pass covers for the same array and set.
        const qx::Ex e = V(*nu(c));
        // Uses the same 1e-35 floor as Powers, so the emitted expression and the evaluated product
        // agree for zero and negative values.
        return Pow(Max(V(static_cast<QX_VarParam&>(*Existing(array, {Key(c)}))), qx::R(1e-35)), inverse ? -e : e);
    };
    auto concPower = [&](QX_StringSetIter& c) { return power(CONCUSER, c.v(), false); };
    auto concInverse = [&](QX_StringSetIter& c) { return power(CONCUSER, c.v(), true); };
    auto actPower = [&](QX_StringSetIter& c) { return power(A, c.v(), false); };
    auto actInverse = [&](QX_StringSetIter& c) { return power(A, c.v(), true); };
    auto factor = [&](QX_StringSetIter& c) { return V(COMPDRVFORCETERM(c.v())); };
    // Hands the power to a procedure that takes the base, the exponent, the tolerance EPSPOW and
    // the component's factor. It reads cm without a check, so it may be called only where product
    // is true.
    auto powerCall = [&](const char* name, int32_t callId, QX_VarParam& base, const char* c) {
        auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c);
        QX_REALVARIABLE* e = nu(c);
        if (x && e)
            qx::Call<QXProc_PPOW>(eq, 2, callId, name, 0, [&](auto& w) {
                w.Argument(base);
                w.Argument(*e);
                w.Argument(cm->EPSPOW);
                w.Argument(*x);
            });
    };
    auto property = [&](auto procedure, int32_t callId, const char* name, auto& out) {
        using W = typename decltype(procedure)::type;
        // Both temperature and pressure are arguments of the procedure, so without either the call
        // is left out.
        if (t == nullptr || p == nullptr) return;
        qx::Call<W>(eq, 2, callId, name, 0, list, [&](auto& w) {
            w.Argument(*t);
            w.Argument(*p);
            // The composition passed is ZEQ rather than Z, which is why the ZEQ equations are sent
            // on the same path.
            qx::props::ArrayArgument(w, ZEQ, components);
            qx::props::ArrayArgument(w, out, components);
        });
    };

    // Statement 2: concentrations or activities, and their product.
    if (path == Path::kConcentration) {
        qx::rxn::UserConcentrations(eq, 2, "QX_Eqn2", *this, u.CONCUNITCONV1, u.CONCUNITCONV2);
        if (product && standard) {
            // One missing element or coefficient drops the equation, because a product over fewer
            // species would be a different relation.
            if (covers(CONCUSER, species)) eq.Equation(2, "QX_Eqn3", V(CONCPROD), qx::Product(species, concPower));
        } else if (product) {
            // Each species gets its own power call, and the equation after the loop multiplies the
            // resulting factors into CONCPROD.
            for (QX_StringSetIter c(own); c.Next();)
                if (auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v())) powerCall("QX_Eqn4", 112751232, *user, c.v());
            if (covers(COMPDRVFORCETERM, species)) eq.Equation(2, "QX_Eqn5", V(CONCPROD), qx::Product(species, factor));
        }
    } else if (path == Path::kActivity) {
        // Ties ZEQ to the mole fractions of the reaction's phase, and the coefficients and
        // activities below are then written in terms of ZEQ.
        for (QX_StringSetIter c(components); c.Next();) {
            auto* zeq = Find<QX_MOLEFRACTION>(ZEQ, c.v());
            auto* z = Bound<QX_MOLEFRACTION>(Z, phase.c_str(), c.v());
            if (zeq && z) eq.Equation(2, "QX_Eqn6", V(*zeq), V(*z));
        }
        // A(c) from the coefficient array and ZEQ of every reactant and product the list holds.
        auto activities = [&](const char* name, const auto& value) {
            // A right-hand side with no content, as the vapor and liquid forms return without a
            // pressure, leaves out the equation for that species.
            for (QX_StringSetIter c(species); c.Next();)
                if (Find<QX_NOTYPE>(A, c.v()) && Find<QX_MOLEFRACTION>(ZEQ, c.v()))
                    if (auto rhs = value(c.v()); rhs.n) eq.Equation(2, name, V(A(c.v())), rhs);
        };
        // This test precedes the phase test, so a reaction with ions uses activity coefficients
        // whatever its phase. Any setting other than "No" counts as having ions.
        if (!Is(u.HASIONS.v(), "No")) {
            property(std::type_identity<QXProc_PACT_COEFF_LIQ>{}, 112752256, "ActCoeff", GAMMA);
            activities("ElecAct", [&](const char* c) { return V(GAMMA(c)) * V(ZEQ(c)); });
        } else if (Is(phase.c_str(), "Vapor")) {
            property(std::type_identity<QXProc_PFUGA_VAP>{}, 112751872, "VapFugCoef", FUGA_COEFF_VAP);
            // Coefficient times pressure times mole fraction over the reference pressure: with
            // coefficient 1, P = 2.0265, ZEQ = 0.5 and P_REF = 1.01325 the activity is 1.
            activities("VapAct", [&](const char* c) {
                return p ? ((V(FUGA_COEFF_VAP(c)) * V(*p)) * V(ZEQ(c))) / V(P_REF) : qx::Ex{};
            });
        } else {
            // The fallback for every phase other than "Vapor", not just for one named liquid.
            property(std::type_identity<QXProc_PFUGA_LIQ>{}, 112752064, "LiqFugCoef", FUGA_COEFF_LIQ);
            activities("LiqAct", [&](const char* c) {
                return p ? ((V(FUGA_COEFF_LIQ(c)) * V(ZEQ(c))) * V(*p)) / V(P_REF) : qx::Ex{};
            });
        }
        if (product && standard) {
            if (covers(A, species)) eq.Equation(2, "QX_Eqn13", V(CONCPROD), qx::Product(species, actPower));
        } else if (product) {
            // Runs over the reactants and products and takes the activity as the base, where the
            // concentration path takes CONCUSER.
            for (QX_StringSetIter c(species); c.Next();)
                if (auto* a = Find<QX_NOTYPE>(A, c.v())) powerCall("QX_Eqn14", 112752704, *a, c.v());
            if (covers(COMPDRVFORCETERM, species))
                eq.Equation(2, "QX_Eqn15", V(CONCPROD), qx::Product(species, factor));
        }
    }

    // Statement 3: the equilibrium relation while the solution mode is 1, else the rate.
    auto* keq = Bound<QX_NOTYPE>(KEQ, r);
    auto* rate = Bound<QX_REACTION>(RATE, r);
    // Both branches of each pair below are built from these three, so one missing item leaves out
    // the whole group.
    if (cls == nullptr || keq == nullptr || rate == nullptr) return;
    // The mode is compared within a tolerance: mode 1 gives 0 and holds, mode 0 gives 1 and does
    // not. The condition is part of the emitted equations and is decided at run time, not here.
    const qx::Ex steady = Abs(qx::R(-1.0) + V(SOLMODE)) < qx::R(1e-05);
    // Keeps the divisor away from zero: a constant of 1e-7 divides as 1e-5. Only the divisor is
    // floored, and the bare KEQ in the relations below is not.
    auto km = [&] { return Max(V(*keq), qx::R(1e-05)); };
    if (cls->USECONCPRODUCT.v()) {
        // The rate vanishes when the product equals the constant and changes sign beyond it. With
        // K = 10, KEQ = 4 and CONCPROD = 3 it is 10 * (4 - 3) / 4 = 2.5.
        eq.If(
            3, 10, steady, [&] { eq.Equation(3, "SSEquilRate", V(*keq), V(CONCPROD)); },
            [&] { eq.Equation(3, "DynEquilRate", V(*rate), (V(cls->K) * (V(*keq) - V(CONCPROD))) / km()); });
        // The product form and the two-sided form below both fix the same rate, so only one of
        // them may be sent.
        return;
    }
    // The products raised to their coefficients over KM against the reactants raised to theirs.
    auto relation = [&](QX_Matrix& array, int32_t label, const char* thenName, const char* elseName,
                        const auto& forward, const auto& backward) {
        // Checked before the conditional opens, so that both branches are sent or neither is.
        if (!covers(array, products) || !covers(array, reactants)) return;
        eq.If(
            3, label, steady,
            [&] { eq.Equation(3, thenName, qx::Product(products, forward) / km(), qx::Product(reactants, backward)); },
            [&] {
                // Positive while the reactant side outweighs the product side over the constant.
                // With K = 2, reactants 3, products 4 and KEQ = 2 it is 2 * (3 - 4 / 2) = 2, and
                // it is 0 when the steady relation holds.
                eq.Equation(3, elseName, V(*rate),
                            V(cls->K) * (qx::Product(reactants, backward) - (qx::Product(products, forward) / km())));
            });
    };
    // The concentration form also serves Path::kNone, so only the rigorous method without simple
    // properties reaches the activity form.
    if (path == Path::kActivity)
        relation(A, 12, "QX_Eqn18", "EquilRateRig", actPower, actInverse);
    else
        relation(CONCUSER, 13, "QX_Eqn20", "EquilRate", concPower, concInverse);
}

// The template's body is in this source file, so each pass type that other sources use must be
// instantiated here.
template void QX_EQUILRXNRATE::Equations(qx::StructurePass&);
template void QX_EQUILRXNRATE::Equations(qx::EmitPass&);
