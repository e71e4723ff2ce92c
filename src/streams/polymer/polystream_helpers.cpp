// The polymer stream's evaluation helpers: the sums of its model text computed from current values.
// Helpers of the same sum share one function below.
#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "streams/polymer/polystream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_POLYMERSTREAM;
using qx::stream::At;
using qx::stream::Common;
using qx::stream::FedElement;
using qx::stream::Masses;
using qx::stream::Mix;
using qx::stream::Moles;
using qx::stream::Sum;
using qx::stream::SumOfProducts;
using qx::stream::SumOfQuotients;
using qx::stream::Volumes;

// The value of an element, or 0 where the array does not hold it.
template <class Array, class... K>
double ValueAt(Array& array, K... key) {
    // At answers with a pointer, null for a key the array does not hold, so reading a value here
    // adds no element to the array. The key pack lets one function serve arrays of one, two or
    // three keys; the keys must come in the array's own order.
    auto* x = At(array, key...);
    // The null test has to come before v(). Because a gap counts as 0, a sum may run over a set
    // wider than its array: with segments A, B, C and elements 2 for A and 3 for C only, the sum
    // is 5 and B raises no error.
    return x != nullptr ? x->v() : 0.0;
}

// Over the segments, the per-site array at one site.
template <class A>
double AtSite(Stream& s, A& a, int32_t site) {
    // The key order is segment, then site. The site stays fixed while the segments run, so for a
    // grid with A = (2, 3) and B = (4, 5) over sites 1 and 2, site 1 gives 2 + 4 = 6.
    return qx::eval::Sigma((*s.SEGMENTS).v(), [&](QX_StringSetIter& i) { return ValueAt(a, i.v(), site); });
}

// Over the segments, the segment molar weight times a per-site fraction at one site.
template <class A>
double AtSite(Stream& s, QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>& weights, A& a, int32_t site) {
    // The extra weights argument selects this overload. The sum is not divided by the sum of the
    // fractions, so it is a mean weight only where the fractions at the site add up to 1.
    return qx::eval::Sigma((*s.SEGMENTS).v(), [&](QX_StringSetIter& i) {
        // The weight is keyed by segment alone, so the same weight serves every site; only the
        // fraction below takes the site as its second key.
        auto* w = At(weights, i.v());
        auto* x = At(a, i.v(), site);
        // A term needs both operands, and one missing drops the whole term to 0. Weights 100 and
        // 50 with fractions 0.6 and 0.4 give 60 + 20 = 80; without the second fraction the result
        // is 60, not rescaled to 100.
        return w != nullptr && x != nullptr ? w->v() * x->v() : 0.0;
    });
}

// Over the sites, a per-site array.
template <class A>
double OverSites(Stream& s, A& a) {
    // Sites are integers and serve directly as keys, so the set's elements are what counts, not
    // their positions: sites 1 and 3 read elements 1 and 3.
    return qx::eval::Sigma((*s.SITES).v(), [&](QX_IntegerSetIter& i) { return ValueAt(a, i.v()); });
}

// Over the sites, a per-segment and site array for one segment.
template <class A>
double OfSegment(Stream& s, A& a, const char* segment) {
    // This runs along the other axis of the arrays that AtSite reads: the segment is fixed and the
    // sites vary. In the grid A = (2, 3), B = (4, 5), segment A gives 2 + 3 = 5.
    return qx::eval::Sigma((*s.SITES).v(), [&](QX_IntegerSetIter& i) { return ValueAt(a, segment, i.v()); });
}

// The inlet's attribute feed: an attribute over the segments, over the segments at one site, over
// the sites, over the sites of one segment, and over the segments and sites.
double FedSegments(Stream& s, const char* attribute) {
    // The inlet keeps several attributes in one array, with the attribute's name as the last key,
    // where the stream has a separate array for each. The segments still come from the stream's
    // own set, so an inlet element for a segment outside that set is not counted.
    return qx::eval::Sigma((*s.SEGMENTS).v(),
                           [&](QX_StringSetIter& i) { return ValueAt(s.IN_F.POLSEG, i.v(), attribute); });
}
double FedSegmentsAtSite(Stream& s, int32_t site, const char* attribute) {
    // Three keys are needed here, in the order segment, site, attribute. The site is an integer
    // between two texts.
    return qx::eval::Sigma((*s.SEGMENTS).v(),
                           [&](QX_StringSetIter& i) { return ValueAt(s.IN_F.POLSITESEG, i.v(), site, attribute); });
}
double FedSites(Stream& s, const char* attribute) {
    // POLSITE has no segment key: the site comes first and the attribute second. The sites are
    // those of the stream, not a list read from the inlet.
    return qx::eval::Sigma((*s.SITES).v(),
                           [&](QX_IntegerSetIter& i) { return ValueAt(s.IN_F.POLSITE, i.v(), attribute); });
}
double FedSitesOfSegment(Stream& s, const char* segment, const char* attribute) {
    // The same array as in FedSegmentsAtSite, with the roles swapped: the segment is held and the
    // middle key runs.
    return qx::eval::Sigma((*s.SITES).v(),
                           [&](QX_IntegerSetIter& i) { return ValueAt(s.IN_F.POLSITESEG, segment, i.v(), attribute); });
}
// The sites are taken afresh for every segment; every term is added to the one sum.
double FedSegmentsAndSites(Stream& s, const char* attribute) {
    // Starting from zero makes the result 0 when either set is empty, which is the case for a
    // stream without sites.
    double sum = 0.0;
    // The segments form the outer loop, so the terms are added as (A,1), (A,2), (B,1), (B,2).
    // Swapping the loops, or adding up each segment first, keeps the sum mathematically but can
    // change its last digits through rounding.
    QX_StringSetIter i((*s.SEGMENTS).v());
    while (i.Next()) {
        // The site iterator is built inside the segment loop so that each segment begins at the
        // first site. Two segments and three sites therefore give six terms.
        QX_IntegerSetIter k((*s.SITES).v());
        while (k.Next()) sum = ValueAt(s.IN_F.POLSITESEG, i.v(), k.v(), attribute) + sum;
    }
    return sum;
}

}  // namespace

// An iterator parameter without a name is not read: the sum covers the whole set and has the same
// value wherever that iterator stands. The parameter still belongs to the signature, which has to
// agree with the declaration in the class.
double QX_POLYMERSTREAM::Sigma117078912(QX_StringSetIter&) { return Sum(Components().v(), ZN); }
double QX_POLYMERSTREAM::Sigma117030856(QX_StringSetIter&) { return Sum(Components().v(), Z); }
double QX_POLYMERSTREAM::Sigma117032296(QX_StringSetIter&) { return Sum(Components().v(), ZM); }
double QX_POLYMERSTREAM::Sigma117370472(QX_StringSetIter&) { return Sum(Components().v(), FC); }
double QX_POLYMERSTREAM::Sigma117372360() { return Sum(Components().v(), FCN); }
double QX_POLYMERSTREAM::Sigma117373448(QX_StringSetIter&) { return Sum(Components().v(), FMC); }
// This helper and the next have equal bodies and differ only in the number in their names. Such
// pairs recur below; each is a member of its own, so changing one leaves its twin as it was.
double QX_POLYMERSTREAM::Sigma117375336() { return Sum(Components().v(), FMCN); }
double QX_POLYMERSTREAM::Sigma117380840() { return Sum(Components().v(), FMCN); }
// Each component contributes its ZN times its VLSTDC: ZN of 0.25 and 0.75 with VLSTDC of 0.1 and
// 0.2 give 0.025 + 0.15 = 0.175.
double QX_POLYMERSTREAM::Sigma117077752() { return SumOfProducts(Components().v(), ZN, VLSTDC); }
double QX_POLYMERSTREAM::Sigma117078472(QX_StringSetIter&) { return SumOfProducts(Components().v(), ZN, VLSTDC); }
// Weighted by ZN, this is the mean of MWC as long as ZN adds up to 1: halves of 20 and 40 give 30.
double QX_POLYMERSTREAM::Sigma117099032(QX_StringSetIter&) { return SumOfProducts(Components().v(), ZN, MWC); }
// From here the sums run over FEEDINDEX instead of the component list, and go with the arrays
// whose names end in R. The two sets are not interchangeable: the quotient sum further down has to
// intersect them first.
double QX_POLYMERSTREAM::Sigma117028360(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FCR); }
double QX_POLYMERSTREAM::Sigma117370856(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FCR); }
double QX_POLYMERSTREAM::Sigma117029512(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FVLSTDCR); }
double QX_POLYMERSTREAM::Sigma117376808(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FVLSTDCR); }
double QX_POLYMERSTREAM::Sigma117031144(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZR); }
double QX_POLYMERSTREAM::Sigma117032584(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZMR); }
double QX_POLYMERSTREAM::Sigma117034024(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), ZVLSTDR); }
double QX_POLYMERSTREAM::Sigma117373832(QX_StringSetIter&) { return Sum((*FEEDINDEX).v(), FMCR); }
// FEEDINDEX1 is a separate set from FEEDINDEX and is paired with ZVLSTD, FVLSTDC and FVLSTDCN, the
// arrays without the final R. Set and array have to be changed together.
double QX_POLYMERSTREAM::Sigma117033736(QX_StringSetIter&) { return Sum((*FEEDINDEX1).v(), ZVLSTD); }
double QX_POLYMERSTREAM::Sigma117376424(QX_StringSetIter&) { return Sum((*FEEDINDEX1).v(), FVLSTDC); }
double QX_POLYMERSTREAM::Sigma117378312() { return Sum((*FEEDINDEX1).v(), FVLSTDCN); }
double QX_POLYMERSTREAM::Sigma117080152(QX_StringSetIter&) {
    // The set is cut to the names that FEEDINDEX and the components share, since a quotient needs
    // both an FMCR and an MWC for the same name. Amounts of 36 and 56 over weights of 18 and 28
    // give 2 + 2 = 4.
    return SumOfQuotients(Common((*FEEDINDEX).v(), Components().v()), FMCR, MWC);
}
// Here the iterator is named because the result depends on it: FedElement gets the feed set and
// the iterator itself, and Sum runs over the set it returns. The helpers down to the Mix calls
// differ only in the array summed.
double QX_POLYMERSTREAM::Sigma117081072(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), ZR); }
double QX_POLYMERSTREAM::Sigma117082872(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), ZMR); }
double QX_POLYMERSTREAM::Sigma117084672(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), ZVLSTDR); }
double QX_POLYMERSTREAM::Sigma117086472(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), FCR); }
double QX_POLYMERSTREAM::Sigma117088352(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), FCR); }
double QX_POLYMERSTREAM::Sigma117090112(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), FMCR); }
double QX_POLYMERSTREAM::Sigma117091992(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), FMCR); }
double QX_POLYMERSTREAM::Sigma117093752(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), FVLSTDCR); }
double QX_POLYMERSTREAM::Sigma117095632(QX_StringSetIter& a) { return Sum(FedElement((*FEEDINDEX).v(), a), FVLSTDCR); }
double QX_POLYMERSTREAM::Sigma117081432(QX_StringSetIter& a) {
    // Mix gets the text a.v(), where FedElement took the iterator. Its basis argument has to suit
    // the array: ZR and FCR go with Moles, ZMR and FMCR with Masses, ZVLSTDR and FVLSTDCR with
    // Volumes.
    return Mix((*ASSAYNAMES).v(), ZR, ASSAYS, Moles, a.v());
}
double QX_POLYMERSTREAM::Sigma117083232(QX_StringSetIter& a) {
    // Array and basis change together: a mass array passed with Moles would still compile, and
    // nothing at this level would reject it.
    return Mix((*ASSAYNAMES).v(), ZMR, ASSAYS, Masses, a.v());
}
double QX_POLYMERSTREAM::Sigma117085032(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), ZVLSTDR, ASSAYS, Volumes, a.v());
}
double QX_POLYMERSTREAM::Sigma117086832(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), FCR, ASSAYS, Moles, a.v());
}
double QX_POLYMERSTREAM::Sigma117088712(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), FCR, ASSAYS, Moles, a.v());
}
double QX_POLYMERSTREAM::Sigma117090472(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), FMCR, ASSAYS, Masses, a.v());
}
double QX_POLYMERSTREAM::Sigma117092352(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), FMCR, ASSAYS, Masses, a.v());
}
double QX_POLYMERSTREAM::Sigma117094112(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), FVLSTDCR, ASSAYS, Volumes, a.v());
}
double QX_POLYMERSTREAM::Sigma117095992(QX_StringSetIter& a) {
    return Mix((*ASSAYNAMES).v(), FVLSTDCR, ASSAYS, Volumes, a.v());
}
double QX_POLYMERSTREAM::Sigma117081952(QX_StringSetIter& a) {
    // The blends repeat the assay helpers array by array, with the same basis for each. The name
    // set and the table form a pair, so BLENDNAMES must go with BLENDS and ASSAYNAMES with ASSAYS.
    return Mix((*BLENDNAMES).v(), ZR, BLENDS, Moles, a.v());
}
double QX_POLYMERSTREAM::Sigma117083752(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), ZMR, BLENDS, Masses, a.v());
}
double QX_POLYMERSTREAM::Sigma117085552(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), ZVLSTDR, BLENDS, Volumes, a.v());
}
double QX_POLYMERSTREAM::Sigma117087352(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), FCR, BLENDS, Moles, a.v());
}
double QX_POLYMERSTREAM::Sigma117089232(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), FCR, BLENDS, Moles, a.v());
}
double QX_POLYMERSTREAM::Sigma117090992(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), FMCR, BLENDS, Masses, a.v());
}
double QX_POLYMERSTREAM::Sigma117092872(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), FMCR, BLENDS, Masses, a.v());
}
double QX_POLYMERSTREAM::Sigma117094632(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), FVLSTDCR, BLENDS, Volumes, a.v());
}
double QX_POLYMERSTREAM::Sigma117096512(QX_StringSetIter& a) {
    return Mix((*BLENDNAMES).v(), FVLSTDCR, BLENDS, Volumes, a.v());
}
double QX_POLYMERSTREAM::Sigma117097512() {
    // MWC belongs to the stream and IN_F.Z to the inlet, so only names in both component lists are
    // summed. With the stream holding A and B and the inlet B and C, B alone contributes.
    return SumOfProducts(Common(Components().v(), IN_F.Components().v()), MWC, IN_F.Z);
}
// This sum runs over the inlet's full list, not the intersection used just above. A component that
// only the inlet has is counted here but not there, so dividing one by the other gives a mean only
// when the lists agree.
double QX_POLYMERSTREAM::Sigma117098272() { return Sum(IN_F.Components().v(), IN_F.Z); }
double QX_POLYMERSTREAM::Sigma117406760() { return Sum((*SEGMENTS).v(), SFLOWC); }
double QX_POLYMERSTREAM::Sigma117407784(QX_StringSetIter&) { return Sum((*SEGMENTS).v(), SFLOWC); }
double QX_POLYMERSTREAM::Sigma117731112() { return Sum((*SEGMENTS).v(), LEFLOW); }
double QX_POLYMERSTREAM::Sigma117739176() { return Sum((*SEGMENTS).v(), LEFLOW); }
double QX_POLYMERSTREAM::Sigma117731336() { return Sum((*SEGMENTS).v(), LSFLOW); }
double QX_POLYMERSTREAM::Sigma117739752() { return Sum((*SEGMENTS).v(), LSFLOW); }
double QX_POLYMERSTREAM::Sigma117734984() { return Sum((*SEGMENTS).v(), SFLOW); }
// MWSEGS and SFRAC are both keyed by segment alone, so the general product sum does; the per-site
// fractions further down need AtSite instead.
double QX_POLYMERSTREAM::Sigma117477160() { return SumOfProducts((*SEGMENTS).v(), MWSEGS, SFRAC); }
double QX_POLYMERSTREAM::Sigma117485640() { return SumOfProducts((*SEGMENTS).v(), MWSEGS, SFRAC); }
double QX_POLYMERSTREAM::Sigma117500160() { return SumOfProducts((*SEGMENTS).v(), MWSEGS, SFRAC); }
// The operands stand in the opposite order to the helpers above, which makes no difference to a
// product.
double QX_POLYMERSTREAM::Sigma117498440() { return SumOfProducts((*SEGMENTS).v(), LSFRAC, MWSEGS); }
// The iterator's value is the site to hold fixed. The stream itself is passed because AtSite is a
// free function and takes the segment set from it.
double QX_POLYMERSTREAM::Sigma117741640(QX_IntegerSetIter& a) { return AtSite(*this, SSFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117753448(QX_IntegerSetIter& a) { return AtSite(*this, LSEFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117753672(QX_IntegerSetIter& a) { return AtSite(*this, LSSFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117755720(QX_IntegerSetIter& a) { return AtSite(*this, ASEFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117755944(QX_IntegerSetIter& a) { return AtSite(*this, ASSFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117757992(QX_IntegerSetIter& a) { return AtSite(*this, DSEFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117758216(QX_IntegerSetIter& a) { return AtSite(*this, DSSFLOW, a.v()); }
// Four arguments select the weighted overload of AtSite. MWSEGS must come before the fractions,
// since the weights are looked up by segment and the fractions by segment and site.
double QX_POLYMERSTREAM::Sigma117481280(QX_IntegerSetIter& a) { return AtSite(*this, MWSEGS, SSFRAC, a.v()); }
double QX_POLYMERSTREAM::Sigma117494000(QX_IntegerSetIter& a) { return AtSite(*this, MWSEGS, SSFRAC, a.v()); }
double QX_POLYMERSTREAM::Sigma117506040(QX_IntegerSetIter& a) { return AtSite(*this, MWSEGS, LSSFRAC, a.v()); }
double QX_POLYMERSTREAM::Sigma117507760(QX_IntegerSetIter& a) { return AtSite(*this, MWSEGS, ASSFRAC, a.v()); }
double QX_POLYMERSTREAM::Sigma117509480(QX_IntegerSetIter& a) { return AtSite(*this, MWSEGS, DSSFRAC, a.v()); }
// The attribute is matched as text at run time. A misspelt name compiles, finds no element for any
// segment and makes the sum 0 without an error, so the literals must agree exactly with the
// inlet's attribute names.
double QX_POLYMERSTREAM::Sigma117395880(QX_IntegerSetIter&) { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117419048(QX_StringSetIter&) { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117419560() { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117420296() { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117421384() { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117421960() { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117425160() { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117426600(QX_StringSetIter&) { return FedSegments(*this, "SFLOW"); }
double QX_POLYMERSTREAM::Sigma117422376() { return FedSegments(*this, "LSFLOW"); }
double QX_POLYMERSTREAM::Sigma117423720(QX_StringSetIter&) { return FedSegments(*this, "LSFLOW"); }
double QX_POLYMERSTREAM::Sigma117424456() { return FedSegments(*this, "LSFLOW"); }
double QX_POLYMERSTREAM::Sigma117422600() { return FedSegments(*this, "LEFLOW"); }
double QX_POLYMERSTREAM::Sigma117423016() { return FedSegments(*this, "LEFLOW"); }
double QX_POLYMERSTREAM::Sigma117424072(QX_StringSetIter&) { return FedSegments(*this, "LEFLOW"); }
// The site goes in as the middle key of the inlet's array. This is the inlet's counterpart of the
// AtSite sum over the stream's own SSFLOW.
double QX_POLYMERSTREAM::Sigma117427720(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117428264(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "SSFLOW"); }
// Only the site iterator is read. The text iterator beside it has no influence, so the value is
// the same for every element it visits at a given site.
double QX_POLYMERSTREAM::Sigma117428840(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "SSFLOW");
}
double QX_POLYMERSTREAM::Sigma117429192(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117430184(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117430728(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117431272(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117431688(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "LSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117433000(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "LSSFLOW");
}
double QX_POLYMERSTREAM::Sigma117433704(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "LSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117431912(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "LSEFLOW"); }
double QX_POLYMERSTREAM::Sigma117432328(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "LSEFLOW"); }
double QX_POLYMERSTREAM::Sigma117433352(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "LSEFLOW");
}
double QX_POLYMERSTREAM::Sigma117434120(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "ASSFLOW"); }
double QX_POLYMERSTREAM::Sigma117435048(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "ASSFLOW");
}
double QX_POLYMERSTREAM::Sigma117727336(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "ASSFLOW"); }
double QX_POLYMERSTREAM::Sigma117434344(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "ASEFLOW"); }
double QX_POLYMERSTREAM::Sigma117434568(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "ASEFLOW"); }
double QX_POLYMERSTREAM::Sigma117726984(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "ASEFLOW");
}
double QX_POLYMERSTREAM::Sigma117727560(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "DSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117728488(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "DSSFLOW");
}
double QX_POLYMERSTREAM::Sigma117729192(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "DSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117727784(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "DSEFLOW"); }
double QX_POLYMERSTREAM::Sigma117728008(QX_IntegerSetIter& a) { return FedSegmentsAtSite(*this, a.v(), "DSEFLOW"); }
double QX_POLYMERSTREAM::Sigma117728840(QX_IntegerSetIter& a, QX_StringSetIter&) {
    return FedSegmentsAtSite(*this, a.v(), "DSEFLOW");
}
// These totals read the stream's own per-site arrays; the FedSites helpers below read attributes
// of the inlet, several under the same names. Exchanging the two would still compile but take the
// values from the other side.
double QX_POLYMERSTREAM::Sigma117740840() { return OverSites(*this, SZMOM); }
double QX_POLYMERSTREAM::Sigma117741864() { return OverSites(*this, SFMOM); }
double QX_POLYMERSTREAM::Sigma117744776() { return OverSites(*this, SSMOM); }
double QX_POLYMERSTREAM::Sigma117746696() { return OverSites(*this, STMOM); }
double QX_POLYMERSTREAM::Sigma117748168() { return OverSites(*this, SLCB); }
double QX_POLYMERSTREAM::Sigma117749384() { return OverSites(*this, SSCB); }
double QX_POLYMERSTREAM::Sigma117750600() { return OverSites(*this, SATFLOW); }
double QX_POLYMERSTREAM::Sigma117751816() { return OverSites(*this, LSSMOM); }
// LSEFLOW is summed here over the sites of one segment, while the AtSite helper above sums the
// same array over the segments at one site. The iterator type tells them apart: text for a
// segment, integer for a site.
double QX_POLYMERSTREAM::Sigma117729768(QX_StringSetIter& a) { return OfSegment(*this, LSEFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117729992(QX_StringSetIter& a) { return OfSegment(*this, LSSFLOW, a.v()); }
double QX_POLYMERSTREAM::Sigma117741416(QX_StringSetIter& a) { return OfSegment(*this, SSFLOW, a.v()); }
// A site for which the inlet has no such attribute adds 0, so the total may cover fewer sites than
// the stream has.
double QX_POLYMERSTREAM::Sigma117410280() { return FedSites(*this, "SZMOM"); }
double QX_POLYMERSTREAM::Sigma117732424() { return FedSites(*this, "SZMOM"); }
double QX_POLYMERSTREAM::Sigma117742600() { return FedSites(*this, "SZMOM"); }
double QX_POLYMERSTREAM::Sigma117764360() { return FedSites(*this, "SZMOM"); }
double QX_POLYMERSTREAM::Sigma117411624() { return FedSites(*this, "SSMOM"); }
double QX_POLYMERSTREAM::Sigma117745000() { return FedSites(*this, "SSMOM"); }
double QX_POLYMERSTREAM::Sigma117747144() { return FedSites(*this, "SSMOM"); }
double QX_POLYMERSTREAM::Sigma117765000() { return FedSites(*this, "SSMOM"); }
double QX_POLYMERSTREAM::Sigma117746920() { return FedSites(*this, "STMOM"); }
double QX_POLYMERSTREAM::Sigma117748392() { return FedSites(*this, "SLCB"); }
double QX_POLYMERSTREAM::Sigma117749608() { return FedSites(*this, "SSCB"); }
double QX_POLYMERSTREAM::Sigma117750824() { return FedSites(*this, "SATFLOW"); }
// Here a.v() is a segment name and fills the first key, whereas in the FedSegmentsAtSite helpers
// it is a site number and fills the second.
double QX_POLYMERSTREAM::Sigma117410600(QX_StringSetIter& a) { return FedSitesOfSegment(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117743272(QX_StringSetIter& a) { return FedSitesOfSegment(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117764680(QX_StringSetIter& a) { return FedSitesOfSegment(*this, a.v(), "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117730216(QX_StringSetIter& a) { return FedSitesOfSegment(*this, a.v(), "LSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117730664(QX_StringSetIter& a) { return FedSitesOfSegment(*this, a.v(), "LSEFLOW"); }
// The total over the whole grid does not depend on the site, so the iterator is ignored. With A =
// (2, 3) and B = (4, 5) it is 14, which the per-site sums 6 and 8, or the per-segment sums 5 and
// 9, also add up to.
double QX_POLYMERSTREAM::Sigma117396264(QX_IntegerSetIter&) { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117428488(QX_IntegerSetIter&) { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117742376() { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117743496(QX_StringSetIter&) { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117745224() { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117748616() { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117749832() { return FedSegmentsAndSites(*this, "SSFLOW"); }
double QX_POLYMERSTREAM::Sigma117751048() { return FedSegmentsAndSites(*this, "SSFLOW"); }
// The ignored iterator is a text one here, yet the sum still covers every segment; the helper for
// a single segment's LSSFLOW is the FedSitesOfSegment one above.
double QX_POLYMERSTREAM::Sigma117730440(QX_StringSetIter&) { return FedSegmentsAndSites(*this, "LSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117731560() { return FedSegmentsAndSites(*this, "LSSFLOW"); }
double QX_POLYMERSTREAM::Sigma117730888(QX_StringSetIter&) { return FedSegmentsAndSites(*this, "LSEFLOW"); }
double QX_POLYMERSTREAM::Sigma117731784() { return FedSegmentsAndSites(*this, "LSEFLOW"); }
double QX_POLYMERSTREAM::Sigma117732200() { return FedSegmentsAndSites(*this, "LSEFLOW"); }
