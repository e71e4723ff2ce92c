// The material stream's block for a connected inlet: the true-component feed under reverse flow,
// the component flows and totals of a stream that is not cut, its total flows bound to the
// specified ones by flow direction, and the outlet's reverse-flow composition and slip.
#include "frame/arguments.h"
#include "procedures/classes.h"
#include "streams/material/matstream_terms.h"

using qx::R;
using qx::V;
using qx::stream::AtOne;
using qx::stream::Blended;
using qx::stream::Common;
using qx::stream::ForEach;
using qx::stream::Is;
using qx::stream::Item;
using qx::stream::kOwn;
using qx::stream::Products;

template <class Pass>
void QX_MATERIALSTREAM::ConnectedInletBlock(Pass& eq) {
    const SUValue& components = Components().v();
    auto reverse = [&] { return (*GLOBALRFLOW).fv() && (*PDRIVEN).fv(); };
    auto trueComps = [&] { return Is("Yes", *TRUECOMPS); };

    // Material running back in through the outlet brings the true-component feed of the outlet's
    // reverse composition.
    if (trueComps() && reverse()) {
        eq.Equation(kOwn, "QX_Eqn308", V(*FR), V(*F_T) * (R(1.0) - qx::Sum(components, Item(*GEN))));
        ForEach(Common(components, OUT_P.Components().v(), components), [&](const char* i) {
            eq.Equation(kOwn, "QX_Eqn309", V(*FR) * V((*ZR_N)(i)), V(*F_T) * (V((*OUT_P.ZREV)(i)) - V((*GEN)(i))));
        });
        qx::Call<QXProc_PMOLWEIGHT>(eq, kOwn, 116832776, "QX_Eqn310", 0, Components(), [&](auto& w) {
            qx::props::ArrayArgument(w, *ZR_N, components);
            w.Argument(*MW_A);
        });
    }
    if (Is("Cut", *PASSTHROUGH)) return;

    ForEach(components, [&](const char* i) { eq.Equation(kOwn, "QX_Eqn311", V((*FCN)(i)), V(*F) * V((*ZN)(i))); });
    ForEach(components, [&](const char* i) {
        eq.Equation(kOwn, "QX_Eqn312", V((*ZMN)(i)) * qx::Sum(components, Products(*ZN, *MWC)),
                    V((*ZN)(i)) * V((*MWC)(i)));
    });
    ForEach(components,
            [&](const char* i) { eq.Equation(kOwn, "QX_Eqn313", V((*FMCN)(i)), V((*FCN)(i)) * V((*MWC)(i))); });
    eq.Equation(kOwn, "QX_Eqn314", V(*FM), qx::Sum(components, Item(*FMCN)));
    eq.Equation(kOwn, "QX_Eqn315", V(*F), V(*FV) * V(*RHO));
    eq.Equation(kOwn, "QX_Eqn316", R(1.0), V(*IN_F.V) * V(*RHO));

    // The total mole flow from the specified one; under reverse flow through the inlet's
    // availability forward and the outlet's reverse availability backward.
    if (qx::stream::Specified(*FR)) {
        if (reverse()) {
            eq.If(
                kOwn, 139, V(*FR) >= 0,
                [&] {
                    if (trueComps())
                        eq.Equation(kOwn, "QX_Eqn317", V(*F), V(*F_T) * V(*IN_F.AV));
                    else
                        eq.Equation(kOwn, "QX_Eqn318", V(*F), V(*FR) * V(*IN_F.AV));
                },
                [&] {
                    if (trueComps())
                        eq.Equation(kOwn, "QX_Eqn319", V(*F), V(*F_T) * V(*OUT_P.AVREV));
                    else
                        eq.Equation(kOwn, "QX_Eqn320", V(*F), V(*FR) * V(*OUT_P.AVREV));
                });
        } else {
            eq.Equation(kOwn, "QX_Eqn321", V(*F), V(*FR) * V(*IN_F.AV));
        }
    } else if (trueComps() && reverse()) {
        eq.Equation(kOwn, "QX_Eqn322", V(*F_T), V(*FR));
    } else {
        eq.Equation(kOwn, "QX_Eqn323", V(*F), V(*FR));
    }

    // The total mass flow from the specified one, the same way.
    if (qx::stream::Specified(*FMR)) {
        if (reverse()) {
            eq.If(
                kOwn, 145, V(*FMR) >= 0, [&] { eq.Equation(kOwn, "QX_Eqn324", V(*FM), V(*FMR) * V(*IN_F.AV)); },
                [&] { eq.Equation(kOwn, "QX_Eqn325", V(*FM), V(*FMR) * V(*OUT_P.AVREV)); });
            if (trueComps()) eq.Equation(kOwn, "QX_Eqn326", V(*FMR), V(*FR) * V(*MW_A));
        } else {
            eq.Equation(kOwn, "QX_Eqn327", V(*FM), V(*FMR) * V(*IN_F.AV));
        }
    } else if (trueComps() && reverse()) {
        eq.Equation(kOwn, "QX_Eqn328", V(*F_T) * V(*MW), V(*FMR));
    } else {
        eq.Equation(kOwn, "QX_Eqn329", V(*FM), V(*FMR));
    }

    ReverseOutlet(eq);
}

// With the outlet open under reverse flow, what runs back in through it has the stream's
// specified composition (as mass fractions on the mass bases, as mole fractions otherwise) and
// the outlet's reverse availability is 1. The outlet's slip is the inlet's when that one is
// matched, else 1.
template <class Pass>
void QX_MATERIALSTREAM::ReverseOutlet(Pass& eq) {
    const SUValue& components = Components().v();
    const SUValue& feed = (*FEEDINDEX).v();
    const SUValue& outlet = OUT_P.Components().v();

    if (!qx::stream::Connected(OUT_P) && (*GLOBALRFLOW).fv() && (*PDRIVEN).fv()) {
        if (qx::stream::IsOneOf(*COMPBASIS, "Mass-Conc\"Mass-Flow\"Mass-Frac\"")) {
            // y(i) normalised as mole fractions of the mass fractions w over the list set.
            auto massRow = [&](const char* label, const SUValue& loop, auto& y, auto& w, const SUValue& sum) {
                ForEach(loop, [&](const char* i) {
                    eq.Equation(kOwn, label,
                                (qx::Sum(outlet, Item(*OUT_P.ZREV)) * V(y(i))) * (V((*MWC)(i)) * qx::Sum(sum, Item(w))),
                                V(w(i)) * qx::Sum(Common(components, outlet), Products(*MWC, *OUT_P.ZREV)));
                });
            };
            if ((*ASSAYBLEND).fv()) {
                Blended(*this, eq, "QX_Eqn330", *ZM, *ZMR, qx::stream::kMassFractions);
                massRow("QX_Eqn331", Common(outlet, components, components), *OUT_P.ZREV, *ZM, components);
            } else if (Is("Yes", *TRUECOMPS)) {
                massRow("QX_Eqn332", Common(components, feed), *ZR_N, *ZMR, feed);
            } else {
                massRow("QX_Eqn333", Common(outlet, components, feed), *OUT_P.ZREV, *ZMR, feed);
            }
        } else {
            auto moleRow = [&](const char* label, const SUValue& loop, auto& y, auto& w, const SUValue& sum) {
                ForEach(loop,
                        [&](const char* i) { eq.Equation(kOwn, label, V(y(i)) * qx::Sum(sum, Item(w)), V(w(i))); });
            };
            if ((*ASSAYBLEND).fv()) {
                Blended(*this, eq, "QX_Eqn334", *Z, *ZR, qx::stream::kMoleFractions);
                moleRow("QX_Eqn335", Common(outlet, components), *OUT_P.ZREV, *Z, components);
            } else if (Is("Yes", *TRUECOMPS)) {
                moleRow("QX_Eqn336", Common(components, feed), *ZR_N, *ZR, feed);
            } else {
                moleRow("QX_Eqn337", Common(outlet, feed), *OUT_P.ZREV, *ZR, feed);
            }
        }
        eq.Tree(kOwn, "QX_Eqn338", AtOne(*OUT_P.AVREV));
    }
    if ((*IN_F.SLIP).ISMATCHED().v())
        eq.Equation(kOwn, "QX_Eqn339", V(*OUT_P.SLIP), V(*IN_F.SLIP));
    else
        eq.Tree(kOwn, "QX_Eqn340", AtOne(*OUT_P.SLIP));
}

template void QX_MATERIALSTREAM::ConnectedInletBlock(qx::StructurePass&);
template void QX_MATERIALSTREAM::ConnectedInletBlock(qx::EmitPass&);
template void QX_MATERIALSTREAM::ReverseOutlet(qx::StructurePass&);
template void QX_MATERIALSTREAM::ReverseOutlet(qx::EmitPass&);
