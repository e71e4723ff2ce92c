// The material stream's feed block: the total flow on the chosen basis, the mixture density and
// the total-flow conversions, the compositions and component flows on every basis, then (after
// the specified bases) the concentrations, the specified fractions and the outlet's slip.
#include "streams/material/matstream_terms.h"

using qx::I;
using qx::R;
using qx::V;
using qx::stream::Common;
using qx::stream::ForEach;
using qx::stream::Is;
using qx::stream::IsOneOf;
using qx::stream::Item;
using qx::stream::kOwn;
using qx::stream::Products;
using qx::stream::Quotients;
using qx::stream::Specified;

template <class Pass>
void QX_MATERIALSTREAM::FeedBlock(Pass& eq) {
    TotalFlow(eq);
    DensityAndTotals(eq);
    CompositionBases(eq);
    SpecifiedComposition(eq);
    FeedConcentrations(eq);
}

// The specified total flow of the chosen basis becomes the stream's total flow. Under reverse
// flow the sign of the specified flow picks the port whose availability scales it: the inlet's
// for flow forward (zero included), the outlet's reverse availability otherwise. The specified
// mass and volume flows follow the specified mole flow on the mole, mass and volume bases.
template <class Pass>
void QX_MATERIALSTREAM::TotalFlow(Pass& eq) {
    auto reverse = [&] { return (*GLOBALRFLOW).fv() && (*PDRIVEN).fv(); };
    auto trueComps = [&] { return Is("Yes", *TRUECOMPS); };
    // The tie of a specified flow x to the total flow y, by direction under reverse flow.
    auto directed = [&](int32_t condition, QX_VarParam& test, QX_VarParam& x, QX_VarParam& y, const char* forward,
                        const char* backward) {
        eq.If(
            kOwn, condition, V(test) >= 0, [&] { eq.Equation(kOwn, forward, V(x) * V(*IN_F.AV), V(y)); },
            [&] { eq.Equation(kOwn, backward, V(x) * V(*OUT_P.AVREV), V(y)); });
    };

    if (Is("Mole", *FLOWBASIS)) {
        if (Specified(*FR)) {
            if (reverse()) {
                if (trueComps())
                    directed(49, *FR, *F_T, *F, "QX_Eqn206", "QX_Eqn207");
                else
                    directed(50, *FR, *FR, *F, "QX_Eqn208", "QX_Eqn209");
            } else if (trueComps()) {
                eq.Equation(kOwn, "QX_Eqn210", V(*F_T) * V(*IN_F.AV), V(*F));
            } else {
                eq.Equation(kOwn, "QX_Eqn211", V(*FR) * V(*IN_F.AV), V(*F));
            }
        } else if (trueComps()) {
            eq.Equation(kOwn, "QX_Eqn212", V(*F_T), V(*F));
        } else {
            eq.Equation(kOwn, "QX_Eqn213", V(*FR), V(*F));
        }
        if (trueComps() && Is("Mass-Flow", *COMPBASIS) && !(*TOTFLOWSPEC).fv())
            eq.Equation(kOwn, "QX_Eqn214", V(*FMR), V(*FR) * V(*MW_A));
        else
            eq.Equation(kOwn, "QX_Eqn215", V(*FMR), V(*FR) * V(*MW));
        eq.Equation(kOwn, "QX_Eqn216", V(*FR), V(*FVR) * V(*RHO));
    } else if (Is("Mass", *FLOWBASIS)) {
        if (Specified(*FMR)) {
            if (reverse())
                directed(57, *FMR, *FMR, *FM, "QX_Eqn217", "QX_Eqn218");
            else
                eq.Equation(kOwn, "QX_Eqn219", V(*FMR) * V(*IN_F.AV), V(*FM));
        } else if (trueComps()) {
            eq.Equation(kOwn, "QX_Eqn220", V(*F_T), V(*F));
        } else {
            eq.Equation(kOwn, "QX_Eqn221", V(*FMR), V(*FM));
        }
        if (trueComps())
            eq.Equation(kOwn, "QX_Eqn222", V(*FMR), V(*FR) * V(*MW_A));
        else
            eq.Equation(kOwn, "QX_Eqn223", V(*FMR), V(*FR) * V(*MW));
        eq.Equation(kOwn, "QX_Eqn224", V(*FR), V(*FVR) * V(*RHO));
    } else if (Is("Volume", *FLOWBASIS)) {
        // Under reverse flow a specified volume flow has no tie of its own here: kept as given.
        if (Specified(*FVR)) {
            if (!reverse()) eq.Equation(kOwn, "QX_Eqn225", V(*FVR) * V(*IN_F.AV), V(*FV));
        } else {
            eq.Equation(kOwn, "QX_Eqn226", V(*FVR), V(*FV));
        }
        eq.Equation(kOwn, "QX_Eqn227", V(*FMR), V(*FR) * V(*MW));
        eq.Equation(kOwn, "QX_Eqn228", V(*FR), V(*FVR) * V(*RHO));
    } else if (Is("StdVol", *FLOWBASIS)) {
        if (Specified(*FVLSTDR)) {
            if (reverse()) {
                if (trueComps())
                    directed(67, *FVLSTDR, *F_T, *F, "QX_Eqn229", "QX_Eqn230");
                else
                    directed(68, *FVLSTDR, *FVLSTDR, *FVLSTD, "QX_Eqn231", "QX_Eqn232");
            } else if (trueComps()) {
                eq.Equation(kOwn, "QX_Eqn233", V(*F_T) * V(*IN_F.AV), V(*F));
            } else {
                eq.Equation(kOwn, "QX_Eqn234", V(*FVLSTDR) * V(*IN_F.AV), V(*FVLSTD));
            }
        } else if (trueComps()) {
            eq.Equation(kOwn, "QX_Eqn235", V(*F_T), V(*F));
        } else {
            eq.Equation(kOwn, "QX_Eqn236", V(*FVLSTDR), V(*FVLSTD));
        }
    }
}

// Whether the standard liquid volume is in use: as the flow basis, or in the composition basis.
bool QX_MATERIALSTREAM::StandardVolumes() {
    return Is("StdVol", *FLOWBASIS) || IsOneOf(*COMPBASIS, "StdVol-Flow\"StdVol-Frac\"");
}

// The molar density from the phases' densities and fractions (where there is more than one
// phase), tied to the inlet's molar volume; the volume and mass flows from the mole flow; and the
// standard-liquid-volume total flows when that volume is in use.
template <class Pass>
void QX_MATERIALSTREAM::DensityAndTotals(Pass& eq) {
    if (Is("Liquid-FreeWater", *VALIDPHASES)) {
        eq.Equation(kOwn, "QX_Eqn237", I(1), V(*RHO) * (V(*LF1) / V(*RHOL1) + (I(1) - V(*LF1)) / V(*RHOL2)));
    } else if (Is("Vapor-Liquid", *VALIDPHASES)) {
        eq.Equation(kOwn, "QX_Eqn238", I(1), V(*RHO) * (V(*VF) / V(*RHOV) + (I(1) - V(*VF)) / V(*RHOL)));
    } else if (Is("Vapor-Liquid-FreeWater", *VALIDPHASES) || Is("Vapor-Liquid-Liquid", *VALIDPHASES)) {
        eq.Equation(kOwn, "QX_Eqn239", I(1),
                    V(*RHO) * ((V(*VF) / V(*RHOV) + V(*LF1) / V(*RHOL1)) + ((I(1) - V(*VF)) - V(*LF1)) / V(*RHOL2)));
    }
    eq.Equation(kOwn, "QX_Eqn240", R(1.0), V(*IN_F.V) * V(*RHO));
    eq.Equation(kOwn, "QX_Eqn241", V(*F), V(*FV) * V(*RHO));
    eq.Equation(kOwn, "QX_Eqn242", V(*FM), V(*F) * V(*MW));
    if (!StandardVolumes()) return;
    const SUValue& components = Components().v();
    if (Is("Yes", *TRUECOMPS)) {
        eq.Equation(kOwn, "QX_Eqn243", V(*FVLSTDR), V(*FR) * qx::Sum(components, Products(*ZR_N, *VLSTDC)));
        if (Is("StdVol-Flow", *COMPBASIS) && !(*TOTFLOWSPEC).fv() && !(*PDRIVEN).fv())
            eq.Equation(kOwn, "QX_Eqn244", V(*F), V(*F_T));
    } else {
        eq.Equation(kOwn, "QX_Eqn245", V(*FVLSTD), V(*F) * qx::Sum(components, Products(*ZN, *VLSTDC)));
    }
}

// Mass and standard-liquid-volume fractions from the mole fractions, and the component flows on
// each basis: from the total flow and the fractions, or, where the composition basis names the
// component flows and no assays or blends are used, the specified component flows tied to the
// composition of the feed.
template <class Pass>
void QX_MATERIALSTREAM::CompositionBases(Pass& eq) {
    const SUValue& components = Components().v();
    const SUValue& feed = (*FEEDINDEX).v();
    const SUValue& feed1 = (*FEEDINDEX1).v();
    const SUValue& inlet = IN_F.Components().v();
    auto trueComps = [&] { return Is("Yes", *TRUECOMPS); };

    if (trueComps()) {
        ForEach(components, [&](const char* c) {
            eq.Equation(kOwn, "QX_Eqn246", V((*ZMN)(c)) * qx::Sum(components, Products(*MWC, *ZN)),
                        (qx::Sum(components, Item(*ZN)) * V((*ZN)(c))) * V((*MWC)(c)));
        });
    } else {
        ForEach(components, [&](const char* c) {
            eq.Equation(kOwn, "QX_Eqn247", V((*ZMN)(c)) * V(*MW), V((*ZN)(c)) * V((*MWC)(c)));
        });
    }
    if (Is("No", *TRUECOMPS) && StandardVolumes()) {
        ForEach(Common(components, feed1), [&](const char* c) {
            eq.Equation(
                kOwn, "QX_Eqn248",
                (V((*ZN)(c)) * qx::Sum(Common(feed1, components), Quotients(*ZVLSTDN, *VLSTDC))) * V((*VLSTDC)(c)),
                qx::Abs(V((*ZVLSTDN)(c))));
        });
    }

    if (Is("Mole-Flow", *COMPBASIS) && !(*ASSAYBLEND).fv()) {
        if (trueComps())
            ForEach(Common(feed, components), [&](const char* c) {
                eq.Equation(kOwn, "QX_Eqn249", V((*FCR)(c)), qx::Sum(feed, Item(*FCR)) * V((*ZR_N)(c)));
            });
        else
            ForEach(Common(feed, inlet), [&](const char* c) {
                eq.Equation(kOwn, "QX_Eqn250", V((*FCR)(c)), qx::Sum(feed, Item(*FCR)) * V((*IN_F.Z)(c)));
            });
    } else {
        ForEach(components, [&](const char* c) { eq.Equation(kOwn, "QX_Eqn251", V((*FCN)(c)), V(*F) * V((*ZN)(c))); });
    }

    if (Is("Mass-Flow", *COMPBASIS) && !(*ASSAYBLEND).fv()) {
        if (trueComps())
            ForEach(Common(components, feed), [&](const char* c) {
                eq.Equation(kOwn, "QX_Eqn252",
                            (V((*ZR_N)(c)) * qx::Sum(Common(feed, components), Quotients(*FMCR, *MWC))) * V((*MWC)(c)),
                            V((*FMCR)(c)));
            });
        else
            ForEach(Common(inlet, feed, components), [&](const char* c) {
                eq.Equation(kOwn, "QX_Eqn253", V((*IN_F.Z)(c)),
                            V((*FMCR)(c)) / (V((*MWC)(c)) *
                                             (R(1e-05) + qx::Sum(Common(feed, components), Quotients(*FMCR, *MWC)))));
            });
    } else {
        ForEach(components,
                [&](const char* c) { eq.Equation(kOwn, "QX_Eqn254", V((*FMCN)(c)), V(*FM) * V((*ZMN)(c))); });
    }

    if (!StandardVolumes()) return;
    if (Is("StdVol-Flow", *COMPBASIS) && !(*ASSAYBLEND).fv()) {
        if (trueComps())
            ForEach(Common(components, feed), [&](const char* c) {
                eq.Equation(kOwn, "QX_Eqn255",
                            (V((*ZR_N)(c)) * qx::Sum(Common(feed, components), Quotients(*FVLSTDCR, *VLSTDC))) *
                                V((*VLSTDC)(c)),
                            V((*FVLSTDCR)(c)));
            });
        else
            ForEach(Common(inlet, components, feed), [&](const char* c) {
                eq.Equation(kOwn, "QX_Eqn256",
                            (V((*IN_F.Z)(c)) * qx::Sum(Common(feed, components), Quotients(*FVLSTDCR, *VLSTDC))) *
                                V((*VLSTDC)(c)),
                            V((*FVLSTDCR)(c)));
            });
    } else if (Is("No", *TRUECOMPS)) {
        ForEach(feed1, [&](const char* c) {
            eq.Equation(kOwn, "QX_Eqn257", V((*FVLSTDCN)(c)), V(*FVLSTD) * V((*ZVLSTDN)(c)));
        });
    }
}

// The concentrations from fractions and densities, the specified mole and mass fractions where
// the composition basis does not give them, the specified mass vapour fraction of a stream with
// vapour and liquid, and the outlet's slip: the inlet's when a cut stream's inlet slip is
// matched, else 1.
template <class Pass>
void QX_MATERIALSTREAM::FeedConcentrations(Pass& eq) {
    const SUValue& components = Components().v();
    const SUValue& feed = (*FEEDINDEX).v();
    const SUValue& inlet = IN_F.Components().v();
    auto trueComps = [&] { return Is("Yes", *TRUECOMPS); };

    if (trueComps() && Is("Mole-Conc", *COMPBASIS))
        ForEach(Common(feed, components),
                [&](const char* i) { eq.Equation(kOwn, "QX_Eqn296", V((*C)(i)), V((*ZR_N)(i)) * V(*RHO_A)); });
    else
        ForEach(Common(feed, components),
                [&](const char* i) { eq.Equation(kOwn, "QX_Eqn297", V((*C)(i)), V((*ZN)(i)) * V(*RHO)); });
    if (trueComps() && Is("Mass-Conc", *COMPBASIS))
        ForEach(Common(feed, components, components), [&](const char* i) {
            eq.Equation(kOwn, "QX_Eqn298", V((*CM)(i)), (V((*ZR_N)(i)) * V((*MWC)(i))) * V(*RHO_A));
        });
    else
        ForEach(Common(feed, components),
                [&](const char* i) { eq.Equation(kOwn, "QX_Eqn299", V((*CM)(i)), V((*ZMN)(i)) * V(*RHOM)); });

    if (!Is("Mass-Frac", *COMPBASIS)) {
        if (trueComps())
            ForEach(Common(feed, components, components), [&](const char* i) {
                eq.Equation(kOwn, "QX_Eqn300", V((*ZMR)(i)) * qx::Sum(components, Products(*MWC, *ZR_N)),
                            (qx::Sum(components, Item(*ZR_N)) * V((*ZR_N)(i))) * V((*MWC)(i)));
            });
        else
            ForEach(Common(feed, components),
                    [&](const char* i) { eq.Equation(kOwn, "QX_Eqn301", V((*ZMR)(i)), V((*ZMN)(i))); });
    }
    if (!Is("Mole-Frac", *COMPBASIS)) {
        if (trueComps())
            ForEach(Common(feed, components),
                    [&](const char* i) { eq.Equation(kOwn, "QX_Eqn302", V((*ZR)(i)), V((*ZR_N)(i))); });
        else
            ForEach(Common(feed, components),
                    [&](const char* i) { eq.Equation(kOwn, "QX_Eqn303", V((*ZR)(i)), V((*ZN)(i))); });
    }
    if (IsOneOf(*VALIDPHASES, qx::stream::kVapourLiquid))
        eq.Equation(kOwn, "QX_Eqn304", V(*VFMR) * qx::Sum(Common(components, inlet), Products(*MWC, *IN_F.Z)),
                    (V(*VFR) * V(*MWV)) * qx::Sum(inlet, Item(*IN_F.Z)));
    if (qx::stream::Connected(IN_F)) {
        if ((*IN_F.SLIP).ISMATCHED().v())
            eq.Equation(kOwn, "QX_Eqn305", V(*OUT_P.SLIP), V(*IN_F.SLIP));
        else
            eq.Tree(kOwn, "QX_Eqn306", qx::stream::AtOne(*OUT_P.SLIP));
    } else {
        eq.Tree(kOwn, "QX_Eqn307", qx::stream::AtOne(*OUT_P.SLIP));
    }
}

#define QX_MATSTREAM_INSTANTIATE(F)                         \
    template void QX_MATERIALSTREAM::F(qx::StructurePass&); \
    template void QX_MATERIALSTREAM::F(qx::EmitPass&);
QX_MATSTREAM_INSTANTIATE(FeedBlock)
QX_MATSTREAM_INSTANTIATE(TotalFlow)
QX_MATSTREAM_INSTANTIATE(DensityAndTotals)
QX_MATSTREAM_INSTANTIATE(CompositionBases)
QX_MATSTREAM_INSTANTIATE(FeedConcentrations)
#undef QX_MATSTREAM_INSTANTIATE
