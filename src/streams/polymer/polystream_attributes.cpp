// The polymer stream's attribute block: which attribute statements a stream has, the catalyst of a
// stream without polymer, the inlet's attributes passed to the outlet, and the inlet's attributes
// expressed through the stream's own composite or site variables.
#include "frame/arguments.h"
#include "procedures/classes.h"
#include "streams/polymer/polystream.h"
#include "streams/polymer/polystream_statement.h"

namespace {

using qx::R;
using qx::stream::AttributeStatement;
using qx::stream::In;
using qx::stream::Intersection;
using qx::stream::Is;
using qx::stream::kAttributeGroup;
using qx::stream::NoSites;

// The inlet feeds the stream: its port is connected.
bool InletFeeds(QX_POLYMERSTREAM& s) { return qx::stream::Connected(s.IN_F); }

}  // namespace

// A stream without polymer has only its catalyst statements, and those only when it carries
// catalyst on sites. A stream with polymer passes the inlet's attributes on; its own attribute
// variables give the inlet's attributes when the inlet does not feed it, and are derived from the
// inlet's when asked for.
template <class Pass>
void QX_POLYMERSTREAM::Attributes(Pass& eq) {
    // This test comes first because nothing below applies without polymer. With catalyst but no
    // sites, or with no catalyst, the method returns having written no attribute statement at all.
    if (Is("No", *POLYMER_IN_STREAM)) {
        if (Is("Yes", *CATALYST_IN_STREAM) && !NoSites(*this)) CatalystOnly(eq);
        return;
    }
    AttributePassThrough(eq);
    // Exactly one source sets the inlet's attributes. An unconnected inlet takes them from the
    // stream's own variables here, while a connected one already has its values, so writing these
    // equations too would define the same attributes twice.
    if (!InletFeeds(*this)) {
        // MWSEGS is handed over as an array indexed by SEGMENTS, the same set over which the
        // composite and site equations later average it into MWSEG and SMWSEG.
        qx::Call<QXProc_PMOLWEIGHTS_SEG>(eq, kAttributeGroup, 116900296, "QX_Eqn214", 0, Components(),
                                         [&](auto& w) { qx::props::ArrayArgument(w, MWSEGS, (*SEGMENTS).v()); });
        if (NoSites(*this))
            CompositeAttributes(eq);
        else
            SiteAttributes(eq);
    }
    if (Is("YES", *DERIVEDATTRIBUTES)) {
        // With an unconnected inlet the block above has already tied the stream's variables to the
        // inlet's attributes, so only a connected inlet needs this step. AttributeFlows runs in
        // both cases.
        if (InletFeeds(*this)) DerivedFromInlet(eq);
        AttributeFlows(eq);
    }
}

// The outlet is first set equal to the inlet, then the inlet is closed: unmatched attributes
// become zero when it is connected, and otherwise they come from the site fractions. The derived
// variables are added last, on request.
template <class Pass>
void QX_POLYMERSTREAM::CatalystOnly(Pass& eq) {
    // The order matters: CatalystFromFractions picks names by position, two for the scalars, two
    // for the site fractions and three for the initiator flows.
    static constexpr const char* kFromFractions[] = {"QX_Eqn183", "QX_Eqn184", "QX_Eqn185", "QX_Eqn186",
                                                     "QX_Eqn187", "QX_Eqn188", "QX_Eqn189"};
    // Only four names, so the call that uses them must pass a count of 4 to stop before the
    // initiator flows.
    static constexpr const char* kDerivedFractions[] = {"QX_Eqn190", "QX_Eqn191", "QX_Eqn192", "QX_Eqn193"};
    auto st = AttributeStatement(eq, *this);
    const SUValue& sites = (*SITES).v();
    CatalystPassThrough(eq, "QX_Eqn179", "QX_Eqn180");
    if (InletFeeds(*this)) {
        // Inlet catalyst attributes that nothing upstream supplies are zero.
        QX_StringSetIter t((*CATATTS).v());
        // The loop runs over the stream's own CATATTS, which can name something the port does not
        // hold, so a null result is skipped. Each attribute is tested by itself: if one is matched
        // and another is not, only the second is set to zero.
        while (t.Next())
            if (auto* x = qx::stream::At(IN_F.CATSCALAR, t.v()); x != nullptr && !x->ISMATCHED().v())
                st.Zero("QX_Eqn181", qx::V(*x));
        QX_IntegerSetIter j(sites);
        // The site attributes get the same individual test, for each pair of site and attribute,
        // so one site may be zeroed while another keeps its supplied value.
        while (j.Next()) {
            QX_StringSetIter u((*CATSITEATTS).v());
            while (u.Next())
                if (auto* x = qx::stream::At(IN_F.CATSITE, j.v(), u.v()); x != nullptr && !x->ISMATCHED().v())
                    st.Zero("QX_Eqn182", qx::V(*x));
        }
    } else {
        CatalystFromFractions(eq, kFromFractions, 7);
    }
    if (!Is("YES", *DERIVEDATTRIBUTES)) return;
    // An unconnected inlet has had these fraction equations from the branch above, so they are
    // written here only for a connected one, where the inlet's flows are given and the fractions
    // follow. The initiator flows are left out by the count of 4.
    if (InletFeeds(*this)) CatalystFromFractions(eq, kDerivedFractions, 4);
    // This ties RATE_CAT to the inlet's flow; the per-mass equations below divide by it.
    CatalystRate(eq, "QX_Eqn194");
    // The site flows per unit mass of catalyst: scaled first, then over the catalyst mass flow.
    auto perMass = [&](const char* name, QX_VarParam& flow, const char* attribute, qx::Ex inlet) {
        // EPS keeps the quotient defined at zero catalyst flow, provided EPS itself is not zero.
        // For example, a flow of 12 with scale 2 and RATE_CAT plus EPS equal to 3 gives 12 / 2 / 3
        // = 2 for the inlet.
        st.Equation(name, (qx::V(flow) / st(POLSCALES, attribute)) / (qx::V(*RATE_CAT) + qx::V(*EPS)), inlet);
    };
    if (In("CPSFLOW", *CATATTS)) perMass("QX_Eqn195", *CPSFLOW, "CPSFLOW", st(IN_F.CATSCALAR, "CPSFLOW"));
    if (In("CDSFLOW", *CATATTS)) perMass("QX_Eqn196", *CDSFLOW, "CDSFLOW", st(IN_F.CATSCALAR, "CDSFLOW"));
    auto perSite = [&](const char* name, auto& flows, const char* attribute) {
        QX_IntegerSetIter j(sites);
        while (j.Next()) {
            // A site for which the stream holds no flow variable is passed over without an
            // equation, and its inlet attribute is then not looked up either.
            auto* flow = qx::stream::At(flows, j.v());
            if (flow != nullptr) perMass(name, *flow, attribute, st(IN_F.CATSITE, j.v(), attribute));
        }
    };
    if (In("CVSFLOW", *CATSITEATTS)) perSite("QX_Eqn197", CVSFLOW, "CVSFLOW");
    if (In("CISFLOW", *CATSITEATTS)) perSite("QX_Eqn198", CISFLOW, "CISFLOW");
}

// The outlet's attributes are the inlet's, over what both ports hold; an inlet that feeds the
// stream but whose zeroth moment nobody supplies carries no polymer, so its attributes are zero.
template <class Pass>
void QX_POLYMERSTREAM::AttributePassThrough(Pass& eq) {
    auto st = AttributeStatement(eq, *this);
    const bool distribution = Is("On", *DISTRIBUTION);
    // Equations are written only for members both ports hold. If the outlet has ZMOM and SMOM and
    // the inlet has ZMOM and TMOM, ZMOM alone is passed on. Each index set is intersected
    // separately, so ports with different sites or segments still share what overlaps.
    const QX_SetValue atts = Intersection((*OUT_P.ATTS).v(), (*IN_F.ATTS).v());
    const QX_SetValue segments = Intersection((*OUT_P.SEGMENTS).v(), (*IN_F.SEGMENTS).v());
    const QX_SetValue segatts = Intersection((*OUT_P.SEGATTS).v(), (*IN_F.SEGATTS).v());
    const QX_SetValue sites = Intersection((*OUT_P.SITES).v(), (*IN_F.SITES).v());
    const QX_SetValue siteatts = Intersection((*OUT_P.SITEATTS).v(), (*IN_F.SITEATTS).v());
    const QX_SetValue sitesegatts = Intersection((*OUT_P.SITESEGATTS).v(), (*IN_F.SITESEGATTS).v());

    QX_StringSetIter t(atts);
    while (t.Next()) st.Equation("QX_Eqn199", st(OUT_P.POLSCALAR, t.v()), st(IN_F.POLSCALAR, t.v()));
    QX_StringSetIter s(segments);
    while (s.Next()) {
        QX_StringSetIter u(segatts);
        while (u.Next()) st.Equation("QX_Eqn200", st(OUT_P.POLSEG, s.v(), u.v()), st(IN_F.POLSEG, s.v(), u.v()));
    }
    QX_IntegerSetIter j(sites);
    while (j.Next()) {
        QX_StringSetIter u(siteatts);
        while (u.Next()) st.Equation("QX_Eqn201", st(OUT_P.POLSITE, j.v(), u.v()), st(IN_F.POLSITE, j.v(), u.v()));
    }
    // The iterator over the segments above has run to its end, so this loop needs a fresh one over
    // the same set.
    QX_StringSetIter s2(segments);
    while (s2.Next()) {
        QX_IntegerSetIter k(sites);
        while (k.Next()) {
            QX_StringSetIter u(sitesegatts);
            while (u.Next())
                st.Equation("QX_Eqn202", st(OUT_P.POLSITESEG, s2.v(), k.v(), u.v()),
                            st(IN_F.POLSITESEG, s2.v(), k.v(), u.v()));
        }
    }
    CatalystPassThrough(eq, "QX_Eqn203", "QX_Eqn204");
    // The distribution points are shared only while DISTRIBUTION is on; the flag is read once
    // above and also governs the zeroing further down.
    if (distribution) {
        QX_IntegerSetIter p(Intersection((*OUT_P.RSET).v(), (*IN_F.RSET).v()));
        while (p.Next()) st.Equation("QX_Eqn205", st(OUT_P.W, p.v()), st(IN_F.W, p.v()));
    }
    // An unconnected inlet must not be zeroed, because Attributes goes on to give it values from
    // the stream's composite or site variables.
    if (!InletFeeds(*this)) return;

    // Zeroing over the inlet's own sets; the test needs the inlet's zeroth moment to exist.
    auto zeroDistribution = [&](const char* name) {
        // The check sits inside the helper so that both the composite and the site branch can call
        // it without testing the flag themselves.
        if (!distribution) return;
        QX_IntegerSetIter p((*IN_F.RSET).v());
        while (p.Next()) st.Zero(name, st(IN_F.W, p.v()));
    };
    if (NoSites(*this)) {
        auto* zmom = qx::stream::At(IN_F.POLSCALAR, "ZMOM");
        // ZMOM decides for the whole composite block. If it is absent or already matched nothing
        // is zeroed; if it is unmatched, everything below is zeroed without testing each
        // attribute.
        if (zmom == nullptr || zmom->ISMATCHED().v()) return;
        QX_StringSetIter a((*IN_F.ATTS).v());
        while (a.Next()) st.Zero("QX_Eqn206", st(IN_F.POLSCALAR, a.v()));
        QX_StringSetIter b((*IN_F.SEGMENTS).v());
        while (b.Next()) {
            QX_StringSetIter u((*IN_F.SEGATTS).v());
            while (u.Next()) st.Zero("QX_Eqn207", st(IN_F.POLSEG, b.v(), u.v()));
        }
        zeroDistribution("QX_Eqn208");
        return;
    }
    // The SZMOM of site 1 decides for all sites: if it is absent or matched, no site is zeroed.
    auto* szmom = qx::stream::At(IN_F.POLSITE, 1, "SZMOM");
    if (szmom == nullptr || szmom->ISMATCHED().v()) return;
    const SUValue& inSites = (*IN_F.SITES).v();
    QX_IntegerSetIter a(inSites);
    while (a.Next()) {
        QX_StringSetIter u((*IN_F.SITEATTS).v());
        while (u.Next()) st.Zero("QX_Eqn209", st(IN_F.POLSITE, a.v(), u.v()));
    }
    QX_StringSetIter b((*IN_F.SEGMENTS).v());
    while (b.Next()) {
        QX_IntegerSetIter k(inSites);
        while (k.Next()) {
            QX_StringSetIter u((*IN_F.SITESEGATTS).v());
            while (u.Next()) st.Zero("QX_Eqn210", st(IN_F.POLSITESEG, b.v(), k.v(), u.v()));
        }
    }
    // The catalyst attributes follow the same single test as the polymer here, unlike in
    // CatalystOnly, where each one is tested before it is zeroed.
    QX_StringSetIter c((*IN_F.CATATTS).v());
    while (c.Next()) st.Zero("QX_Eqn211", st(IN_F.CATSCALAR, c.v()));
    QX_IntegerSetIter d(inSites);
    while (d.Next()) {
        QX_StringSetIter u((*IN_F.CATSITEATTS).v());
        while (u.Next()) st.Zero("QX_Eqn212", st(IN_F.CATSITE, d.v(), u.v()));
    }
    zeroDistribution("QX_Eqn213");
}

// The inlet's composite attributes from the stream's composite variables (no sites).
template <class Pass>
void QX_POLYMERSTREAM::CompositeAttributes(Pass& eq) {
    using qx::V;
    auto st = AttributeStatement(eq, *this);
    const SUValue& segments = (*SEGMENTS).v();
    // The port holds an attribute divided by its scale, so multiplying by the scale gives the
    // unscaled value: 0.002 at the port with a scale of 1000 stands for 2.
    auto scale = [&](const char* t) { return st(POLSCALES, t); };
    auto in = [&](const char* t) { return st(IN_F.POLSCALAR, t); };
    auto inSeg = [&](const char* s, const char* t) { return st(IN_F.POLSEG, s, t); };
    auto eachSegment = [&](const auto& f) {
        QX_StringSetIter s(segments);
        while (s.Next()) f(s.v());
    };
    // The sum of SFLOWC over all segments, used where an attribute relates to the whole polymer
    // and not to one segment.
    auto totalMass = [&] { return st.Sum(segments, [&](const char* s) { return st(SFLOWC, s); }); };

    // The mean segment weight, weighted by segment fraction. Weights of 30 and 50 with fractions
    // 0.75 and 0.25 give 22.5 + 12.5 = 35.
    st.Equation("QX_Eqn215", V(*MWSEG), st.Sum(segments, [&](const char* s) { return st(MWSEGS, s) * st(SFRAC, s); }));
    // The unscaled ZMOM times DPN times MWSEG must equal one, which fixes the inlet's moments on a
    // unit mass basis. With DPN 1000 and MWSEG 50, the unscaled ZMOM is 1 / 50000 = 0.00002.
    // Written as a product, the equation needs no division.
    st.Equation("QX_Eqn216", qx::I(1), (scale("ZMOM") * V(*DPN)) * (V(*MWSEG) * in("ZMOM")));
    eachSegment([&](const char* s) {
        st.Equation("QX_Eqn217", st(SFRAC, s), (scale("SFLOW") * inSeg(s, "SFLOW")) * V(*MWSEG));
    });
    // ZMOMC is 1000 times the unscaled moment, so 0.00002 corresponds to a ZMOMC of 0.02. SFLOWC
    // below follows the same convention.
    st.Equation("QX_Eqn218", (R(0.001) * V(*ZMOMC)) / scale("ZMOM"), in("ZMOM"));
    eachSegment([&](const char* s) {
        st.Equation("QX_Eqn219", (R(0.001) * st(SFLOWC, s)) / scale("SFLOW"), inSeg(s, "SFLOW"));
    });
    // The 0.001 on both sides of the DPW equation cancels and only changes the size of its terms.
    // SMOMC, unlike ZMOMC, carries no factor of 1000. Without SMOM it is set to zero so that the
    // variable still has an equation.
    if (In("SMOM", *ATTS)) {
        st.Equation("QX_Eqn220", R(0.001) * V(*DPW), R(0.001) * ((in("SMOM") * scale("SMOM")) * V(*MWSEG)));
        st.Equation("QX_Eqn221", V(*SMOMC) / scale("SMOM"), in("SMOM"));
    } else {
        st.Zero("QX_Eqn222", V(*SMOMC));
    }
    // TMOM builds on the inlet's SMOM: with an unscaled SMOM of 2 and a DPZ of 3, the unscaled
    // TMOM is 6.
    if (In("TMOM", *ATTS))
        st.Equation("QX_Eqn223", ((V(*DPZ) * in("SMOM")) * scale("SMOM")) / scale("TMOM"), in("TMOM"));
    // The frequency counts per 1000 segments' worth of weight: FLCB 0.7 with MWSEG 35 gives 0.7 /
    // 35000 = 0.00002 before scaling. EPS guards the division when MWSEG is zero. SCB below has
    // the same form.
    if (In("LCB", *ATTS))
        st.Equation("QX_Eqn224", V(*FLCB) / (R(1000.0) * (scale("LCB") * (V(*MWSEG) + V(*EPS)))), in("LCB"));
    if (In("SCB", *ATTS))
        st.Equation("QX_Eqn225", V(*FSCB) / (R(1000.0) * (scale("SCB") * (V(*MWSEG) + V(*EPS)))), in("SCB"));
    if (In("FRAGFLOW", *ATTS)) st.Equation("QX_Eqn226", in("FRAGFLOW"), V(*FRAGFLOW) / scale("FRAGFLOW"));
    // A chain of n segments has n - 1 joints, so total segments less ZMOMC counts the joints. With
    // 10 segments, ZMOMC 2 and HTHFRAC 0.5 the result is 0.001 * 0.5 * 8 = 0.004 before scaling.
    if (In("HTHFLOW", *ATTS))
        st.Equation("QX_Eqn227", in("HTHFLOW"),
                    (R(0.001) * (V(*HTHFRAC) * (totalMass() - V(*ZMOMC)))) / scale("HTHFLOW"));
    // Isomer, double-bond and cross-link flows of each segment.
    auto isomer = [&](const char* name, const char* attribute, auto& fraction) {
        if (!In(attribute, *SEGATTS)) return;
        eachSegment([&](const char* s) {
            // The fraction applies to the segment's own SFLOWC, and the 0.001 undoes the factor of
            // 1000 that SFLOWC carries.
            st.Equation(name, inSeg(s, attribute), (R(0.001) * (st(fraction, s) * st(SFLOWC, s))) / scale(attribute));
        });
    };
    isomer("QX_Eqn228", "CIS-FLOW", CIS_FRAC);
    isomer("QX_Eqn229", "TRANSFLO", TRANSFRA);
    // Unlike the isomer flows, this fraction is taken of the total over all segments, not of the
    // segment's own flow.
    if (In("TDBFLOW", *SEGATTS))
        eachSegment([&](const char* s) {
            st.Equation("QX_Eqn230", inSeg(s, "TDBFLOW"),
                        (R(0.001) * (st(TDBFRAC, s) * totalMass())) / scale("TDBFLOW"));
        });
    if (In("XFLOW", *SEGATTS))
        eachSegment(
            [&](const char* s) { st.Equation("QX_Eqn231", inSeg(s, "XFLOW"), st(XDENSITY, s) / scale("XFLOW")); });
    // Both attributes must be present or neither equation set is written. An unscaled ZMOM of 10
    // with LPFRAC 0.2 gives 2, LDPN 50 makes that 100, and an LSFRAC of 0.6 assigns 60 to the
    // segment.
    if (In("LSFLOW", *SEGATTS) && In("LEFLOW", *SEGATTS)) {
        eachSegment([&](const char* s) {
            st.Equation("QX_Eqn232", inSeg(s, "LSFLOW"),
                        ((st(LSFRAC, s) * V(*LDPN)) * ((V(*LPFRAC) * in("ZMOM")) * scale("ZMOM"))) / scale("LSFLOW"));
        });
        // End segments depend on the number of chains and not on their length, so LDPN does not
        // appear: 2 chains with LEFRAC 0.6 give 1.2.
        eachSegment([&](const char* s) {
            st.Equation("QX_Eqn233", inSeg(s, "LEFLOW"),
                        ((st(LEFRAC, s) * V(*LPFRAC)) * (in("ZMOM") * scale("ZMOM"))) / scale("LEFLOW"));
        });
    }
    // LSMOM is tested separately from the pair above. It multiplies the same LDPN, LPFRAC and ZMOM
    // product by LDPW: 100 with an LDPW of 80 gives 8000.
    if (In("LSMOM", *ATTS))
        st.Equation("QX_Eqn234", in("LSMOM"),
                    ((V(*LDPN) * V(*LPFRAC)) * ((in("ZMOM") * scale("ZMOM")) * V(*LDPW))) / scale("LSMOM"));
}

// The inlet's site attributes from the stream's site variables, then its catalyst attributes.
template <class Pass>
void QX_POLYMERSTREAM::SiteAttributes(Pass& eq) {
    using qx::V;
    static constexpr const char* kFromFractions[] = {"QX_Eqn256", "QX_Eqn257", "QX_Eqn258", "QX_Eqn259",
                                                     "QX_Eqn260", "QX_Eqn261", "QX_Eqn262"};
    auto st = AttributeStatement(eq, *this);
    const SUValue& segments = (*SEGMENTS).v();
    const SUValue& sites = (*SITES).v();
    auto scale = [&](const char* t) { return st(POLSCALES, t); };
    auto site = [&](int32_t j, const char* t) { return st(IN_F.POLSITE, j, t); };
    // The segment comes before the site in POLSITESEG, although the callers loop over sites on the
    // outside.
    auto siteSeg = [&](const char* s, int32_t j, const char* t) { return st(IN_F.POLSITESEG, s, j, t); };
    auto eachSite = [&](const auto& f) {
        QX_IntegerSetIter j(sites);
        while (j.Next()) f(j.v());
    };
    auto eachSegment = [&](const auto& f) {
        QX_StringSetIter s(segments);
        while (s.Next()) f(s.v());
    };
    auto zeroth = [&](int32_t j) { return site(j, "SZMOM") * scale("SZMOM"); };

    // Each site's SPFRAC is its chains times their length times the segment weight: an unscaled
    // SZMOM of 0.00001 with SDPN 1000 and SMWSEG 50 gives 0.5.
    eachSite([&](int32_t j) { st.Equation("QX_Eqn235", st(SPFRAC, j), (st(SDPN, j) * st(SMWSEG, j)) * zeroth(j)); });
    // The composite variables are sums over the sites here, with the same factor of 1000 that
    // CompositeAttributes uses. The scale is common to all sites and is applied once, after the
    // sum.
    st.Equation("QX_Eqn236", V(*ZMOMC),
                R(1000.0) * (st.Sum(sites, [&](int32_t j) { return site(j, "SZMOM"); }) * scale("SZMOM")));
    eachSegment([&](const char* s) {
        st.Equation("QX_Eqn237", st(SFLOWC, s),
                    R(1000.0) * (st.Sum(sites, [&](int32_t j) { return siteSeg(s, j, "SSFLOW"); }) * scale("SSFLOW")));
    });
    eachSite([&](int32_t j) {
        // The site's segment fraction is multiplied by SPFRAC instead of the flow being divided by
        // it, so a site that makes no polymer causes no division by zero. An unscaled SSFLOW of
        // 0.006 with SMWSEG 50 gives 0.3, and with SPFRAC 0.5 the fraction is 0.6.
        eachSegment([&](const char* s) {
            st.Equation("QX_Eqn238", st(SSFRAC, s, j) * st(SPFRAC, j),
                        (siteSeg(s, j, "SSFLOW") * scale("SSFLOW")) * st(SMWSEG, j));
        });
        st.Equation("QX_Eqn239", st(SMWSEG, j),
                    st.Sum(segments, [&](const char* s) { return st(MWSEGS, s) * st(SSFRAC, s, j); }));
    });
    if (In("SSMOM", *SITEATTS)) {
        st.Equation("QX_Eqn240", V(*SMOMC),
                    st.Sum(sites, [&](int32_t j) { return site(j, "SSMOM"); }) * scale("SSMOM"));
        eachSite([&](int32_t j) {
            // SPFRAC appears on the left because the inlet's site moments are per mass of all
            // polymer, while SDPW belongs to the site's own polymer. The 0.001 on both sides
            // cancels.
            st.Equation("QX_Eqn241", R(0.001) * (st(SDPW, j) * st(SPFRAC, j)),
                        R(0.001) * ((site(j, "SSMOM") * scale("SSMOM")) * st(SMWSEG, j)));
        });
    } else {
        st.Zero("QX_Eqn242", V(*SMOMC));
    }
    if (In("STMOM", *SITEATTS))
        eachSite([&](int32_t j) {
            st.Equation("QX_Eqn243", ((st(SDPZ, j) * site(j, "SSMOM")) * scale("SSMOM")) / scale("STMOM"),
                        site(j, "STMOM"));
        });
    // Branching per segment mass: the frequency times the site's polymer over its segment weight.
    auto branching = [&](const char* name, const char* attribute, auto& frequency) {
        // A missing attribute drops the equations for all sites. With a frequency of 0.5, SPFRAC
        // 0.4 and SMWSEG 50, the unscaled result is 0.2 / 50000 = 0.000004.
        if (!In(attribute, *SITEATTS)) return;
        eachSite([&](int32_t j) {
            st.Equation(
                name, (st(frequency, j) * st(SPFRAC, j)) / (R(1000.0) * (scale(attribute) * (st(SMWSEG, j) + V(*EPS)))),
                site(j, attribute));
        });
    };
    branching("QX_Eqn244", "SLCB", SFLCB);
    branching("QX_Eqn245", "SSCB", SFSCB);
    if (In("SATFLOW", *SITEATTS))
        eachSite([&](int32_t j) {
            // This has the form of the branching equations but without their factor of 1000, since
            // SATFRAC is not counted per thousand.
            st.Equation("QX_Eqn246", (st(SATFRAC, j) * st(SPFRAC, j)) / (scale("SATFLOW") * (st(SMWSEG, j) + V(*EPS))),
                        site(j, "SATFLOW"));
        });
    // These repeat the composite LSFLOW and LEFLOW relations site by site, with each site's own
    // LSPFRAC and SZMOM, and again need both attributes to be present.
    if (In("LSSFLOW", *SITESEGATTS) && In("LSEFLOW", *SITESEGATTS))
        eachSite([&](int32_t j) {
            eachSegment([&](const char* s) {
                st.Equation(
                    "QX_Eqn247", siteSeg(s, j, "LSSFLOW"),
                    ((st(LSSFRAC, s, j) * st(LSDPN, j)) * ((st(LSPFRAC, j) * site(j, "SZMOM")) * scale("SZMOM"))) /
                        scale("LSSFLOW"));
            });
            eachSegment([&](const char* s) {
                st.Equation("QX_Eqn248", siteSeg(s, j, "LSEFLOW"),
                            ((st(LSEFRAC, s, j) * st(LSPFRAC, j)) * zeroth(j)) / scale("LSEFLOW"));
            });
        });
    if (In("LSSMOM", *SITEATTS))
        eachSite([&](int32_t j) {
            st.Equation("QX_Eqn249", site(j, "LSSMOM"),
                        ((st(LSDPN, j) * st(LSPFRAC, j)) * (zeroth(j) * st(LSDPW, j))) / scale("LSSMOM"));
        });
    // Aggregate and dissociated polymer: fixed factors in place of scales.
    auto polymer = [&](const char* names[3], const char* segs, const char* ends, const char* moment, auto& segFrac,
                       auto& endFrac, auto& dpn, auto& pfrac, auto& dpw) {
        // SZMOM enters in port units, without its scale. With SZMOM 0.002, pfrac 0.5, dpn 40 and
        // segFrac 0.25 the segment flow is 1000 * 0.01 = 10; with endFrac 0.25 the end flow is
        // 1000000 * 0.00025 = 250.
        if (In(segs, *SITESEGATTS) && In(ends, *SITESEGATTS))
            eachSite([&](int32_t j) {
                eachSegment([&](const char* s) {
                    st.Equation(names[0], siteSeg(s, j, segs),
                                R(1000.0) * ((st(segFrac, s, j) * st(dpn, j)) * (st(pfrac, j) * site(j, "SZMOM"))));
                });
                eachSegment([&](const char* s) {
                    st.Equation(names[1], siteSeg(s, j, ends),
                                R(1000000.0) * ((st(endFrac, s, j) * st(pfrac, j)) * site(j, "SZMOM")));
                });
            });
        // The moment has its own test and no factor: dpn 40, pfrac 0.5, SZMOM 0.002 and dpw 60
        // give 2.4.
        if (In(moment, *SITEATTS))
            eachSite([&](int32_t j) {
                st.Equation(names[2], site(j, moment), (st(dpn, j) * st(pfrac, j)) * (site(j, "SZMOM") * st(dpw, j)));
            });
    };
    // The helper reads these by position: segment flow, end flow, then moment.
    const char* aggregate[3] = {"QX_Eqn250", "QX_Eqn251", "QX_Eqn252"};
    polymer(aggregate, "ASSFLOW", "ASEFLOW", "ASSMOM", ASSFRAC, ASEFRAC, ASDPN, ASPFRAC, ASDPW);
    const char* dissociated[3] = {"QX_Eqn253", "QX_Eqn254", "QX_Eqn255"};
    polymer(dissociated, "DSSFLOW", "DSEFLOW", "DSSMOM", DSSFRAC, DSEFRAC, DSDPN, DSPFRAC, DSDPW);
    // This path covers an unconnected inlet, so the catalyst attributes need all seven groups,
    // including the initiator flows.
    CatalystFromFractions(eq, kFromFractions, 7);
}

// The catalyst attributes per stream and per site, passed on over what both ports hold.
template <class Pass>
void QX_POLYMERSTREAM::CatalystPassThrough(Pass& eq, const char* scalars, const char* sites) {
    auto st = AttributeStatement(eq, *this);
    // The caller supplies the equation names because the catalyst-only and the polymer path each
    // use their own. A stream takes just one of those paths, so these equations are written once.
    QX_StringSetIter t(Intersection((*OUT_P.CATATTS).v(), (*IN_F.CATATTS).v()));
    while (t.Next()) st.Equation(scalars, st(OUT_P.CATSCALAR, t.v()), st(IN_F.CATSCALAR, t.v()));
    const QX_SetValue atts = Intersection((*OUT_P.CATSITEATTS).v(), (*IN_F.CATSITEATTS).v());
    QX_IntegerSetIter j(Intersection((*OUT_P.SITES).v(), (*IN_F.SITES).v()));
    while (j.Next()) {
        QX_StringSetIter u(atts);
        while (u.Next()) st.Equation(sites, st(OUT_P.CATSITE, j.v(), u.v()), st(IN_F.CATSITE, j.v(), u.v()));
    }
}

// The site flows of the catalyst: the potential, dead, vacant and inhibited sites are the stream's
// fractions of the sites a unit mass of catalyst holds, scaled; the initiator flows are the
// stream's own, in the port's units. Each exists when the stream's attribute sets name it.
template <class Pass>
void QX_POLYMERSTREAM::CatalystFromFractions(Pass& eq, const char* const* names, int count) {
    using qx::V;
    auto st = AttributeStatement(eq, *this);
    const SUValue& sites = (*SITES).v();
    auto scalar = [&](const char* name, const char* attribute, QX_VarParam& fraction) {
        // With a fraction of 0.5, MAX_SITES 0.004 and a scale of 0.001, the inlet attribute is
        // 0.002 / 0.001 = 2.
        if (In(attribute, *CATATTS))
            st.Equation(name, st(IN_F.CATSCALAR, attribute), (V(fraction) * V(*MAX_SITES)) / st(POLSCALES, attribute));
    };
    // The right side is passed as a function of the site and is evaluated only if CATSITEATTS
    // names the attribute, so an unused one builds no expression.
    auto perSite = [&](const char* name, const char* attribute, const auto& rhs) {
        if (!In(attribute, *CATSITEATTS)) return;
        QX_IntegerSetIter j(sites);
        while (j.Next()) st.Equation(name, st(IN_F.CATSITE, j.v(), attribute), rhs(j.v()));
    };
    auto fraction = [&](auto& fractions, const char* attribute) {
        // The returned function outlives this call, so the attribute pointer is copied into it.
        // The fractions are a reference to the stream's own array, which remains valid.
        return [&, attribute](int32_t j) { return (st(fractions, j) * V(*MAX_SITES)) / st(POLSCALES, attribute); };
    };
    // A fixed factor takes the place of POLSCALES: a stream value of 2e-9 becomes 2 at the port.
    auto initiator = [&](auto& flows) { return [&](int32_t j) { return R(1e9) * st(flows, j); }; };
    scalar(names[0], "CPSFLOW", *CPSFRAC);
    scalar(names[1], "CDSFLOW", *CDSFRAC);
    perSite(names[2], "CVSFLOW", fraction(CVSFRAC, "CVSFLOW"));
    perSite(names[3], "CISFLOW", fraction(CISFRAC, "CISFLOW"));
    // A caller with count 4 passes an array of four names, so reading names[4] would run past its
    // end.
    if (count < 7) return;
    perSite(names[4], "P0FLOW", initiator(P0FLOW));
    perSite(names[5], "PT0FLOW", initiator(PT0FLOW));
    perSite(names[6], "CIONFLOW", initiator(CIONFLOW));
}

// The catalyst mass flow from the inlet's composition, once for each catalyst component (the
// statement is written per component, not summed).
template <class Pass>
void QX_POLYMERSTREAM::CatalystRate(Pass& eq, const char* name) {
    auto st = AttributeStatement(eq, *this);
    // The rate is mole fraction times total flow times molecular weight: 0.01 * 100 * 50 = 50. An
    // empty CATALYST set writes no equation for RATE_CAT.
    QX_StringSetIter c((*CATALYST).v());
    while (c.Next()) st.Equation(name, qx::V(*RATE_CAT), (st(IN_F.Z, c.v()) * qx::V(*IN_F.F)) * st(MWC, c.v()));
}

// The template bodies live in this source file, so code elsewhere can link only to the passes
// instantiated here. A further pass type needs a line in this macro and in the list below it.
#define QX_ATTRIBUTES_INSTANTIATE(F)                       \
    template void QX_POLYMERSTREAM::F(qx::StructurePass&); \
    template void QX_POLYMERSTREAM::F(qx::EmitPass&);
QX_ATTRIBUTES_INSTANTIATE(Attributes)
QX_ATTRIBUTES_INSTANTIATE(CatalystOnly)
QX_ATTRIBUTES_INSTANTIATE(AttributePassThrough)
QX_ATTRIBUTES_INSTANTIATE(CompositeAttributes)
QX_ATTRIBUTES_INSTANTIATE(SiteAttributes)
#undef QX_ATTRIBUTES_INSTANTIATE

template void QX_POLYMERSTREAM::CatalystPassThrough(qx::StructurePass&, const char*, const char*);
// CatalystPassThrough, CatalystFromFractions and CatalystRate take more than the pass, which the
// macro's single-parameter form cannot express, so their instantiations are spelled out and must
// match the definitions' parameter lists.
template void QX_POLYMERSTREAM::CatalystPassThrough(qx::EmitPass&, const char*, const char*);
template void QX_POLYMERSTREAM::CatalystFromFractions(qx::StructurePass&, const char* const*, int);
template void QX_POLYMERSTREAM::CatalystFromFractions(qx::EmitPass&, const char* const*, int);
template void QX_POLYMERSTREAM::CatalystRate(qx::StructurePass&, const char*);
template void QX_POLYMERSTREAM::CatalystRate(qx::EmitPass&, const char*);
