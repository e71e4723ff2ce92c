// The material stream's specified composition: the chain over the composition basis that turns
// fractions or component flows given by the user (blended with assays and blends where they are
// used) into the composition of the feed and the stream's component flows.
#include "streams/material/matstream_terms.h"

using qx::R;
using qx::V;
using qx::stream::Blended;
using qx::stream::Common;
using qx::stream::ForEach;
using qx::stream::Is;
using qx::stream::Item;
using qx::stream::kOwn;
using qx::stream::Quotients;

namespace {

// The statements of a component-flow basis on moles or mass, in label order: with the total flow
// normalised, the blended value, the normalised blend and the flows from the total flow; without,
// the blended value, the flows from the blend, the specified total as a sum (true components), the
// flows from the true-component composition, the flows as specified, and the total as a sum.
struct FlowLabels {
    const char* blendedNormalised;
    const char* normalised;
    const char* fromTotal;
    const char* blended;
    const char* fromBlend;
    const char* specifiedTotal;
    const char* trueFromTotal;
    const char* asSpecified;
    const char* total;
};
constexpr FlowLabels kMoleFlows = {"QX_Eqn270", "QX_Eqn271", "QX_Eqn272", "QX_Eqn273", "QX_Eqn274",
                                   "QX_Eqn275", "QX_Eqn276", "QX_Eqn277", "QX_Eqn278"};
constexpr FlowLabels kMassFlows = {"QX_Eqn279", "QX_Eqn280", "QX_Eqn281", "QX_Eqn282", "QX_Eqn283",
                                   "QX_Eqn284", "QX_Eqn285", "QX_Eqn286", "QX_Eqn287"};

}  // namespace

template <class Pass>
void QX_MATERIALSTREAM::SpecifiedComposition(Pass& eq) {
    const SUValue& components = Components().v();
    const SUValue& feed = (*FEEDINDEX).v();
    const SUValue& feed1 = (*FEEDINDEX1).v();
    const SUValue& inlet = IN_F.Components().v();
    auto blend = [&] { return (*ASSAYBLEND).fv(); };
    auto trueComps = [&] { return Is("Yes", *TRUECOMPS); };

    // The composition y of the feed from fractions w, normalised over the list set: mole fractions
    // by their sum (at least 0.01), mass fractions through the molar weights (the sum at least 0.01
    // over the largest molar weight), standard-liquid-volume fractions through the component
    // volumes (no bound).
    auto moles = [&](const char* label, const SUValue& loop, auto& y, auto& w, const SUValue& sum) {
        ForEach(loop, [&](const char* i) {
            eq.Equation(kOwn, label, V(y(i)) * qx::Max(qx::Sum(sum, Item(w)), R(0.01)), V(w(i)));
        });
    };
    auto masses = [&](const char* label, const SUValue& loop, auto& y, auto& w, const SUValue& sum) {
        ForEach(loop, [&](const char* i) {
            eq.Equation(
                kOwn, label,
                (V(y(i)) * qx::Max(qx::Sum(sum, Quotients(w, *MWC)), R(0.01) / qx::MaxOf(components, Item(*MWC)))) *
                    V((*MWC)(i)),
                V(w(i)));
        });
    };
    auto volumes = [&](const char* label, const SUValue& loop, auto& y, auto& w, const SUValue& sum) {
        ForEach(loop, [&](const char* i) {
            eq.Equation(kOwn, label, (V(y(i)) * qx::Sum(sum, Quotients(w, *VLSTDC))) * V((*VLSTDC)(i)), V(w(i)));
        });
    };

    // A component-flow basis on moles or mass: x the blended flows, xr the specified ones, n the
    // fractions, y the component flows, total and specified the total flows.
    auto flows = [&](const FlowLabels& l, auto& x, auto& xr, auto& n, auto& y, auto& total, auto& specified,
                     const auto& fraction) {
        if ((*TOTFLOWSPEC).fv()) {
            if (blend()) {
                Blended(*this, eq, l.blendedNormalised, x, xr, fraction);
                ForEach(components, [&](const char* i) {
                    eq.Equation(kOwn, l.normalised, V(x(i)), V(n(i)) * qx::Sum(components, Item(x)));
                });
            } else {
                ForEach(components,
                        [&](const char* i) { eq.Equation(kOwn, l.fromTotal, V(y(i)), V(n(i)) * V(total)); });
            }
            return;
        }
        if (blend()) {
            Blended(*this, eq, l.blended, x, xr, fraction);
            ForEach(components, [&](const char* i) { eq.Equation(kOwn, l.fromBlend, V(y(i)), V(x(i))); });
        } else if (trueComps()) {
            eq.Equation(kOwn, l.specifiedTotal, V(specified), qx::Sum(feed, Item(xr)));
            ForEach(components,
                    [&](const char* i) { eq.Equation(kOwn, l.trueFromTotal, V(y(i)), V(n(i)) * V(total)); });
        } else {
            ForEach(Common(components, feed),
                    [&](const char* i) { eq.Equation(kOwn, l.asSpecified, V(y(i)), V(xr(i))); });
        }
        if (Is("No", *TRUECOMPS)) eq.Equation(kOwn, l.total, V(total), qx::Sum(components, Item(y)));
    };

    if (Is("Mole-Frac", *COMPBASIS)) {
        if (blend()) {
            Blended(*this, eq, "QX_Eqn258", *Z, *ZR, qx::stream::kMoleFractions);
            moles("QX_Eqn259", Common(inlet, components), *IN_F.Z, *Z, components);
        } else if (trueComps()) {
            moles("QX_Eqn260", Common(components, feed), *ZR_N, *ZR, feed);
        } else {
            moles("QX_Eqn261", Common(inlet, feed), *IN_F.Z, *ZR, feed);
        }
    } else if (Is("Mass-Frac", *COMPBASIS)) {
        if (blend()) {
            Blended(*this, eq, "QX_Eqn262", *ZM, *ZMR, qx::stream::kMassFractions);
            masses("QX_Eqn263", Common(inlet, components), *IN_F.Z, *ZM, components);
        } else if (trueComps()) {
            masses("QX_Eqn264", Common(components, feed), *ZR_N, *ZMR, Common(feed, components));
        } else {
            masses("QX_Eqn265", Common(inlet, components, feed), *IN_F.Z, *ZMR, Common(feed, components));
        }
    } else if (Is("StdVol-Frac", *COMPBASIS)) {
        if (blend()) {
            Blended(*this, eq, "QX_Eqn266", *ZVLSTD, *ZVLSTDR, qx::stream::kVolumeFractions);
            volumes("QX_Eqn267", Common(inlet, components, feed1), *IN_F.Z, *ZVLSTD, Common(feed1, components));
        } else if (trueComps()) {
            volumes("QX_Eqn268", Common(components, feed), *ZR_N, *ZVLSTDR, Common(feed, components));
        } else {
            volumes("QX_Eqn269", Common(inlet, components, feed), *IN_F.Z, *ZVLSTDR, Common(feed, components));
        }
    } else if (Is("Mole-Flow", *COMPBASIS)) {
        flows(kMoleFlows, *FC, *FCR, *ZN, *FCN, *F, *FR, qx::stream::kMoleFractions);
    } else if (Is("Mass-Flow", *COMPBASIS)) {
        flows(kMassFlows, *FMC, *FMCR, *ZMN, *FMCN, *FM, *FMR, qx::stream::kMassFractions);
    } else if (Is("StdVol-Flow", *COMPBASIS)) {
        if ((*TOTFLOWSPEC).fv()) {
            // With true components and no assays nothing is sent here: kept as given.
            if (blend()) {
                Blended(*this, eq, "QX_Eqn288", *FVLSTDC, *FVLSTDCR, qx::stream::kVolumeFractions);
                ForEach(feed1, [&](const char* i) {
                    eq.Equation(kOwn, "QX_Eqn289", V((*FVLSTDC)(i)), qx::Sum(feed1, Item(*FVLSTDC)) * V((*ZVLSTDN)(i)));
                });
            } else if (Is("No", *TRUECOMPS)) {
                ForEach(feed1, [&](const char* i) {
                    eq.Equation(kOwn, "QX_Eqn290", V((*FVLSTDCN)(i)), V(*FVLSTD) * V((*ZVLSTDN)(i)));
                });
            }
        } else {
            if (blend()) {
                Blended(*this, eq, "QX_Eqn291", *FVLSTDC, *FVLSTDCR, qx::stream::kVolumeFractions);
                ForEach(feed1,
                        [&](const char* i) { eq.Equation(kOwn, "QX_Eqn292", V((*FVLSTDCN)(i)), V((*FVLSTDC)(i))); });
            } else if (trueComps()) {
                eq.Equation(kOwn, "QX_Eqn293", V(*FVLSTDR), qx::Sum(feed, Item(*FVLSTDCR)));
            } else {
                ForEach(Common(feed1, feed),
                        [&](const char* i) { eq.Equation(kOwn, "QX_Eqn294", V((*FVLSTDCN)(i)), V((*FVLSTDCR)(i))); });
            }
            if (Is("No", *TRUECOMPS)) eq.Equation(kOwn, "QX_Eqn295", V(*FVLSTD), qx::Sum(feed1, Item(*FVLSTDCN)));
        }
    }
}

template void QX_MATERIALSTREAM::SpecifiedComposition(qx::StructurePass&);
template void QX_MATERIALSTREAM::SpecifiedComposition(qx::EmitPass&);
