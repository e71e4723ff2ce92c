// The polymer stream's derived attributes: its averages, fractions and attribute flows taken from
// the inlet's scaled attributes.
#include "frame/arguments.h"
#include "procedures/classes.h"
#include "streams/polymer/polystream.h"
#include "streams/polymer/polystream_statement.h"

namespace {

using qx::R;
using qx::V;
using qx::stream::AttributeStatement;
using qx::stream::In;
using qx::stream::kAttributeGroup;
using qx::stream::NoSites;

}  // namespace

// The stream's attributes from an inlet that feeds it: segment weights, then the composite
// averages and fractions (no sites) or those of each site and the composite live polymer.
template <class Pass>
void QX_POLYMERSTREAM::DerivedFromInlet(Pass& eq) {
    const SUValue& segments = (*SEGMENTS).v();
    // Both paths need the segment weights: QX_Eqn265 averages them without sites and QX_Eqn306
    // does so for each site. The call therefore has to stay ahead of the branch.
    qx::Call<QXProc_PMOLWEIGHTS_SEG>(eq, kAttributeGroup, 116908616, "QX_Eqn263", 0, Components(),
                                     [&](auto& w) { qx::props::ArrayArgument(w, MWSEGS, segments); });
    // With sites, SFRAC, MWSEG, DPN and the other composite averages get their statements in
    // SiteAttributeFlows (QX_Eqn347 to QX_Eqn350, for example). Falling through here would state
    // them a second time.
    if (!NoSites(*this)) {
        DerivedSites(eq);
        return;
    }
    auto st = AttributeStatement(eq, *this);
    auto eps = [&] { return V(*EPS); };  // a node per statement: nodes end with their statement
    auto scale = [&](const char* t) { return st(POLSCALES, t); };
    auto in = [&](const char* t) { return st(IN_F.POLSCALAR, t); };
    auto inSeg = [&](const char* s, const char* t) { return st(IN_F.POLSEG, s, t); };
    // The sum is of scaled entries. A ratio of two different attributes has to put the scales
    // back, while a share within one attribute does not, since its scale cancels.
    auto total = [&](const char* t) { return st.Sum(segments, [&](const char* s) { return inSeg(s, t); }); };
    auto eachSegment = [&](const auto& f) {
        QX_StringSetIter s(segments);
        while (s.Next()) f(s.v());
    };
    // (factor * a) / (EPS + b), scaled by the entries of a's and b's attributes.
    auto ratio = [&](qx::Ex factored, qx::Ex over, const char* top, const char* bottom) {
        // An inlet entry is the real value divided by its scale, so the quotient is multiplied by
        // the top scale and divided by the bottom one. With a = 2 at scale 1000 and b = 4 at scale
        // 10, and EPS ignored, (2 / 4) * 1000 / 10 = 50, the same as 2000 / 40.
        return ((factored / (eps() + over)) * scale(top)) / scale(bottom);
    };

    // Each segment's share of the segment flows. The sum alone can be 0 (an inlet whose attributes
    // are held at zero), so it takes EPS like the live shares below, rather than dividing 0 by 0.
    eachSegment(
        [&](const char* s) { st.Equation("QX_Eqn264", st(SFRAC, s), inSeg(s, "SFLOW") / (eps() + total("SFLOW"))); });
    // The average weight of a segment, weighted by the shares from QX_Eqn264. Weights of 28 and 42
    // with shares of 0.75 and 0.25 give 21 + 10.5 = 31.5.
    st.Equation("QX_Eqn265", V(*MWSEG), st.Sum(segments, [&](const char* s) { return st(MWSEGS, s) * st(SFRAC, s); }));
    // The 0.001 stands on both sides, so it leaves DPN unchanged and only makes the numbers in the
    // statement smaller: a DPN of 2000 appears as 2. Changing the factor on one side alone would
    // change the result.
    st.Equation("QX_Eqn266", R(0.001) * V(*DPN), ratio(R(0.001) * total("SFLOW"), in("ZMOM"), "SFLOW", "ZMOM"));
    if (In("SMOM", *ATTS))
        st.Equation("QX_Eqn267", R(0.001) * V(*DPW), ratio(R(0.001) * in("SMOM"), total("SFLOW"), "SMOM", "SFLOW"));
    // The third moment is divided by the second, not by the segment flow as DPW is.
    if (In("TMOM", *ATTS))
        st.Equation("QX_Eqn268", R(0.001) * V(*DPZ), ratio(R(0.001) * in("TMOM"), in("SMOM"), "TMOM", "SMOM"));
    // Here 1000 stands on one side only and is part of the result: branches per thousand segments.
    // With 3 branches to 1500 segments FLCB is 2.
    if (In("LCB", *ATTS))
        st.Equation("QX_Eqn269", V(*FLCB), ratio(R(1000.0) * in("LCB"), total("SFLOW"), "LCB", "SFLOW"));
    if (In("SCB", *ATTS))
        st.Equation("QX_Eqn270", V(*FSCB), ratio(R(1000.0) * in("SCB"), total("SFLOW"), "SCB", "SFLOW"));
    // Both attributes are required because the statements below divide one by the other or belong
    // to the same live polymer.
    if (In("LSFLOW", *SEGATTS) && In("LEFLOW", *SEGATTS)) {
        st.Equation("QX_Eqn271", R(0.001) * V(*LDPN),
                    ratio(R(0.001) * total("LSFLOW"), total("LEFLOW"), "LSFLOW", "LEFLOW"));
        // Live ends over all chains, so the bottom is ZMOM and not the live segment flow used for
        // the shares below.
        st.Equation("QX_Eqn272", V(*LPFRAC), ratio(total("LEFLOW"), in("ZMOM"), "LEFLOW", "ZMOM"));
        // Top and bottom are the same attribute, so no scales are needed. The shares add up to
        // total / (EPS + total), which is just under one for a positive EPS, and to zero when
        // there is no live polymer.
        eachSegment([&](const char* s) {
            st.Equation("QX_Eqn273", st(LSFRAC, s), inSeg(s, "LSFLOW") / (eps() + total("LSFLOW")));
        });
        eachSegment([&](const char* s) {
            st.Equation("QX_Eqn274", st(LEFRAC, s), inSeg(s, "LEFLOW") / (eps() + total("LEFLOW")));
        });
    }
    if (In("LSMOM", *ATTS))
        st.Equation("QX_Eqn275", R(0.001) * V(*LDPW),
                    ratio(R(0.001) * in("LSMOM"), total("LSFLOW"), "LSMOM", "LSFLOW"));
    // The inlet's attribute is the left side here and the stream's value is only divided by its
    // scale. There is no division by the polymer mass flow, unlike the statements of
    // AttributeFlows.
    if (In("FRAGFLOW", *ATTS)) st.Equation("QX_Eqn276", in("FRAGFLOW"), V(*FRAGFLOW) / scale("FRAGFLOW"));
    // A chain of n segments has n - 1 links, so segments minus chains counts the links: 1000
    // segments in 10 chains have 990. The two flows carry different scales and must each be
    // multiplied by their own before the subtraction.
    if (In("HTHFLOW", *ATTS))
        st.Equation(
            "QX_Eqn277", in("HTHFLOW"),
            (V(*HTHFRAC) * ((total("SFLOW") * scale("SFLOW")) - (in("ZMOM") * scale("ZMOM")))) / scale("HTHFLOW"));
    // Isomer and double-bond flows of each segment, from the segment's flow or the total.
    auto isomer = [&](const char* name, const char* attribute, auto& fraction, bool ofTotal) {
        // An attribute the stream does not carry gets no statement, so the calls below can be made
        // without a test of their own.
        if (!In(attribute, *SEGATTS)) return;
        eachSegment([&](const char* s) {
            // The flow is built inside the loop, so each segment's statement has a node of its
            // own. With ofTotal the fraction is relative to the flow of all segments, otherwise to
            // this segment's own flow.
            const qx::Ex flow = ofTotal ? total("SFLOW") : inSeg(s, "SFLOW");
            // The scale of SFLOW is put back and the attribute's own is taken out. A fraction of
            // 0.2, a scaled flow of 5 and scales of 100 and 10 give 0.2 * 5 * 100 / 10 = 10.
            st.Equation(name, inSeg(s, attribute), ((st(fraction, s) * flow) * scale("SFLOW")) / scale(attribute));
        });
    };
    isomer("QX_Eqn278", "CIS-FLOW", CIS_FRAC, false);
    isomer("QX_Eqn279", "TRANSFLO", TRANSFRA, false);
    // TDBFRAC is the only one of the three fractions taken against the total flow, hence the true.
    isomer("QX_Eqn280", "TDBFLOW", TDBFRAC, true);
    // Vinyl, cis, trans and cross-linked shares of a segment add up to one.
    if (In("TRANSFLO", *SEGATTS) && In("CIS-FLOW", *SEGATTS) && In("XFLOW", *SEGATTS))
        eachSegment([&](const char* s) {
            // The statement is a single expression, the shares minus one, rather than two sides.
            // Shares of 0.1 vinyl, 0.5 cis, 0.3 trans and 0.1 cross-linked make it zero. XDENSITY
            // carries no scale of its own, so only that of SFLOW is divided out.
            st.Tree("QX_Eqn281",
                    R(-1.0) + (st(VINYLFRA, s) + ((st(CIS_FRAC, s) + st(TRANSFRA, s)) +
                                                  ((st(XDENSITY, s) / (eps() + inSeg(s, "SFLOW"))) / scale("SFLOW")))));
        });
    // This ties XDENSITY to the inlet: it is the XFLOW entry with its scale removed, which is the
    // form QX_Eqn281 relies on.
    if (In("XFLOW", *SEGATTS))
        eachSegment(
            [&](const char* s) { st.Equation("QX_Eqn282", inSeg(s, "XFLOW"), st(XDENSITY, s) / scale("XFLOW")); });
}

// Each site's averages and fractions from the inlet's site attributes, then the composite live
// polymer and the inlet's catalyst sites.
template <class Pass>
void QX_POLYMERSTREAM::DerivedSites(Pass& eq) {
    static constexpr const char* kFromFractions[] = {"QX_Eqn315", "QX_Eqn316", "QX_Eqn317", "QX_Eqn318"};
    auto st = AttributeStatement(eq, *this);
    const SUValue& segments = (*SEGMENTS).v();
    const SUValue& sites = (*SITES).v();
    auto eps = [&] { return V(*EPS); };  // a node per statement: nodes end with their statement
    auto scale = [&](const char* t) { return st(POLSCALES, t); };
    auto site = [&](int32_t j, const char* t) { return st(IN_F.POLSITE, j, t); };
    auto siteSeg = [&](const char* s, int32_t j, const char* t) { return st(IN_F.POLSITESEG, s, j, t); };
    // The site's attribute summed over segments, and over segments and sites.
    auto total = [&](int32_t j, const char* t) {
        // The term takes copies of j and t, so it does not refer to the parameters of total, which
        // end with the call.
        return st.Sum(segments, [&, j, t](const char* s) { return siteSeg(s, j, t); });
    };
    // The sum over every segment and site is the bottom of shares that compare sites with each
    // other or describe the composite. A share within one site uses total instead.
    auto all = [&](const char* t) {
        return st.Sum(segments, sites, [&, t](const char* s, int32_t j) { return siteSeg(s, j, t); });
    };
    auto ratio = [&](qx::Ex factored, qx::Ex over, const char* top, const char* bottom) {
        return ((factored / (eps() + over)) * scale(top)) / scale(bottom);
    };
    auto eachSegment = [&](const SUValue& set, const auto& f) {
        QX_StringSetIter s(set);
        while (s.Next()) f(s.v());
    };
    // The share of a site's segment in the site's total of the attribute.
    auto share = [&](const char* name, auto& fraction, int32_t j, const char* t, const SUValue& set) {
        // The shares are within site j: entries of 3 and 1 give 0.75 and 0.25 however large the
        // other sites are. Scales cancel because top and bottom are the same attribute.
        eachSegment(set, [&](const char* s) {
            st.Equation(name, st(fraction, s, j), siteSeg(s, j, t) / (eps() + total(j, t)));
        });
    };
    // Number-average degree of polymerization, polymer fraction and shares of aggregate or
    // dissociated polymer; the weight average from its second moment.
    auto polymer = [&](int32_t j, const char* const names[5], const char* segs, const char* ends, const char* moment,
                       auto& dpn, auto& pfrac, auto& segFrac, auto& endFrac, auto& dpw) {
        // The names are used in a fixed order: number average, polymer fraction, segment shares,
        // end shares, weight average. The first four need both flows; the last has its own test on
        // the moment.
        if (In(segs, *SITESEGATTS) && In(ends, *SITESEGATTS)) {
            // SiteAttributeFlows multiplies these segment flows by 1e6 and the ends by 1e9, so the
            // real ratio is 1000 times the ratio of the entries. The 0.001 on the left absorbs
            // that, which leaves a factor of one to within rounding. With 2 segments and 0.001
            // ends per unit mass the entries are 2e6 and 1e6, their ratio is 2, and the average is
            // 2000.
            st.Equation(names[0], R(0.001) * st(dpn, j),
                        (R(0.9999999999999999) * total(j, segs)) / (eps() + total(j, ends)));
            // The ends carry a factor of 1e9 from SiteAttributeFlows while SZMOM carries its entry
            // in POLSCALES. The fixed 1e-6 matches an SZMOM scale of 0.001, so the three numbers
            // have to change together.
            st.Equation(names[1], st(pfrac, j),
                        (R(1.0000000000000002e-06) * total(j, ends)) / (eps() + site(j, "SZMOM")));
            share(names[2], segFrac, j, segs, segments);
            share(names[3], endFrac, j, ends, segments);
        }
        // The moment is multiplied by 1000 and the segment flow by 1e6 in SiteAttributeFlows, so
        // the quotient of the entries is already 0.001 times the average and needs no factor.
        if (In(moment, *SITEATTS))
            st.Equation(names[4], R(0.001) * st(dpw, j), site(j, moment) / (eps() + total(j, segs)));
    };
    // The order of the names must follow the indexes used in polymer, since they are picked by
    // position.
    static constexpr const char* kAggregate[] = {"QX_Eqn296", "QX_Eqn297", "QX_Eqn298", "QX_Eqn299", "QX_Eqn300"};
    static constexpr const char* kDissociated[] = {"QX_Eqn301", "QX_Eqn302", "QX_Eqn303", "QX_Eqn304", "QX_Eqn305"};

    QX_IntegerSetIter it(sites);
    while (it.Next()) {
        const int32_t j = it.v();
        st.Equation("QX_Eqn283", R(0.001) * st(SDPN, j),
                    ratio(R(0.001) * total(j, "SSFLOW"), site(j, "SZMOM"), "SSFLOW", "SZMOM"));
        // This compares the site with all sites, so the values of SPFRAC add up to about one over
        // the sites. SSFRAC below adds up to about one within each site.
        st.Equation("QX_Eqn284", st(SPFRAC, j), total(j, "SSFLOW") / (eps() + all("SSFLOW")));
        share("QX_Eqn285", SSFRAC, j, "SSFLOW", segments);
        if (In("SSMOM", *SITEATTS))
            st.Equation("QX_Eqn286", R(0.001) * st(SDPW, j),
                        ratio(R(0.001) * site(j, "SSMOM"), total(j, "SSFLOW"), "SSMOM", "SSFLOW"));
        if (In("STMOM", *SITEATTS))
            st.Equation("QX_Eqn287", R(0.001) * st(SDPZ, j),
                        ratio(R(0.001) * site(j, "STMOM"), site(j, "SSMOM"), "STMOM", "SSMOM"));
        if (In("SLCB", *SITEATTS))
            st.Equation("QX_Eqn288", st(SFLCB, j),
                        ratio(R(1000.0) * site(j, "SLCB"), total(j, "SSFLOW"), "SLCB", "SSFLOW"));
        if (In("SSCB", *SITEATTS))
            st.Equation("QX_Eqn289", st(SFSCB, j),
                        ratio(R(1000.0) * site(j, "SSCB"), total(j, "SSFLOW"), "SSCB", "SSFLOW"));
        // A plain fraction of the site's segments, so it lacks the factor of 1000 that the branch
        // frequencies above have.
        if (In("SATFLOW", *SITEATTS))
            st.Equation("QX_Eqn290", st(SATFRAC, j),
                        ratio(site(j, "SATFLOW"), total(j, "SSFLOW"), "SATFLOW", "SSFLOW"));
        if (In("LSSFLOW", *SITESEGATTS) && In("LSEFLOW", *SITESEGATTS)) {
            st.Equation("QX_Eqn291", R(0.001) * st(LSDPN, j),
                        ratio(R(0.001) * total(j, "LSSFLOW"), total(j, "LSEFLOW"), "LSSFLOW", "LSEFLOW"));
            st.Equation("QX_Eqn292", st(LSPFRAC, j), ratio(total(j, "LSEFLOW"), site(j, "SZMOM"), "LSEFLOW", "SZMOM"));
            share("QX_Eqn293", LSSFRAC, j, "LSSFLOW", qx::stream::Intersection(segments, segments));
            share("QX_Eqn294", LSEFRAC, j, "LSEFLOW", qx::stream::Intersection(segments, segments));
        }
        if (In("LSSMOM", *SITEATTS))
            st.Equation("QX_Eqn295", R(0.001) * st(LSDPW, j),
                        ratio(R(0.001) * site(j, "LSSMOM"), total(j, "LSSFLOW"), "LSSMOM", "LSSFLOW"));
        polymer(j, kAggregate, "ASSFLOW", "ASEFLOW", "ASSMOM", ASDPN, ASPFRAC, ASSFRAC, ASEFRAC, ASDPW);
        polymer(j, kDissociated, "DSSFLOW", "DSEFLOW", "DSSMOM", DSDPN, DSPFRAC, DSSFRAC, DSEFRAC, DSDPW);
        // The weights are averaged with the shares within this site from QX_Eqn285, the
        // counterpart of QX_Eqn265 for a stream without sites.
        st.Equation("QX_Eqn306", st(SMWSEG, j),
                    st.Sum(segments, [&](const char* s) { return st(MWSEGS, s) * st(SSFRAC, s, j); }));
    }

    // The composite live polymer: flows summed over the sites, shares and averages from the inlet.
    if (In("LSSFLOW", *SITESEGATTS) && In("LSEFLOW", *SITESEGATTS)) {
        auto overSites = [&](const auto& term) { return st.Sum(sites, term); };
        eachSegment(segments, [&](const char* s) {
            // These two sums are over the stream's own site flows, which SiteAttributeFlows ties
            // to the inlet in QX_Eqn378 and QX_Eqn379. The shares and averages that follow read
            // the inlet's entries directly.
            st.Equation("QX_Eqn307", st(LEFLOW, s), overSites([&](int32_t j) { return st(LSEFLOW, s, j); }));
            st.Equation("QX_Eqn308", st(LSFLOW, s), overSites([&](int32_t j) { return st(LSSFLOW, s, j); }));
            // The top adds one segment over the sites and the bottom adds all segments and sites,
            // so the shares add up to about one over the segments.
            st.Equation("QX_Eqn309", st(LSFRAC, s),
                        overSites([&](int32_t j) { return siteSeg(s, j, "LSSFLOW"); }) / (eps() + all("LSSFLOW")));
            st.Equation("QX_Eqn310", st(LEFRAC, s),
                        overSites([&](int32_t j) { return siteSeg(s, j, "LSEFLOW"); }) / (eps() + all("LSEFLOW")));
        });
        // The moments add up the composite flows stated just above. Without sites the same two
        // moments come from QX_Eqn336 and QX_Eqn338 in AttributeFlows.
        st.Equation("QX_Eqn311", V(*LZMOM), st.Sum(segments, [&](const char* s) { return st(LEFLOW, s); }));
        st.Equation("QX_Eqn312", V(*LFMOM), st.Sum(segments, [&](const char* s) { return st(LSFLOW, s); }));
        st.Equation("QX_Eqn313", R(0.001) * V(*LDPN),
                    ratio(R(0.001) * all("LSSFLOW"), all("LSEFLOW"), "LSSFLOW", "LSEFLOW"));
        st.Equation("QX_Eqn314", V(*LPFRAC),
                    ratio(all("LSEFLOW"), overSites([&](int32_t j) { return site(j, "SZMOM"); }), "LSEFLOW", "SZMOM"));
    }
    // The count must equal the number of names in kFromFractions.
    CatalystFromFractions(eq, kFromFractions, 4);
}

// The stream's attribute flows: the inlet's attribute is the stream's flow over the polymer mass
// flow (plus EPS), scaled. The polymer mass flow comes first, once for each polymer component (the
// statement is written per component, not summed); then the composite attributes, or the site
// attributes when there are sites.
template <class Pass>
void QX_POLYMERSTREAM::AttributeFlows(Pass& eq) {
    auto st = AttributeStatement(eq, *this);
    const SUValue& segments = (*SEGMENTS).v();
    {
        // One statement for each member of POLYMER: a mole fraction of 0.2 in a flow of 10 with a
        // weight of 100 gives a mass flow of 200.
        QX_StringSetIter c((*POLYMER).v());
        while (c.Next()) st.Equation("QX_Eqn319", V(*RATE_POL), (st(IN_F.Z, c.v()) * V(*IN_F.F)) * st(MWC, c.v()));
    }
    // With sites the composite flows are sums over the sites, so the statements below, which read
    // them from the inlet's composite attributes, must not be written as well.
    if (!NoSites(*this)) {
        SiteAttributeFlows(eq);
        return;
    }
    auto eps = [&] { return V(*EPS); };  // a node per statement: nodes end with their statement
    auto flow = [&](const char* name, qx::Ex x, const char* t, qx::Ex inlet) {
        // This is the scaling that DerivedFromInlet undoes. A flow of 6 in a polymer mass flow of
        // 300 with a scale of 0.001 gives 6 / 300 / 0.001 = 20. EPS keeps the division defined
        // when there is no polymer.
        st.Equation(name, (x / (V(*RATE_POL) + eps())) / st(POLSCALES, t), inlet);
    };
    auto scalar = [&](const char* name, QX_VarParam& x, const char* t) { flow(name, V(x), t, st(IN_F.POLSCALAR, t)); };
    auto perSegment = [&](const char* name, auto& x, const char* t) {
        QX_StringSetIter s(segments);
        while (s.Next()) flow(name, st(x, s.v()), t, st(IN_F.POLSEG, s.v(), t));
    };
    // (0.001 * a) / (b + EPS) = 0.001 * c: an average molar weight from its segment weight.
    auto average = [&](const char* name, QX_VarParam& a, QX_VarParam& b, QX_VarParam& c) {
        // In effect a = b * c, with EPS added to b. A segment weight of 28 and a degree of
        // polymerization of 1000 give a molar weight of 28000, and both sides are then 1.
        st.Equation(name, (R(0.001) * V(a)) / (V(b) + eps()), R(0.001) * V(c));
    };
    auto sumOf = [&](auto& x) { return st.Sum(segments, [&](const char* s) { return st(x, s); }); };

    scalar("QX_Eqn320", *ZMOM, "ZMOM");
    perSegment("QX_Eqn321", SFLOW, "SFLOW");
    st.Equation("QX_Eqn322", V(*FMOM), sumOf(SFLOW));
    average("QX_Eqn323", *MWN, *MWSEG, *DPN);
    if (In("SMOM", *ATTS)) {
        scalar("QX_Eqn324", *SMOM, "SMOM");
        // The ratio of the averages is written as a product, so nothing is divided by DPN. With
        // DPN 1000 and DPW 2500 PDI is 2.5, and each side is 2.5 too.
        st.Equation("QX_Eqn325", R(0.001) * (V(*PDI) * V(*DPN)), R(0.001) * V(*DPW));
        average("QX_Eqn326", *MWW, *MWSEG, *DPW);
    }
    if (In("TMOM", *ATTS)) {
        scalar("QX_Eqn327", *TMOM, "TMOM");
        average("QX_Eqn328", *MWZ, *MWSEG, *DPZ);
    }
    // Only the flows of branches are stated here; their frequencies FLCB and FSCB come from
    // DerivedFromInlet.
    if (In("LCB", *ATTS)) scalar("QX_Eqn329", *LCB, "LCB");
    if (In("SCB", *ATTS)) scalar("QX_Eqn330", *SCB, "SCB");
    if (In("LSMOM", *ATTS)) {
        scalar("QX_Eqn331", *LSMOM, "LSMOM");
        average("QX_Eqn332", *LMWW, *LMWSEG, *LDPW);
        st.Equation("QX_Eqn333", R(0.001) * (V(*LPDI) * V(*LDPN)), R(0.001) * V(*LDPW));
    }
    if (In("LEFLOW", *SEGATTS) && In("LSFLOW", *SEGATTS)) {
        // The live polymer's segment weight uses the live shares LSFRAC, not SFRAC, since its
        // composition can differ from that of the whole polymer. QX_Eqn332 and QX_Eqn339 build the
        // live molar weights on it.
        st.Equation("QX_Eqn334", V(*LMWSEG),
                    st.Sum(segments, [&](const char* s) { return st(LSFRAC, s) * st(MWSEGS, s); }));
        perSegment("QX_Eqn335", LEFLOW, "LEFLOW");
        st.Equation("QX_Eqn336", V(*LZMOM), sumOf(LEFLOW));
        perSegment("QX_Eqn337", LSFLOW, "LSFLOW");
        st.Equation("QX_Eqn338", V(*LFMOM), sumOf(LSFLOW));
        average("QX_Eqn339", *LMWN, *LMWSEG, *LDPN);
    }
}

// The attribute flows of a stream with sites: per site and per segment and site, their composite
// sums, and the averages of the live, aggregate and dissociated polymer and of the catalyst.
template <class Pass>
void QX_POLYMERSTREAM::SiteAttributeFlows(Pass& eq) {
    auto st = AttributeStatement(eq, *this);
    const SUValue& segments = (*SEGMENTS).v();
    const SUValue& sites = (*SITES).v();
    auto eps = [&] { return V(*EPS); };  // a node per statement: nodes end with their statement
    auto polymerMass = [&] { return V(*RATE_POL) + eps(); };
    auto scale = [&](const char* t) { return st(POLSCALES, t); };
    auto site = [&](int32_t j, const char* t) { return st(IN_F.POLSITE, j, t); };
    auto siteSeg = [&](const char* s, int32_t j, const char* t) { return st(IN_F.POLSITESEG, s, j, t); };
    auto eachSite = [&](const auto& f) {
        QX_IntegerSetIter j(sites);
        while (j.Next()) f(j.v());
    };
    auto eachPair = [&](const auto& f) {
        QX_StringSetIter s(segments);
        while (s.Next()) {
            // The site iterator is made anew for every segment, so that each one runs through all
            // the sites again.
            QX_IntegerSetIter j(sites);
            while (j.Next()) f(s.v(), j.v());
        }
    };
    auto overSites = [&](const auto& term) { return st.Sum(sites, term); };
    auto overSegments = [&](const auto& term) { return st.Sum(segments, term); };
    auto all = [&](const char* t) {
        return st.Sum(segments, sites, [&, t](const char* s, int32_t j) { return siteSeg(s, j, t); });
    };
    auto ofSites = [&](const char* t) { return overSites([&, t](int32_t j) { return site(j, t); }); };
    auto ratio = [&](qx::Ex factored, qx::Ex over, const char* top, const char* bottom) {
        return ((factored / (eps() + over)) * scale(top)) / scale(bottom);
    };
    // The inlet's site attribute is the stream's site flow over the polymer mass flow, scaled.
    auto perSite = [&](const char* name, auto& x, const char* t) {
        // The same scaling as in AttributeFlows, for one site: the flow is divided by the polymer
        // mass flow plus EPS and then by the attribute's scale.
        eachSite([&](int32_t j) { st.Equation(name, (st(x, j) / polymerMass()) / scale(t), site(j, t)); });
    };
    auto perPair = [&](const char* name, auto& x, const char* t) {
        eachPair([&](const char* s, int32_t j) {
            st.Equation(name, (st(x, s, j) / polymerMass()) / scale(t), siteSeg(s, j, t));
        });
    };
    // (0.001 * a) / (b + EPS) = 0.001 * c, and 0.001 * (a * b) = 0.001 * c.
    auto average = [&](qx::Ex a, qx::Ex b, qx::Ex c) { return std::pair{(R(0.001) * a) / (b + eps()), R(0.001) * c}; };
    // Taking both sides as a pair lets average and dispersity build an equation that is then given
    // its name here.
    auto equate = [&](const char* name, std::pair<qx::Ex, qx::Ex> sides) {
        st.Equation(name, sides.first, sides.second);
    };
    // A product rather than a quotient, so a site with a zero number average causes no division by
    // zero.
    auto dispersity = [&](qx::Ex pdi, qx::Ex dpn, qx::Ex dpw) {
        return std::pair{R(0.001) * (pdi * dpn), R(0.001) * dpw};
    };
    auto composite = [&](const char* name, QX_VarParam& x, auto& perSiteFlow) {
        // The composite is the sum of the stream's own site flows, not a second reading of the
        // inlet. It therefore agrees with the sites by construction.
        st.Equation(name, V(x), overSites([&](int32_t j) { return st(perSiteFlow, j); }));
    };

    CatalystRate(eq, "QX_Eqn340");
    perSite("QX_Eqn341", SZMOM, "SZMOM");
    composite("QX_Eqn342", *ZMOM, SZMOM);
    perPair("QX_Eqn343", SSFLOW, "SSFLOW");
    {
        QX_StringSetIter s(segments);
        while (s.Next())
            st.Equation("QX_Eqn344", st(SFLOW, s.v()), overSites([&](int32_t j) { return st(SSFLOW, s.v(), j); }));
    }
    eachSite([&](int32_t j) {
        st.Equation("QX_Eqn345", st(SFMOM, j), overSegments([&](const char* s) { return st(SSFLOW, s, j); }));
    });
    // Sums the site totals of QX_Eqn345, which makes it the flow of all segments over all sites.
    composite("QX_Eqn346", *FMOM, SFMOM);
    st.Equation("QX_Eqn347", V(*MWSEG), overSegments([&](const char* s) { return st(MWSEGS, s) * st(SFRAC, s); }));
    // The composite average is taken from the summed flows, because averaging the sites' own
    // averages would be wrong. Two sites with 1000 segments each, in 1 and 9 chains, give 2000 /
    // 10 = 200, whereas the mean of 1000 and 111 is about 556.
    st.Equation("QX_Eqn348", R(0.001) * V(*DPN), ratio(R(0.001) * all("SSFLOW"), ofSites("SZMOM"), "SSFLOW", "SZMOM"));
    equate("QX_Eqn349", average(V(*MWN), V(*MWSEG), V(*DPN)));
    {
        QX_StringSetIter s(segments);
        // The share of a segment in the polymer of all sites. QX_Eqn347 weights the segment
        // weights with it.
        while (s.Next())
            st.Equation("QX_Eqn350", st(SFRAC, s.v()),
                        overSites([&](int32_t j) { return siteSeg(s.v(), j, "SSFLOW"); }) / (eps() + all("SSFLOW")));
    }
    eachSite([&](int32_t j) { equate("QX_Eqn351", average(st(SMWN, j), st(SMWSEG, j), st(SDPN, j))); });

    if (In("SSMOM", *SITEATTS)) {
        perSite("QX_Eqn352", SSMOM, "SSMOM");
        eachSite([&](int32_t j) { equate("QX_Eqn353", dispersity(st(SPDI, j), st(SDPN, j), st(SDPW, j))); });
        eachSite([&](int32_t j) { equate("QX_Eqn354", average(st(SMWW, j), st(SMWSEG, j), st(SDPW, j))); });
        composite("QX_Eqn355", *SMOM, SSMOM);
        // As with DPN, the sums over sites are divided, not the sites' weight averages combined.
        st.Equation("QX_Eqn356", R(0.001) * V(*DPW),
                    ratio(R(0.001) * ofSites("SSMOM"), all("SSFLOW"), "SSMOM", "SSFLOW"));
        equate("QX_Eqn357", average(V(*MWW), V(*MWSEG), V(*DPW)));
        equate("QX_Eqn358", dispersity(V(*PDI), V(*DPN), V(*DPW)));
    }
    if (In("STMOM", *SITEATTS)) {
        perSite("QX_Eqn359", STMOM, "STMOM");
        eachSite([&](int32_t j) { equate("QX_Eqn360", average(st(SMWZ, j), st(SMWSEG, j), st(SDPZ, j))); });
        composite("QX_Eqn361", *TMOM, STMOM);
        st.Equation("QX_Eqn362", R(0.001) * V(*DPZ),
                    ratio(R(0.001) * ofSites("STMOM"), ofSites("SSMOM"), "STMOM", "SSMOM"));
        equate("QX_Eqn363", average(V(*MWZ), V(*MWSEG), V(*DPZ)));
    }
    // A site attribute taken from the inlet, its composite sum and its frequency or fraction over
    // the segment flows.
    auto perSegmentFlow = [&](const char* const names[3], const char* t, auto& x, QX_VarParam& sum,
                              QX_VarParam& frequency, bool thousand) {
        // Without the attribute none of the three statements is written: site flow, composite sum
        // and frequency or fraction go together.
        if (!In(t, *SITEATTS)) return;
        perSite(names[0], x, t);
        composite(names[1], sum, x);
        // With thousand set, 3 branches to 1500 segments give 2; without it, 900 atactic segments
        // in 1500 give 0.6.
        st.Equation(names[2], V(frequency),
                    ratio(thousand ? R(1000.0) * ofSites(t) : ofSites(t), all("SSFLOW"), t, "SSFLOW"));
    };
    static constexpr const char* kLong[] = {"QX_Eqn364", "QX_Eqn365", "QX_Eqn366"};
    static constexpr const char* kShort[] = {"QX_Eqn367", "QX_Eqn368", "QX_Eqn369"};
    static constexpr const char* kAtactic[] = {"QX_Eqn370", "QX_Eqn371", "QX_Eqn372"};
    perSegmentFlow(kLong, "SLCB", SLCB, *LCB, *FLCB, true);
    perSegmentFlow(kShort, "SSCB", SSCB, *SCB, *FSCB, true);
    perSegmentFlow(kAtactic, "SATFLOW", SATFLOW, *ATFLOW, *ATFRAC, false);

    // Live polymer of each site, scaled as the other attributes.
    if (In("LSSMOM", *SITEATTS) && In("LSSFLOW", *SITESEGATTS) && In("LSEFLOW", *SITESEGATTS)) {
        // The test covers the two segment flows as well as the moment, because the statements
        // below use LSDPN and LSMWSEG, which are stated only when both flows are present.
        perSite("QX_Eqn373", LSSMOM, "LSSMOM");
        composite("QX_Eqn374", *LSMOM, LSSMOM);
        eachSite([&](int32_t j) { equate("QX_Eqn375", dispersity(st(LSPDI, j), st(LSDPN, j), st(LSDPW, j))); });
        eachSite([&](int32_t j) { equate("QX_Eqn376", average(st(LSMWW, j), st(LSMWSEG, j), st(LSDPW, j))); });
    }
    if (In("LSEFLOW", *SITESEGATTS) && In("LSSFLOW", *SITESEGATTS)) {
        eachSite([&](int32_t j) { equate("QX_Eqn377", average(st(LSMWN, j), st(LSMWSEG, j), st(LSDPN, j))); });
        perPair("QX_Eqn378", LSEFLOW, "LSEFLOW");
        perPair("QX_Eqn379", LSSFLOW, "LSSFLOW");
        eachSite([&](int32_t j) {
            st.Equation("QX_Eqn380", st(LSZMOM, j), overSegments([&](const char* s) { return st(LSEFLOW, s, j); }));
            st.Equation("QX_Eqn381", st(LSFMOM, j), overSegments([&](const char* s) { return st(LSSFLOW, s, j); }));
            // Weighted with the site's own live shares, so each site's live molar weights rest on
            // its own composition.
            st.Equation("QX_Eqn382", st(LSMWSEG, j),
                        overSegments([&](const char* s) { return st(LSSFRAC, s, j) * st(MWSEGS, s); }));
        });
    }
    // Aggregate and dissociated polymer of each site: fixed factors in place of scales.
    auto polymer = [&](const char* const names[9], const char* segs, const char* ends, const char* moment, auto& smom,
                       auto& pdi, auto& dpn, auto& dpw, auto& mww, auto& mwn, auto& mwseg, auto& endFlow, auto& segFlow,
                       auto& zmom, auto& fmom, auto& segFrac) {
        // The moment's statements use dpn and mwseg, which exist only with both segment flows, so
        // the moment alone is not enough.
        if (In(moment, *SITEATTS) && In(segs, *SITESEGATTS) && In(ends, *SITESEGATTS)) {
            // The fixed factors here and in QX_Eqn387 and QX_Eqn388 are built into the averages of
            // polymer in DerivedSites, so a change to one needs the matching change there.
            eachSite(
                [&](int32_t j) { st.Equation(names[0], (R(1000.0) * st(smom, j)) / polymerMass(), site(j, moment)); });
            eachSite([&](int32_t j) { equate(names[1], dispersity(st(pdi, j), st(dpn, j), st(dpw, j))); });
            eachSite([&](int32_t j) { equate(names[2], average(st(mww, j), st(mwseg, j), st(dpw, j))); });
        }
        if (!In(ends, *SITESEGATTS) || !In(segs, *SITESEGATTS)) return;
        eachSite([&](int32_t j) { equate(names[3], average(st(mwn, j), st(mwseg, j), st(dpn, j))); });
        eachPair([&](const char* s, int32_t j) {
            // An end flow of 0.003 in a polymer mass flow of 300 gives an entry of 1e9 * 0.003 /
            // 300 = 10000.
            st.Equation(names[4], (R(1e9) * st(endFlow, s, j)) / polymerMass(), siteSeg(s, j, ends));
        });
        eachPair([&](const char* s, int32_t j) {
            st.Equation(names[5], (R(1e6) * st(segFlow, s, j)) / polymerMass(), siteSeg(s, j, segs));
        });
        // The moments are sums of the stream's own flows over the segments, so the fixed factors
        // do not enter them.
        eachSite([&](int32_t j) {
            st.Equation(names[6], st(zmom, j), overSegments([&](const char* s) { return st(endFlow, s, j); }));
            st.Equation(names[7], st(fmom, j), overSegments([&](const char* s) { return st(segFlow, s, j); }));
            st.Equation(names[8], st(mwseg, j),
                        overSegments([&](const char* s) { return st(segFrac, s, j) * st(MWSEGS, s); }));
        });
    };
    // The first three names belong to the moment's statements and the other six to the segment
    // flows, in the order polymer indexes them.
    static constexpr const char* kAggregate[] = {"QX_Eqn383", "QX_Eqn384", "QX_Eqn385", "QX_Eqn386", "QX_Eqn387",
                                                 "QX_Eqn388", "QX_Eqn389", "QX_Eqn390", "QX_Eqn391"};
    static constexpr const char* kDissociated[] = {"QX_Eqn392", "QX_Eqn393", "QX_Eqn394", "QX_Eqn395", "QX_Eqn396",
                                                   "QX_Eqn397", "QX_Eqn398", "QX_Eqn399", "QX_Eqn400"};
    // The attributes are passed by position to parameters of deduced type, so two swapped
    // arguments of the same type would still compile. Their order has to be checked against the
    // lambda.
    polymer(kAggregate, "ASSFLOW", "ASEFLOW", "ASSMOM", ASSMOM, ASPDI, ASDPN, ASDPW, ASMWW, ASMWN, ASMWSEG, ASEFLOW,
            ASSFLOW, ASZMOM, ASFMOM, ASSFRAC);
    polymer(kDissociated, "DSSFLOW", "DSEFLOW", "DSSMOM", DSSMOM, DSPDI, DSDPN, DSDPW, DSMWW, DSMWN, DSMWSEG, DSEFLOW,
            DSSFLOW, DSZMOM, DSFMOM, DSSFRAC);

    // The catalyst's site flows over the catalyst mass flow, then scaled.
    auto catalystMass = [&] { return V(*RATE_CAT) + eps(); };
    // Catalyst attributes are relative to the catalyst mass flow, not the polymer's, and EPS again
    // keeps the division defined when that flow is zero.
    if (In("CPSFLOW", *CATATTS))
        st.Equation("QX_Eqn401", (V(*CPSFLOW) / catalystMass()) / scale("CPSFLOW"), st(IN_F.CATSCALAR, "CPSFLOW"));
    if (In("CDSFLOW", *CATATTS))
        st.Equation("QX_Eqn402", (V(*CDSFLOW) / catalystMass()) / scale("CDSFLOW"), st(IN_F.CATSCALAR, "CDSFLOW"));
    auto catalystSite = [&](const char* name, auto& x, const char* t) {
        // The sites are shared with the polymer, but the attribute is looked up in the catalyst's
        // own set.
        if (!In(t, *CATSITEATTS)) return;
        eachSite([&](int32_t j) { st.Equation(name, (st(x, j) / catalystMass()) / scale(t), st(IN_F.CATSITE, j, t)); });
    };
    catalystSite("QX_Eqn403", CVSFLOW, "CVSFLOW");
    catalystSite("QX_Eqn404", CISFLOW, "CISFLOW");
}

// The member templates are defined in this source file, so other sources can link only to the
// instances made here. A further pass type needs its own line in the macro.
#define QX_DERIVED_INSTANTIATE(F)                          \
    template void QX_POLYMERSTREAM::F(qx::StructurePass&); \
    template void QX_POLYMERSTREAM::F(qx::EmitPass&);
QX_DERIVED_INSTANTIATE(DerivedFromInlet)
QX_DERIVED_INSTANTIATE(DerivedSites)
QX_DERIVED_INSTANTIATE(AttributeFlows)
QX_DERIVED_INSTANTIATE(SiteAttributeFlows)
#undef QX_DERIVED_INSTANTIATE
