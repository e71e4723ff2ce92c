// The equations of both electrolyte flashes, written once: balances, true-component relations,
// phase properties, salt phases, the vapour-liquid split and equilibrium, and the reactions.
#include "frame/arguments.h"
#include "procedures/classes.h"
#include "properties/electrolyte/eflash.h"
#include "properties/electrolyte/eflash_shared.h"

using qx::Ex;
using qx::V;

namespace {

using qx::props::EflashShared;
using qx::props::Is;

// The call identifier of every procedure statement and the names of the generated equations,
// which differ between the two flashes; entropyVapourOnly tells whether the vapour-only branch
// has its entropy call.
struct EflashIds {
    bool entropyVapourOnly;
    // These identifiers and the names below are filled by position in the two tables that follow,
    // so a field added, removed or moved here needs the same change in both.
    int32_t enthVapOnly, entrVapOnly, densVapOnly, mwVapOnly;
    int32_t mwLiqSalt, enthLiq, entrLiq, densLiq, mwLiq;
    int32_t enthVap, entrVap, densVap, mwVap;
    int32_t phaseSalt, enthSalt, entrSalt, densSalt, densSaltStandard, mwSalt;
    int32_t liquidFactor, vapourFactor, vle, vleMurphree, equilibrium, saltEquilibrium;
    const char* zfactor;
    const char* phaseSaltName;
    const char* noReaction;
};

// After the flag come 25 identifiers in field order: 4 for the vapour-only branch, 5 for the
// liquid and its mixture with salt, 4 for the vapour, 6 for the salt phases and 6 for the split,
// equilibrium and reactions.
constexpr EflashIds kEflashIds = {
    true,      114647776, 114647968, 114648096, 114648224, 114648736, 114648928,  114649120,  114649248, 114649440,
    114649632, 114649824, 114649952, 114650080, 114650336, 114650720, 114650912,  114651104,  114651232, 114651424,
    114651872, 114652000, 114652384, 114652512, 114652960, 114653472, "QX_Eqn35", "QX_Eqn36", "QX_Eqn63"};
// The 0 fills entrVapOnly and is not sent, because the false flag stops that call before its
// identifier is used. The three generated names are each one number below those of the plain
// flash.
constexpr EflashIds kEflashExtIds = {
    false,     114629920, 0,         114630048, 114630176, 114630688, 114630880,  114631072,  114631200, 114631392,
    114631584, 114631776, 114631904, 114632032, 114632288, 114632672, 114632864,  114633056,  114633184, 114633376,
    114633824, 114633952, 114634336, 114634464, 114634912, 114635424, "QX_Eqn34", "QX_Eqn35", "QX_Eqn62"};

// Residual trees exactly as written: each operator is one token.
Ex Add(Ex a, Ex b) { return qx::Op(EOP_ADD, a, b); }
// Operand order counts: the balances are written as left side minus right side, so swapping the
// operands would turn the sign of the residual.
Ex Sub(Ex a, Ex b) { return qx::Op(EOP_SUB, a, b); }
Ex Mul(Ex a, Ex b) { return qx::Op(EOP_MUL, a, b); }
Ex Div(Ex a, Ex b) { return qx::Op(EOP_DIV, a, b); }
Ex Neg(Ex a) { return qx::Op(EOP_NEG, a); }
// A unary plus makes a lone variable into a residual tree, which is how "this variable is zero" is
// written below, for instance for a liquid fraction or an extent.
Ex Plus(Ex a) { return qx::Op(EOP_UPLUS, a); }
Ex Root(Ex a) { return qx::Op(EOP_SQRT, a); }
Ex Square(Ex a) { return qx::Op(EOP_SQR, a); }

// An array argument over the components: its size, then element(name) for each in order.
template <class W, class Element>
void Vector(W& w, const SUValue& components, const Element& element) {
    // Opens one argument for the whole array; the size has to be set before the elements. Each
    // array built here walks the same component set, so position n means the same component in
    // every array of a call.
    w.Argument();
    w.SetDimensionSize(qx::ValueSetSize(components));
    for (QX_StringSetIter i(components); i.Next();) w.Element(element(i.v()));
}

// Writes the equations for either flash. M supplies the members both types own under the same
// names, while r supplies the twelve that may be references and so must be tested for null before
// use. Options are read as they stand at each pass, so a change between the structure pass and the
// emit pass would give a different list of statements.
template <class Pass, class M>
void FlashEquations(Pass& eq, M& m, const EflashShared& r, const EflashIds& ids) {
    QX_COMPONENTLISTNAME& list = m.Components();
    const SUValue& components = list.v();
    auto chem = [&]() -> QX_CHEMISTRY& { return *m.CHEM; };
    // The salt set drives every sum and loop over salt phases; the reaction set is used only for
    // the reaction loop near the end. Salt phases are indexed by reaction number, so SF(s), W(s,
    // i) and SFACTOR(s) belong to salt reaction s.
    const QX_SetValue salts = qx::props::HeldReactions(m.NSRXN.v(), chem().NSRXN.v());
    const QX_SetValue reactions = qx::props::HeldReactions(m.NRXN.v(), chem().NRXN.v());
    const bool entropy = Is(m.ENTROPYCALCULATION.v(), "Yes");
    const char* phases = m.VALIDPHASES.v();
    const bool vapourLiquid = Is(phases, "Vapor-Liquid");
    // Calls that take the flash's temperature and pressure dereference both, so this must hold
    // before any of them is written.
    const bool tp = r.T && r.P;

    // Balances over the feed, the generation and the true (reacting) mixture.
    if (Is(m.MATERIALBALANCE.v(), "Yes") && r.GEN) {
        auto& gen = *r.GEN;
        // FF + sum of GEN = TF. The reactions may change the number of moles: with TF held at 1, a
        // net generation of 0.02 gives a feed FF of 0.98.
        eq.Tree(1, "Material_Bal",
                Add(V(m.FF), Sub(qx::Sum(components, [&](QX_StringSetIter& i) { return V(gen(i.v())); }), V(m.TF))));
        for (QX_StringSetIter i(components); i.Next();)
            eq.Tree(1, "Component_Bal",
                    Add(Mul(V(m.FF), V(m.ZF(i.v()))), Sub(V(gen(i.v())), Mul(V(m.TF), V(m.ZT(i.v()))))));
    }
    // Generation has no term here: the enthalpy carried by the feed equals that of the true
    // mixture, FF HF = TF HT.
    if (Is(m.ENERGYBALANCE.v(), "Yes")) eq.Tree(2, "Energy_Bal", Sub(Mul(V(m.FF), V(m.HF)), Mul(V(m.TF), V(m.HT))));
    // Holds TF at 1, which sets the basis of the flash: VF, LF and each SF are amounts per mole of
    // true mixture, and the feed FF adjusts to suit.
    eq.Tree(3, "True_Fix", Add(qx::R(-1.0), V(m.TF)));

    // The true mixture as vapour, liquid and salt phases (no vapour for a liquid-only flash).
    if (vapourLiquid) {
        if (r.VF) {
            // TF = VF + LF + sum of SF, for example 1 = 0.3 + 0.6 + 0.1. These numbers are used
            // again in the examples below.
            eq.Tree(4, "True_mole", Sub(V(m.TF), Add(Add(V(*r.VF), V(m.LF)), qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                         return V(m.SF(s.v()));
                                                     }))));
            // Only the enthalpy balance needs HV. The entropy balance after it uses the flash's
            // own SV and so depends on the option alone.
            if (r.HV)
                eq.Tree(4, "True_enth",
                        Sub(Mul(V(m.TF), V(m.HT)), Add(Add(Mul(V(*r.VF), V(*r.HV)), Mul(V(m.LF), V(m.HL))),
                                                       qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                           return Mul(V(m.SF(s.v())), V(m.HS(s.v())));
                                                       }))));
            if (entropy)
                eq.Tree(4, "True_entr",
                        Sub(Mul(V(m.TF), V(m.ST)), Add(Add(Mul(V(*r.VF), V(m.SV)), Mul(V(m.LF), V(m.SL))),
                                                       qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                           return Mul(V(m.SF(s.v())), V(m.SS(s.v())));
                                                       }))));
        }
        if (r.VF && r.Y) {
            for (QX_StringSetIter i(components); i.Next();) {
                // The part of component i held by vapour and liquid, VF Y + LF X. Both cases below
                // use it; a salt adds its solid amount.
                const Ex phasesOf = Add(Mul(V(*r.VF), V((*r.Y)(i.v()))), Mul(V(m.LF), V(m.X(i.v()))));
                // The solid amount enters as SF alone, with no composition factor, because
                // Salt_comp_one below fixes the salt's fraction in its own phase at 1. With none
                // of it in vapour or liquid and SF = 0.1, its true fraction ZT is 0.1.
                if (Is(qx::props::ComponentType(chem(), i.v()), "Salt"))
                    eq.Tree(4, "True_comp_salt",
                            Sub(Mul(V(m.TF), V(m.ZT(i.v()))),
                                Add(phasesOf, V(m.SF(qx::props::SaltReaction(chem(), i.v()))))));
                else
                    eq.Tree(4, "True_comp", Sub(Mul(V(m.TF), V(m.ZT(i.v()))), phasesOf));
            }
        }
    } else if (Is(phases, "Liquid-Only")) {
        // The liquid-only balances use members the flash owns, so no reference has to be tested
        // here.
        eq.Tree(4, "True_mole",
                Sub(V(m.TF), Add(V(m.LF), qx::Sum(salts, [&](QX_IntegerSetIter& s) { return V(m.SF(s.v())); }))));
        eq.Tree(4, "True_enth",
                Sub(Mul(V(m.TF), V(m.HT)), Add(Mul(V(m.LF), V(m.HL)), qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                   return Mul(V(m.SF(s.v())), V(m.HS(s.v())));
                                               }))));
        if (entropy)
            eq.Tree(4, "True_entr",
                    Sub(Mul(V(m.TF), V(m.ST)), Add(Mul(V(m.LF), V(m.SL)), qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                       return Mul(V(m.SF(s.v())), V(m.SS(s.v())));
                                                   }))));
        for (QX_StringSetIter i(components); i.Next();) {
            // The same rule as with a vapour phase: a salt component adds the SF of its own
            // reaction, any other component is found in the liquid only.
            if (Is(qx::props::ComponentType(chem(), i.v()), "Salt"))
                eq.Tree(4, "True_comp_salt",
                        Sub(Mul(V(m.TF), V(m.ZT(i.v()))),
                            Add(Mul(V(m.LF), V(m.X(i.v()))), V(m.SF(qx::props::SaltReaction(chem(), i.v()))))));
            else
                eq.Tree(4, "True_comp", Sub(Mul(V(m.TF), V(m.ZT(i.v()))), Mul(V(m.LF), V(m.X(i.v())))));
        }
    }

    // Rigorous properties of a phase at T and P from its composition.
    auto state = [&](auto& w, auto& fractions) {
        // Dereferences T and P without a test, so a caller checks tp first. It sends temperature,
        // pressure and composition in that order, and the caller then adds the result variable as
        // the last argument.
        w.Argument(*r.T);
        w.Argument(*r.P);
        Vector(w, components, [&](const char* i) -> QX_VarParam& { return fractions(i); });
    };

    // A vapour-only flash: the vapour's properties, and nothing further.
    if (Is(phases, "Vapor-Only")) {
        if (tp && r.Y && r.HV)
            qx::Call<QXProc_PENTH_MOL_VAP>(eq, 5, ids.enthVapOnly, "Rig_enth_mol_vap", 0, list, [&](auto& w) {
                state(w, *r.Y);
                w.Argument(*r.HV);
            });
        // The flag is tested first; for the second flash it is false, so SV gets no equation in
        // this branch even when entropy is asked for.
        if (ids.entropyVapourOnly && entropy && tp && r.Y)
            qx::Call<QXProc_PENTR_MOL_VAP>(eq, 5, ids.entrVapOnly, "Rig_entr_mol_vap", 0, list, [&](auto& w) {
                state(w, *r.Y);
                w.Argument(m.SV);
            });
        if (tp && r.Y && r.RHOV)
            qx::Call<QXProc_PDENS_MOL_VAP>(eq, 5, ids.densVapOnly, "Rig_dens_mol_vap", 0, list, [&](auto& w) {
                state(w, *r.Y);
                w.Argument(*r.RHOV);
            });
        // A molecular weight depends on composition alone, so this call goes out even when T or P
        // is unbound.
        if (r.Y && r.MWV)
            qx::Call<QXProc_PMOLWEIGHT>(eq, 5, ids.mwVapOnly, "Rig_molweight", 0, list, [&](auto& w) {
                Vector(w, components, [&](const char* i) -> QX_VarParam& { return (*r.Y)(i); });
                w.Argument(*r.MWV);
            });
        // Leaves before the liquid, salt, split and reaction equations. The feed balances and
        // True_Fix have been written by now, but GEN and EXT get no reaction equations in this
        // case.
        return;
    }

    // The liquid-plus-salt mixture and the liquid.
    if (r.LSF) {
        auto& lsf = *r.LSF;
        // LSF = LF + sum of SF, so 0.6 of liquid and 0.1 of salt give 0.7. The enthalpy and
        // entropy below are averages weighted by these amounts.
        eq.Tree(5, "Mole_liq_salt",
                Sub(V(lsf), Add(V(m.LF), qx::Sum(salts, [&](QX_IntegerSetIter& s) { return V(m.SF(s.v())); }))));
        if (r.HLS)
            eq.Tree(5, "Rig_enth_mol_liq_salt",
                    Sub(Mul(V(lsf), V(*r.HLS)), Add(Mul(V(m.LF), V(m.HL)), qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                        return Mul(V(m.SF(s.v())), V(m.HS(s.v())));
                                                    }))));
        if (entropy)
            eq.Tree(5, "Rig_entr_mol_liq_salt",
                    Sub(Mul(V(lsf), V(m.SLS)), Add(Mul(V(m.LF), V(m.SL)), qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                       return Mul(V(m.SF(s.v())), V(m.SS(s.v())));
                                                   }))));
        // Volumes add up, not densities: LSF / RHOLS = LF / RHOL + sum of SF / RHOS. With
        // densities of 50 for the liquid and 25 for the salt, 0.6 / 50 + 0.1 / 25 = 0.016, so
        // RHOLS = 0.7 / 0.016 = 43.75. Each density is a divisor and must stay away from zero.
        eq.Tree(5, "Rig_dens_mol_liq_salt",
                Sub(Div(V(lsf), V(m.RHOLS)), Add(Div(V(m.LF), V(m.RHOL)), qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                     return Div(V(m.SF(s.v())), V(m.RHOS(s.v())));
                                                 }))));
    }
    // Mass density over molecular weight equals molar density. The factor 0.05 stands on both
    // sides, so it scales the residual without moving its solution.
    eq.Tree(5, "Rig_dens_mas_liq_salt",
            Sub(Div(Mul(qx::R(0.05), V(m.RHOMLS)), V(m.MWLS)), Mul(qx::R(0.05), V(m.RHOLS))));
    if (r.XS)
        qx::Call<QXProc_PMOLWEIGHT>(eq, 5, ids.mwLiqSalt, "Rig_MW_liq_salt", 0, list, [&](auto& w) {
            Vector(w, components, [&](const char* i) -> QX_VarParam& { return (*r.XS)(i); });
            w.Argument(m.MWLS);
        });
    // LSF XS = LF X + sum of SF W, with the whole residual negated and multiplied by the
    // chemistry's ESCALE. A dissolved component with X = 0.35 gets XS = 0.6 x 0.35 / 0.7 = 0.3; a
    // salt found only as a solid gets 0.1 / 0.7, about 0.143.
    if (r.LSF && r.XS) {
        for (QX_StringSetIter i(components); i.Next();)
            eq.Tree(5, "Liq_salt_comp",
                    Neg(Mul(V(chem().ESCALE), Sub(Sub(Mul(V(*r.LSF), V((*r.XS)(i.v()))), Mul(V(m.LF), V(m.X(i.v())))),
                                                  qx::Sum(salts, [&](QX_IntegerSetIter& s) {
                                                      return Mul(V(m.SF(s.v())), V(m.W(s.v(), i.v())));
                                                  })))));
    }
    if (tp) {
        // The liquid calls take X, the composition of the liquid without its solids; the mixture
        // values come from the sums above and not from a call on XS, except for the molecular
        // weight.
        qx::Call<QXProc_PENTH_MOL_LIQ>(eq, 5, ids.enthLiq, "Rig_enth_mol_liq", 0, list, [&](auto& w) {
            state(w, m.X);
            w.Argument(m.HL);
        });
        if (entropy)
            qx::Call<QXProc_PENTR_MOL_LIQ>(eq, 5, ids.entrLiq, "Rig_entr_mol_liq", 0, list, [&](auto& w) {
                state(w, m.X);
                w.Argument(m.SL);
            });
        qx::Call<QXProc_PDENS_MOL_LIQ>(eq, 5, ids.densLiq, "Rig_dens_mol_liq", 0, list, [&](auto& w) {
            state(w, m.X);
            w.Argument(m.RHOL);
        });
    }
    eq.Tree(5, "Rig_dens_mas_liq", Sub(Div(Mul(qx::R(0.05), V(m.RHOML)), V(m.MWL)), Mul(qx::R(0.05), V(m.RHOL))));
    qx::Call<QXProc_PMOLWEIGHT>(eq, 5, ids.mwLiq, "Rig_MW_liq", 0, list, [&](auto& w) {
        Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.X(i); });
        w.Argument(m.MWL);
    });

    // The vapour's properties.
    if (vapourLiquid) {
        // The same four properties as in the vapour-only branch, but under their own call
        // identifiers. That branch has returned already, so the two sets are not written together.
        if (tp && r.Y && r.HV)
            qx::Call<QXProc_PENTH_MOL_VAP>(eq, 5, ids.enthVap, "Rig_enth_mol_vap", 0, list, [&](auto& w) {
                state(w, *r.Y);
                w.Argument(*r.HV);
            });
        if (entropy && tp && r.Y)
            qx::Call<QXProc_PENTR_MOL_VAP>(eq, 5, ids.entrVap, "Rig_entr_mol_vap", 0, list, [&](auto& w) {
                state(w, *r.Y);
                w.Argument(m.SV);
            });
        if (tp && r.Y && r.RHOV)
            qx::Call<QXProc_PDENS_MOL_VAP>(eq, 5, ids.densVap, "Rig_dens_mol_vap", 0, list, [&](auto& w) {
                state(w, *r.Y);
                w.Argument(*r.RHOV);
            });
        if (r.Y && r.MWV)
            qx::Call<QXProc_PMOLWEIGHT>(eq, 5, ids.mwVap, "Rig_MW_vap", 0, list, [&](auto& w) {
                Vector(w, components, [&](const char* i) -> QX_VarParam& { return (*r.Y)(i); });
                w.Argument(*r.MWV);
            });
    }

    // Each salt phase: present (fraction above 0) or not (slack above 0), never both.
    const bool equationBasis = Is(m.FLASHBASIS.v(), "Equation");
    if (equationBasis) {
        // Fixes ZFACTOR at 1. It is passed to the salt calls here and to the liquid and vapour
        // calls of the split, all under the Equation basis; the other basis does not use it.
        eq.Tree(5, ids.zfactor, Add(qx::R(-1.0), V(m.ZFACTOR)));
        for (QX_IntegerSetIter s(salts); s.Next();)
            qx::Call<QXProc_PPHASEFAC>(eq, 5, ids.phaseSalt, ids.phaseSaltName, 0, [&](auto& w) {
                w.Argument(m.SF(s.v()));
                w.Argument(m.SFACTOR(s.v()));
                w.Argument(m.ZFACTOR);
            });
    } else {
        for (QX_IntegerSetIter s(salts); s.Next();) {
            // Builds a new tree for SFACTOR - SF at each call, since the formula needs it twice.
            auto gap = [&] { return Sub(V(m.SFACTOR(s.v())), V(m.SF(s.v()))); };
            // A smooth form of SFACTOR = max(SFACTOR - SF, 0), which says that the smaller of the
            // two is zero. Solved with both positive, it gives SFACTOR x SF = STOL squared / 4. If
            // STOL were 0.001 and SF 0.1, the slack would be 0.0000025, close to zero but not
            // exactly so. A larger STOL smooths the corner more and lets more slack remain beside
            // a salt that is present.
            eq.Tree(5, "Salt_Factor",
                    Sub(V(m.SFACTOR(s.v())),
                        Mul(qx::R(0.5), Add(gap(), Root(Add(Square(gap()), Square(V(chem().STOL))))))));
        }
    }

    // Each salt phase holds its salt alone.
    for (QX_IntegerSetIter s(salts); s.Next();) {
        for (QX_StringSetIter i(components); i.Next();) {
            // SaltReaction is asked only for components of type Salt. Each pair of salt phase and
            // component gets exactly one equation, so W is fully fixed at 1 or 0 and the property
            // calls below see a pure solid.
            if (Is(qx::props::ComponentType(chem(), i.v()), "Salt") && qx::props::SaltReaction(chem(), i.v()) == s.v())
                eq.Tree(5, "Salt_comp_one", Add(qx::R(-1.0), V(m.W(s.v(), i.v()))));
            else
                eq.Tree(5, "Salt_comp_zero", Plus(V(m.W(s.v(), i.v()))));
        }
    }

    // Each salt phase's properties, its density at T and P or at standard conditions.
    const bool solidAtTP = Is(m.APPROXSOLIDDEN.v(), "No");
    for (QX_IntegerSetIter s(salts); s.Next();) {
        // Sends row s of W as the composition; the calls below add T and P before it where they
        // need them.
        auto salt = [&](auto& w) {
            Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.W(s.v(), i); });
        };
        if (tp)
            qx::Call<QXProc_PENTH_MOL_SOL_PK>(eq, 5, ids.enthSalt, "Rig_enth_mol_salt", 0, list, [&](auto& w) {
                w.Argument(*r.T);
                w.Argument(*r.P);
                salt(w);
                w.Argument(m.HS(s.v()));
            });
        if (entropy && tp)
            qx::Call<QXProc_PENTR_MOL_SOL>(eq, 5, ids.entrSalt, "Rig_entr_mol_salt", 0, list, [&](auto& w) {
                w.Argument(*r.T);
                w.Argument(*r.P);
                salt(w);
                w.Argument(m.SS(s.v()));
            });
        // With "No" the density follows the flash's T and P and needs both bound. With any other
        // value the call takes the flash's own T_25 and P_1, so RHOS does not change with the
        // flash conditions and the call is written even without T and P.
        if (solidAtTP) {
            if (tp)
                qx::Call<QXProc_PDENS_MOL_SOL_PK>(eq, 5, ids.densSalt, "Rig_dens_mol_salt", 0, list, [&](auto& w) {
                    w.Argument(*r.T);
                    w.Argument(*r.P);
                    salt(w);
                    w.Argument(m.RHOS(s.v()));
                });
        } else {
            qx::Call<QXProc_PDENS_MOL_SOL_PK>(eq, 5, ids.densSaltStandard, "Rig_dens_mol_salt", 0, list, [&](auto& w) {
                w.Argument(m.T_25);
                w.Argument(m.P_1);
                salt(w);
                w.Argument(m.RHOS(s.v()));
            });
        }
        // RHOMS = RHOS MWS, written as a product, so no division by the molecular weight is needed
        // as it is for the liquid.
        eq.Tree(5, "Rig_dens_mas_salt", Sub(V(m.RHOMS(s.v())), Mul(V(m.RHOS(s.v())), V(m.MWS(s.v())))));
        qx::Call<QXProc_PMOLWEIGHT>(eq, 5, ids.mwSalt, "Rig_MW_sol", 0, list, [&](auto& w) {
            salt(w);
            w.Argument(m.MWS(s.v()));
        });
    }

    // The vapour-liquid split on a salt-free basis, with its slacks, and the equilibrium.
    if (vapourLiquid) {
        if (r.VF) {
            // VFR = VF - VFACTOR + LFACTOR lets the fraction run past its physical range. With
            // both phases present the slacks are near 0 and VFR is VF. With VF at 0 and VFACTOR at
            // 0.2 it is -0.2, and with only vapour LFACTOR lifts it above VF.
            eq.Tree(5, "Required_VF", Sub(V(m.VFR), Add(Sub(V(*r.VF), V(m.VFACTOR)), V(m.LFACTOR))));
            // Leaves the salts out: VF = 0.3 and LF = 0.6 give VF1 = 0.3 / 0.9 = 0.333, and the
            // next equation gives LF1 = 0.667. VF + LF is a divisor, so it must not reach zero.
            eq.Tree(5, "Vapor_Fraction", Sub(V(m.VF1), Div(V(*r.VF), Add(V(*r.VF), V(m.LF)))));
        }
        eq.Tree(5, "Liquid_Fraction", Add(V(m.LF1), Add(qx::R(-1.0), V(m.VF1))));
        if (equationBasis) {
            // The arguments go in the order fraction, slack, ZFACTOR, as in the salt phase calls
            // above.
            qx::Call<QXProc_PPHASEFAC>(eq, 5, ids.liquidFactor, "LFactorEq", 0, [&](auto& w) {
                w.Argument(m.LF1);
                w.Argument(m.LFACTOR);
                w.Argument(m.ZFACTOR);
            });
            qx::Call<QXProc_PPHASEFAC>(eq, 5, ids.vapourFactor, "VFactorEq", 0, [&](auto& w) {
                w.Argument(m.VF1);
                w.Argument(m.VFACTOR);
                w.Argument(m.ZFACTOR);
            });
        } else {
            // The same smooth form as for the salts, except that the tolerance is added as it is
            // and not squared, so slack x fraction = FLASHSMOOTHTOL / 4.
            auto smooth = [&](QX_NOTYPE& slack, QX_NOTYPE& fraction) {
                auto gap = [&] { return Sub(V(slack), V(fraction)); };
                return Sub(V(slack), Mul(qx::R(0.5), Add(gap(), Root(Add(Square(gap()), V(m.FLASHSMOOTHTOL))))));
            };
            eq.Tree(5, "Vapor_Factor", smooth(m.VFACTOR, m.VF1));
            eq.Tree(5, "Liquid_Factor", smooth(m.LFACTOR, m.LF1));
        }
        // Sum of Y + VFACTOR = sum of X + LFACTOR. With both phases present the slacks nearly
        // vanish and the sums agree. Where the vapour is gone, VFACTOR takes up the difference:
        // with the X summing to 1 and a slack of 0.2, the Y sum to 0.8, so the equilibrium
        // relations can still hold.
        if (r.Y)
            eq.Tree(5, "Flash",
                    Sub(Add(qx::Sum(components, [&](QX_StringSetIter& i) { return V((*r.Y)(i.v())); }), V(m.VFACTOR)),
                        Add(qx::Sum(components, [&](QX_StringSetIter& i) { return V(m.X(i.v())); }), V(m.LFACTOR))));
        if (r.EFFTYPE && r.Y && tp) {
            // The leading arguments shared by both equilibrium calls: Y, X, EFF and a constant
            // 0.0. They are kept apart from the trailing ones because the Murphree call puts YIN
            // between the two groups.
            auto fractions = [&](auto& w) {
                Vector(w, components, [&](const char* i) -> QX_VarParam& { return (*r.Y)(i); });
                Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.X(i); });
                Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.EFF(i); });
                w.Argument(0.0);
            };
            auto residuals = [&](auto& w) {
                w.Argument(*r.T);
                w.Argument(*r.P);
                w.Argument(m.VALIDPHASES);
                Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.RESID(i); });
            };
            // Any efficiency type other than "Vaporization" takes the Murphree call, the only one
            // that uses YIN. Both return their results through RESID.
            if (Is(r.EFFTYPE->v(), "Vaporization")) {
                qx::Call<QXProc_PYKX>(eq, 5, ids.vle, "VLE", 0, list, [&](auto& w) {
                    fractions(w);
                    residuals(w);
                });
            } else {
                qx::Call<QXProc_PYKX_MURPHREE>(eq, 5, ids.vleMurphree, "VLE_Murphree", 0, list, [&](auto& w) {
                    fractions(w);
                    Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.YIN(i); });
                    residuals(w);
                });
            }
        }
    }

    // No salt in the liquid where a salt reaction consumes it.
    for (QX_IntegerSetIter s(salts); s.Next();) {
        for (QX_StringSetIter i(components); i.Next();) {
            // A negative coefficient marks a component the reaction consumes. With X held at 0,
            // the salt can appear in the true mixture only through its solid phase or the vapour
            // term of its balance.
            if (qx::props::Coefficient(chem(), s.v(), i.v()) < 0 && Is(qx::props::ComponentType(chem(), i.v()), "Salt"))
                eq.Tree(5, "Salt_comp", Plus(V(m.X(i.v()))));
        }
    }

    // The reactions and the generation they give each component.
    if (!Is(m.TCRXNS.v(), "YES")) {
        // Without reactions each GEN is zero, so the material balance, where written, makes FF
        // equal to TF, that is 1. The return that follows leaves EXT without equations.
        if (r.GEN)
            for (QX_StringSetIter i(components); i.Next();) eq.Tree(5, ids.noReaction, Plus(V((*r.GEN)(i.v()))));
        return;
    }
    const bool chemistryOn = Is(chem().STATUS.v(), "On");
    for (QX_IntegerSetIter k(reactions); k.Next();) {
        const int32_t rx = k.v();
        const char* type = chem().RXN_TYPE(rx).v();
        // Both the chemistry as a whole and this reaction must be on. The flag is used for the
        // Equil and Salt types only.
        const bool on = chemistryOn && Is(chem().RXN_STATUS(rx).v(), "On");
        // The types and coefficients of the components; a component the chemistry does not list
        // passes their defaults as constants.
        auto reaction = [&](auto& w) {
            // T and P are dereferenced here, so both users of this lambda test tp first. The order
            // is T, P, liquid fractions, component types, coefficients; each caller then adds its
            // own results.
            w.Argument(*r.T);
            w.Argument(*r.P);
            Vector(w, components, [&](const char* i) -> QX_VarParam& { return m.X(i); });
            // This array and the next are opened by hand because Vector can only send variables,
            // while an element here may be a constant.
            w.Argument();
            w.SetDimensionSize(qx::ValueSetSize(components));
            for (QX_StringSetIter i(components); i.Next();) qx::props::TypeElement(w, chem(), i.v());
            w.Argument();
            w.SetDimensionSize(qx::ValueSetSize(components));
            for (QX_StringSetIter i(components); i.Next();) qx::props::CoefficientElement(w, chem(), rx, i.v());
        };
        // An equilibrium reaction that is on ties the composition through EQRESID and leaves its
        // extent free; one that is off has its extent set to zero, so it adds nothing to GEN.
        if (Is(type, "Equil")) {
            if (on) {
                if (tp)
                    qx::Call<QXProc_PEQRESID>(eq, 5, ids.equilibrium, "Equilibrium", 0, list, [&](auto& w) {
                        reaction(w);
                        w.Argument(m.EQRESID(rx));
                    });
            } else {
                eq.Tree(5, "Equilibrium_off", Plus(V(m.EXT(rx))));
            }
        } else if (Is(type, "Dis")) {
            for (QX_StringSetIter i(components); i.Next();) {
                // Full dissociation: the consumed component of type Dis has no liquid fraction
                // left. The extent gets no equation of its own here; it follows from the component
                // balances, and the on/off status is not consulted.
                if (qx::props::Coefficient(chem(), rx, i.v()) < 0 && Is(qx::props::ComponentType(chem(), i.v()), "Dis"))
                    eq.Tree(5, "Dis_Rxn", Plus(V(m.X(i.v()))));
            }
        } else if (Is(type, "Salt")) {
            if (on) {
                if (tp)
                    qx::Call<QXProc_PSALTRESID>(eq, 5, ids.saltEquilibrium, "SaltEquilibrium", 0, list, [&](auto& w) {
                        reaction(w);
                        // The slack of this salt goes into its equilibrium, which links the
                        // reaction to the presence of the solid: near zero while the salt is
                        // there, free to grow once it is gone. The reaction number is also the
                        // salt's index.
                        w.Argument(m.SFACTOR(rx));
                        w.Argument(m.EQRESID(rx));
                    });
            } else {
                eq.Tree(5, "Equilibrium_off", Plus(V(m.EXT(rx))));
            }
        }
    }
    if (r.GEN) {
        for (QX_StringSetIter i(components); i.Next();) {
            const QX_SetValue taking = qx::props::ReactionsOf(chem(), i.v());
            // GEN(i) = sum of STOIC(k, i) EXT(k), with consumed components counted negative. An
            // extent of 0.05 for a reaction splitting one component into two ions gives -0.05 for
            // the first and 0.05 for each ion. The component balances at the top take these values
            // up.
            eq.Tree(5, "Extent", Sub(V((*r.GEN)(i.v())), qx::Sum(taking, [&](QX_IntegerSetIter& k) {
                                         return Mul(V(chem().STOIC(k.v(), i.v())), V(m.EXT(k.v())));
                                     })));
        }
    }
}

}  // namespace

template <class Pass>
void QX_PROPS_EFLASH::Equations(Pass& eq) {
    // Shared() is asked anew on each pass, so the equations follow the references as they are
    // bound at that moment.
    FlashEquations(eq, *this, Shared(), kEflashIds);
}

// The template's body is visible only in this source file, so each pass type must be instantiated
// here; a further pass type without its own line would fail to link.
template void QX_PROPS_EFLASH::Equations(qx::StructurePass&);
template void QX_PROPS_EFLASH::Equations(qx::EmitPass&);

template <class Pass>
void QX_PROPS_EFLASH_EXT::Equations(Pass& eq) {
    // The same equations with the second set of identifiers; a statement is passed over where the
    // reference it needs is unbound.
    FlashEquations(eq, *this, Shared(), kEflashExtIds);
}

template void QX_PROPS_EFLASH_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_EFLASH_EXT::Equations(qx::EmitPass&);
