// The material stream's evaluation helpers: the sums and maxima of its model text computed from
// current values. Helpers that compute the same thing share one function below.
#include <cfloat>

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "streams/material/matstream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_MATERIALSTREAM;
using qx::stream::At;
using qx::stream::Common;
using qx::stream::Masses;
using qx::stream::Mix;
using qx::stream::Moles;
using qx::stream::Sum;
using qx::stream::SumOfProducts;
using qx::stream::SumOfQuotients;
using qx::stream::Volumes;

// The caller's current element when the feed index holds it; empty otherwise.
QX_StrSetValue FedElement(Stream& s, QX_StringSetIter& it) { return qx::stream::FedElement((*s.FEEDINDEX).v(), it); }

// The largest component molar weight (k = -1), or whether the k-th one (from 0) equals v.
double MaxWeight(Stream& s, int32_t k, double v) {
    // Starting at the lowest finite double lets the first weight found replace it, whatever its
    // size.
    double acc = -DBL_MAX;
    // The flag is fixed before the loop because k itself counts down there. Reading k afresh on
    // each turn would confuse a countdown with the -1 that asks for the maximum.
    const bool indexed = k != -1;
    QX_StringSetIter i(s.Components().v());
    while (i.Next()) {
        QX_MOLWEIGHT* a = At(s.MWC, i.v());
        if (indexed) {
            // The comparison is exact, with no tolerance, so v has to be the very value held by
            // the component. Components tied at the same weight each answer 1.0 when asked for by
            // their own position, and a component without a weight answers 0.0.
            if (k == 0) return a != nullptr && a->v() == v ? 1.0 : 0.0;
            // Every component uses up a position, even one with no weight, so k follows the order
            // of the component set. With k = 2 the first two turns bring it to 1 and then 0, and
            // the third component is the one compared.
            --k;
        } else if (a != nullptr) {
            // Components without a weight are left out of the maximum instead of counting as zero.
            acc = qx::MaxReal(acc, a->v());
        }
    }
    // For the maximum, a set in which no component has a weight leaves the starting value
    // -DBL_MAX, which callers must not take for a real weight.
    return acc;
}

}  // namespace

// The same sum of GEN over the components appears in QX_Eqn308, where one minus it scales F_T to
// give FR.
double QX_MATERIALSTREAM::Sigma116688344() { return Sum(Components().v(), GEN); }
double QX_MATERIALSTREAM::Sigma116984392() { return Sum(Components().v(), GEN); }
// This has the form used in QX_Eqn243, on the ZR_N composition; the next helper is its counterpart
// on ZN, as in QX_Eqn245. Swapping the two arrays would mix the true-component and ordinary
// branches.
double QX_MATERIALSTREAM::Sigma116210056() { return SumOfProducts(Components().v(), ZR_N, VLSTDC); }
double QX_MATERIALSTREAM::Sigma116210616() { return SumOfProducts(Components().v(), ZN, VLSTDC); }
double QX_MATERIALSTREAM::Sigma116211176(QX_StringSetIter&) { return SumOfProducts(Components().v(), MWC, ZN); }
double QX_MATERIALSTREAM::Sigma116211616(QX_StringSetIter&) { return Sum(Components().v(), ZN); }
double QX_MATERIALSTREAM::Sigma116212416(QX_StringSetIter&) {
    return SumOfQuotients(Common((*FEEDINDEX1).v(), Components().v()), ZVLSTDN, VLSTDC);
}
double QX_MATERIALSTREAM::Sigma116698808(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FCR); }
double QX_MATERIALSTREAM::Sigma116699096(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FCR); }
// Mass flows over molar weights add up to a mole flow, as in QX_Eqn252 and QX_Eqn253. Flows 36 and
// 88 with weights 18 and 44 give 2 + 2 = 4. The 1e-05 that QX_Eqn253 adds to its denominator is
// not part of this sum.
double QX_MATERIALSTREAM::Sigma116213576(QX_StringSetIter&) {
    return SumOfQuotients(Common((*FEEDINDEX).v(), Components().v()), FMCR, MWC);
}
// The iterator is passed on only to satisfy the signature; the target ignores it, so the result is
// the same for each element of the caller's loop.
double QX_MATERIALSTREAM::Sigma116214896(QX_StringSetIter& it) { return Sigma116213576(it); }
double QX_MATERIALSTREAM::Sigma116215656(QX_StringSetIter&) {
    return SumOfQuotients(Common((*FEEDINDEX).v(), Components().v()), FVLSTDCR, VLSTDC);
}
double QX_MATERIALSTREAM::Sigma116216656(QX_StringSetIter& it) { return Sigma116215656(it); }
// Summing over a set that holds at most the caller's current element works as a condition: a
// component in FEEDINDEX contributes its own ZR, and one outside it leaves nothing to add.
double QX_MATERIALSTREAM::Sigma116217656(QX_StringSetIter& it) { return Sum(FedElement(*this, it), ZR); }
double QX_MATERIALSTREAM::Sigma117064072(QX_StringSetIter& it) { return Sum(FedElement(*this, it), ZR); }
// Unlike the plain sums, this depends on where the caller's iterator stands: it.v() selects the
// component for which the assays are mixed. The blend helpers below work the same way over
// BLENDNAMES.
double QX_MATERIALSTREAM::Sigma116218016(QX_StringSetIter& it) {
    return Mix((*ASSAYNAMES).v(), ZR, ASSAYS, Moles, it.v());
}
// Here the forwarded iterator matters, since the target reads its current element.
double QX_MATERIALSTREAM::Sigma117064432(QX_StringSetIter& it) { return Sigma116218016(it); }
double QX_MATERIALSTREAM::Sigma116218536(QX_StringSetIter& it) {
    return Mix((*BLENDNAMES).v(), ZR, BLENDS, Moles, it.v());
}
double QX_MATERIALSTREAM::Sigma117064952(QX_StringSetIter& it) { return Sigma116218536(it); }
double QX_MATERIALSTREAM::Sigma116702744(QX_StringSetIter&) { return Sum(Components().v(), Z); }
double QX_MATERIALSTREAM::Sigma116993320(QX_StringSetIter&) { return Sum(Components().v(), Z); }
// The sum is taken as it stands, so specified fractions need not add up to 1. In QX_Eqn337,
// entries of 2 and 3 give a sum of 5 and normalised values of 0.4 and 0.6.
double QX_MATERIALSTREAM::Sigma116703032(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZR); }
double QX_MATERIALSTREAM::Sigma116703320(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZR); }
double QX_MATERIALSTREAM::Sigma116993608(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZR); }
double QX_MATERIALSTREAM::Sigma116993896(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZR); }
double QX_MATERIALSTREAM::Sigma116219656(QX_StringSetIter& it) { return Sum(FedElement(*this, it), ZMR); }
double QX_MATERIALSTREAM::Sigma117057112(QX_StringSetIter& it) { return Sum(FedElement(*this, it), ZMR); }
// The basis argument goes with the array: Masses with ZMR and FMCR, Moles with ZR and FCR, Volumes
// with ZVLSTDR and FVLSTDCR. Changing one without the other would mix bases.
double QX_MATERIALSTREAM::Sigma116220016(QX_StringSetIter& it) {
    return Mix((*ASSAYNAMES).v(), ZMR, ASSAYS, Masses, it.v());
}
double QX_MATERIALSTREAM::Sigma117057472(QX_StringSetIter& it) { return Sigma116220016(it); }
double QX_MATERIALSTREAM::Sigma116220536(QX_StringSetIter& it) {
    return Mix((*BLENDNAMES).v(), ZMR, BLENDS, Masses, it.v());
}
double QX_MATERIALSTREAM::Sigma117057992(QX_StringSetIter& it) { return Sigma116220536(it); }
double QX_MATERIALSTREAM::Sigma116221416(QX_StringSetIter&) { return SumOfQuotients(Components().v(), ZM, MWC); }
// The three maximum helpers pass k and v through unchanged, so each serves both the search for the
// maximum and the test of a single position.
double QX_MATERIALSTREAM::Max116221856(QX_StringSetIter&, int32_t k, double v) { return MaxWeight(*this, k, v); }
double QX_MATERIALSTREAM::Max116223096(QX_StringSetIter&, int32_t k, double v) { return MaxWeight(*this, k, v); }
double QX_MATERIALSTREAM::Max117035472(QX_StringSetIter&, int32_t k, double v) { return MaxWeight(*this, k, v); }
double QX_MATERIALSTREAM::Sigma116222576(QX_StringSetIter&) {
    return SumOfQuotients(Common((*FEEDINDEX).v(), Components().v()), ZMR, MWC);
}
double QX_MATERIALSTREAM::Sigma117034952(QX_StringSetIter& it) { return Sigma116222576(it); }
double QX_MATERIALSTREAM::Sigma117036152(QX_StringSetIter& it) { return Sum(FedElement(*this, it), ZVLSTDR); }
double QX_MATERIALSTREAM::Sigma117036512(QX_StringSetIter& it) {
    return Mix((*ASSAYNAMES).v(), ZVLSTDR, ASSAYS, Volumes, it.v());
}
double QX_MATERIALSTREAM::Sigma117037032(QX_StringSetIter& it) {
    return Mix((*BLENDNAMES).v(), ZVLSTDR, BLENDS, Volumes, it.v());
}
// ZVLSTD runs over FEEDINDEX1, whereas the specified ZVLSTDR in the next helper runs over
// FEEDINDEX. The two sets are separate members and must not be interchanged, even though the
// quotients look alike.
double QX_MATERIALSTREAM::Sigma117037872(QX_StringSetIter&) {
    return SumOfQuotients(Common((*FEEDINDEX1).v(), Components().v()), ZVLSTD, VLSTDC);
}
double QX_MATERIALSTREAM::Sigma117038792(QX_StringSetIter&) {
    return SumOfQuotients(Common((*FEEDINDEX).v(), Components().v()), ZVLSTDR, VLSTDC);
}
double QX_MATERIALSTREAM::Sigma117039792(QX_StringSetIter& it) { return Sigma117038792(it); }
double QX_MATERIALSTREAM::Sigma117040712(QX_StringSetIter& it) { return Sum(FedElement(*this, it), FCR); }
double QX_MATERIALSTREAM::Sigma117042512(QX_StringSetIter& it) { return Sum(FedElement(*this, it), FCR); }
double QX_MATERIALSTREAM::Sigma117041072(QX_StringSetIter& it) {
    return Mix((*ASSAYNAMES).v(), FCR, ASSAYS, Moles, it.v());
}
double QX_MATERIALSTREAM::Sigma117042872(QX_StringSetIter& it) { return Sigma117041072(it); }
double QX_MATERIALSTREAM::Sigma117041592(QX_StringSetIter& it) {
    return Mix((*BLENDNAMES).v(), FCR, BLENDS, Moles, it.v());
}
double QX_MATERIALSTREAM::Sigma117043392(QX_StringSetIter& it) { return Sigma117041592(it); }
double QX_MATERIALSTREAM::Sigma116973448(QX_StringSetIter&) { return Sum(Components().v(), FC); }
// Specified flows are summed over FEEDINDEX, while the FCN of the next helper are summed over the
// stream's components. The mass-flow pair FMCR and FMCN further down keeps the same split.
double QX_MATERIALSTREAM::Sigma116974856() { return Sum((*FEEDINDEX).v(), FCR); }
double QX_MATERIALSTREAM::Sigma116975400() { return Sum(Components().v(), FCN); }
double QX_MATERIALSTREAM::Sigma117044392(QX_StringSetIter& it) { return Sum(FedElement(*this, it), FMCR); }
double QX_MATERIALSTREAM::Sigma117046192(QX_StringSetIter& it) { return Sum(FedElement(*this, it), FMCR); }
double QX_MATERIALSTREAM::Sigma117044752(QX_StringSetIter& it) {
    return Mix((*ASSAYNAMES).v(), FMCR, ASSAYS, Masses, it.v());
}
double QX_MATERIALSTREAM::Sigma117046552(QX_StringSetIter& it) { return Sigma117044752(it); }
double QX_MATERIALSTREAM::Sigma117045272(QX_StringSetIter& it) {
    return Mix((*BLENDNAMES).v(), FMCR, BLENDS, Masses, it.v());
}
double QX_MATERIALSTREAM::Sigma117047072(QX_StringSetIter& it) { return Sigma117045272(it); }
double QX_MATERIALSTREAM::Sigma116976552(QX_StringSetIter&) { return Sum(Components().v(), FMC); }
double QX_MATERIALSTREAM::Sigma116977960() { return Sum((*FEEDINDEX).v(), FMCR); }
// QX_Eqn314 sets the total mass flow FM equal to this sum.
double QX_MATERIALSTREAM::Sigma116978504() { return Sum(Components().v(), FMCN); }
double QX_MATERIALSTREAM::Sigma116986024() { return Sum(Components().v(), FMCN); }
double QX_MATERIALSTREAM::Sigma117048072(QX_StringSetIter& it) { return Sum(FedElement(*this, it), FVLSTDCR); }
double QX_MATERIALSTREAM::Sigma117049872(QX_StringSetIter& it) { return Sum(FedElement(*this, it), FVLSTDCR); }
double QX_MATERIALSTREAM::Sigma117048432(QX_StringSetIter& it) {
    return Mix((*ASSAYNAMES).v(), FVLSTDCR, ASSAYS, Volumes, it.v());
}
double QX_MATERIALSTREAM::Sigma117050232(QX_StringSetIter& it) { return Sigma117048432(it); }
double QX_MATERIALSTREAM::Sigma117048952(QX_StringSetIter& it) {
    return Mix((*BLENDNAMES).v(), FVLSTDCR, BLENDS, Volumes, it.v());
}
double QX_MATERIALSTREAM::Sigma117050752(QX_StringSetIter& it) { return Sigma117048952(it); }
// On the standard-volume basis, FVLSTDC and FVLSTDCN run over FEEDINDEX1 instead of the component
// set used for the mole and mass flows; only the specified FVLSTDCR keeps FEEDINDEX.
double QX_MATERIALSTREAM::Sigma116979592(QX_StringSetIter&) { return Sum((*FEEDINDEX1).v(), FVLSTDC); }
double QX_MATERIALSTREAM::Sigma116981064() { return Sum((*FEEDINDEX).v(), FVLSTDCR); }
double QX_MATERIALSTREAM::Sigma116981416() { return Sum((*FEEDINDEX1).v(), FVLSTDCN); }
// Together with the plain sum of ZR_N below, this matches the two sums in QX_Eqn300, which turns
// ZR_N into mass fractions. Values of 0.5 and 0.5 with weights 18 and 44 give 31 here, and so a
// first mass fraction of 9 / 31.
double QX_MATERIALSTREAM::Sigma117051992(QX_StringSetIter&) { return SumOfProducts(Components().v(), MWC, ZR_N); }
double QX_MATERIALSTREAM::Sigma117052432(QX_StringSetIter&) { return Sum(Components().v(), ZR_N); }
// The weights belong to the stream's components and IN_F.Z to the inlet's, so the product needs
// the set common to both. The sum of IN_F.Z alone, in the next helper, runs over the inlet's whole
// set, as in QX_Eqn304.
double QX_MATERIALSTREAM::Sigma117053112() {
    return SumOfProducts(Common(Components().v(), IN_F.Components().v()), MWC, IN_F.Z);
}
double QX_MATERIALSTREAM::Sigma117053872() { return Sum(IN_F.Components().v(), IN_F.Z); }
// This is the same sum as Sigma116211616's neighbour Sigma116211176, with the factors in the other
// order.
double QX_MATERIALSTREAM::Sigma117054912(QX_StringSetIter&) { return SumOfProducts(Components().v(), ZN, MWC); }
// The set is the outlet port's own component set, because ZREV is indexed by that port and not by
// the stream.
double QX_MATERIALSTREAM::Sigma117058632(QX_StringSetIter&) { return Sum(OUT_P.Components().v(), OUT_P.ZREV); }
double QX_MATERIALSTREAM::Sigma117060432(QX_StringSetIter& it) { return Sigma117058632(it); }
double QX_MATERIALSTREAM::Sigma117062152(QX_StringSetIter& it) { return Sigma117058632(it); }
double QX_MATERIALSTREAM::Sigma117059352(QX_StringSetIter&) { return Sum(Components().v(), ZM); }
// This weighted sum closes the mass-basis rows of ReverseOutlet. Mass fractions 0.5 and 0.5 with
// weights 20 and 30 correspond to ZREV of 0.6 and 0.4: the sum is 12 + 12 = 24, and both rows
// balance at 12.
double QX_MATERIALSTREAM::Sigma117059712(QX_StringSetIter&) {
    return SumOfProducts(Common(Components().v(), OUT_P.Components().v()), MWC, OUT_P.ZREV);
}
double QX_MATERIALSTREAM::Sigma117061432(QX_StringSetIter& it) { return Sigma117059712(it); }
double QX_MATERIALSTREAM::Sigma117063232(QX_StringSetIter& it) { return Sigma117059712(it); }
// The mass rows fed directly from ZMR divide out this sum over FEEDINDEX; the assay and blend row
// uses the sum of ZM over the components instead.
double QX_MATERIALSTREAM::Sigma117061072(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZMR); }
double QX_MATERIALSTREAM::Sigma117062872(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZMR); }
