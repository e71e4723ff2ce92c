// The polymer stream's attribute block: which statements each setting sends and how often, their
// expressions token for token, both passes alike, and residuals that vanish at a consistent state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../stream_fixture.h"

namespace {

using stream_test::Names;
using stream_test::Values;
using stream_test::With;

// Every attribute of each kind selected.
const char* const kAllAttributes =
    "ZMOM,SFLOW,SMOM,TMOM,LCB,SCB,FRAGFLOW,HTHFLOW,LSFLOW,LEFLOW,CIS-FLOW,TRANSFLO,TDBFLOW,XFLOW,LSMOM,SZMOM,"
    "SSFLOW,SSMOM,STMOM,SLCB,SSCB,SATFLOW,LSSFLOW,LSEFLOW,LSSMOM,ASSFLOW,ASEFLOW,ASSMOM,DSSFLOW,DSEFLOW,DSSMOM";
// Two of these are scalars of the catalyst (CPSFLOW and CDSFLOW) and the other five belong to a
// site. The expected counts further down rest on that split: with two sites, a statement over the
// scalar names sends 2 equations and one over the per-site names sends 5 * 2 = 10. Adding a name
// here changes those counts.
const char* const kAllCatalyst = "CPSFLOW,CDSFLOW,CVSFLOW,CISFLOW,P0FLOW,PT0FLOW,CIONFLOW";

// A stream of polymer PS and catalyst CAT through the host sequence with the given user values.
struct AttributeRun : stream_test::StreamSession<QX_POLYMERSTREAM> {
    // values are given before the sequence; later ones, for elements that the assignments make,
    // after it, and the sequence then runs again.
    explicit AttributeRun(const Values& values, const Values& later = {}) : StreamSession(true) {
        // PS is the one polymer and CAT the one catalyst, so the statements that loop over
        // components (194 and 340 for the catalyst, 319 for the polymer) send a single equation
        // each in these tests. A second polymer or catalyst here would change the expected counts.
        Size({"STY", "PS", "CAT"});
        Give(values);
        session.Run();
        // Without later values the sequence has run just once. With them it runs a second time, so
        // that the equations read afterwards reflect those values too. The constructor leaves the
        // session unfinished: the tests call Finish themselves, some of them after reading or
        // changing values first.
        if (later.empty()) return;
        Give(later);
        session.Run();
    }
};

// Takes the statement number out of an equation's name by skipping the six characters of "QX_Eqn".
// Parsing stops at the first character that is not a digit, so an indexed name with '[' after the
// number yields the same statement number as a plain one. A name with no digits at that position
// makes stoi throw, which fails the test.
int32_t Number(const std::string& name) { return std::stoi(name.substr(6)); }

// A polymer stream with every attribute, the given segments and number of sites.
Values Polymer(const std::string& segments, const std::string& sites, Values more = {}) {
    // These defaults turn the polymer part and the derived attributes on and select every
    // attribute of both kinds, so a test states only what differs. The inlet's flag is not among
    // them: a run is fed only if the caller adds IN_F.FLAG.
    Values v = {{"POLYMER_IN_STREAM", "Yes"},
                {"DERIVEDATTRIBUTES", "Yes"},
                {"POLYMER", "PS"},
                {"CATALYST", "CAT"},
                {"SEGMENTS", segments},
                {"NSITES", sites},
                {"POLYATTSEL", kAllAttributes},
                {"CATATTSEL", kAllCatalyst}};
    // The extra settings go after the defaults and may repeat one of them, as POLYATTSEL and
    // DERIVEDATTRIBUTES do in the tests below. Such an override counts on the value given last
    // being the one that holds, so the order of this insertion matters.
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// One equation of each statement whose loops do not run over attribute names or points, as the
// residual's infix with one segment "S1", site 1, polymer PS and catalyst CAT.
const std::map<int32_t, std::string> kExpressions = {
    {183, R"((IN_F.CATSCALAR("CPSFLOW") - ((CPSFRAC * MAX_SITES) / POLSCALES("CPSFLOW"))))"},
    {184, R"((IN_F.CATSCALAR("CDSFLOW") - ((CDSFRAC * MAX_SITES) / POLSCALES("CDSFLOW"))))"},
    {185, R"((IN_F.CATSITE(1,"CVSFLOW") - ((CVSFRAC(1) * MAX_SITES) / POLSCALES("CVSFLOW"))))"},
    {186, R"((IN_F.CATSITE(1,"CISFLOW") - ((CISFRAC(1) * MAX_SITES) / POLSCALES("CISFLOW"))))"},
    {187, R"((IN_F.CATSITE(1,"P0FLOW") - (1e+09 * P0FLOW(1))))"},
    {188, R"((IN_F.CATSITE(1,"PT0FLOW") - (1e+09 * PT0FLOW(1))))"},
    {189, R"((IN_F.CATSITE(1,"CIONFLOW") - (1e+09 * CIONFLOW(1))))"},
    {190, R"((IN_F.CATSCALAR("CPSFLOW") - ((CPSFRAC * MAX_SITES) / POLSCALES("CPSFLOW"))))"},
    {191, R"((IN_F.CATSCALAR("CDSFLOW") - ((CDSFRAC * MAX_SITES) / POLSCALES("CDSFLOW"))))"},
    {192, R"((IN_F.CATSITE(1,"CVSFLOW") - ((CVSFRAC(1) * MAX_SITES) / POLSCALES("CVSFLOW"))))"},
    {193, R"((IN_F.CATSITE(1,"CISFLOW") - ((CISFRAC(1) * MAX_SITES) / POLSCALES("CISFLOW"))))"},
    {194, R"((RATE_CAT - ((IN_F.Z("CAT") * IN_F.F) * MWC("CAT"))))"},
    {195, R"((((CPSFLOW / POLSCALES("CPSFLOW")) / (RATE_CAT + EPS)) - IN_F.CATSCALAR("CPSFLOW")))"},
    {196, R"((((CDSFLOW / POLSCALES("CDSFLOW")) / (RATE_CAT + EPS)) - IN_F.CATSCALAR("CDSFLOW")))"},
    {197, R"((((CVSFLOW(1) / POLSCALES("CVSFLOW")) / (RATE_CAT + EPS)) - IN_F.CATSITE(1,"CVSFLOW")))"},
    {198, R"((((CISFLOW(1) / POLSCALES("CISFLOW")) / (RATE_CAT + EPS)) - IN_F.CATSITE(1,"CISFLOW")))"},
    {215, R"((MWSEG - sum((MWSEGS("S1") * SFRAC("S1")))))"},
    {216, R"((1 - ((POLSCALES("ZMOM") * DPN) * (MWSEG * IN_F.POLSCALAR("ZMOM")))))"},
    {217, R"((SFRAC("S1") - ((POLSCALES("SFLOW") * IN_F.POLSEG("S1","SFLOW")) * MWSEG)))"},
    {218, R"((((0.001 * ZMOMC) / POLSCALES("ZMOM")) - IN_F.POLSCALAR("ZMOM")))"},
    {219, R"((((0.001 * SFLOWC("S1")) / POLSCALES("SFLOW")) - IN_F.POLSEG("S1","SFLOW")))"},
    {220, R"(((0.001 * DPW) - (0.001 * ((IN_F.POLSCALAR("SMOM") * POLSCALES("SMOM")) * MWSEG))))"},
    {221, R"(((SMOMC / POLSCALES("SMOM")) - IN_F.POLSCALAR("SMOM")))"},
    {222, R"(+(SMOMC))"},
    {223, R"(((((DPZ * IN_F.POLSCALAR("SMOM")) * POLSCALES("SMOM")) / POLSCALES("TMOM")) - IN_F.POLSCALAR("TMOM")))"},
    {224, R"(((FLCB / (1000 * (POLSCALES("LCB") * (MWSEG + EPS)))) - IN_F.POLSCALAR("LCB")))"},
    {225, R"(((FSCB / (1000 * (POLSCALES("SCB") * (MWSEG + EPS)))) - IN_F.POLSCALAR("SCB")))"},
    {226, R"((IN_F.POLSCALAR("FRAGFLOW") - (FRAGFLOW / POLSCALES("FRAGFLOW"))))"},
    {227,
     R"((IN_F.POLSCALAR("HTHFLOW") - ((0.001 * (HTHFRAC * (sum(SFLOWC("S1")) - ZMOMC))) / POLSCALES("HTHFLOW"))))"},
    {228, R"((IN_F.POLSEG("S1","CIS-FLOW") - ((0.001 * (CIS_FRAC("S1") * SFLOWC("S1"))) / POLSCALES("CIS-FLOW"))))"},
    {229, R"((IN_F.POLSEG("S1","TRANSFLO") - ((0.001 * (TRANSFRA("S1") * SFLOWC("S1"))) / POLSCALES("TRANSFLO"))))"},
    {230, R"((IN_F.POLSEG("S1","TDBFLOW") - ((0.001 * (TDBFRAC("S1") * sum(SFLOWC("S1")))) / POLSCALES("TDBFLOW"))))"},
    {231, R"((IN_F.POLSEG("S1","XFLOW") - (XDENSITY("S1") / POLSCALES("XFLOW"))))"},
    {232,
     R"((IN_F.POLSEG("S1","LSFLOW") - (((LSFRAC("S1") * LDPN) * ((LPFRAC * IN_F.POLSCALAR("ZMOM")) * POLSCALES("ZMOM"))) / POLSCALES("LSFLOW"))))"},
    {233,
     R"((IN_F.POLSEG("S1","LEFLOW") - (((LEFRAC("S1") * LPFRAC) * (IN_F.POLSCALAR("ZMOM") * POLSCALES("ZMOM"))) / POLSCALES("LEFLOW"))))"},
    {234,
     R"((IN_F.POLSCALAR("LSMOM") - (((LDPN * LPFRAC) * ((IN_F.POLSCALAR("ZMOM") * POLSCALES("ZMOM")) * LDPW)) / POLSCALES("LSMOM"))))"},
    {235, R"((SPFRAC(1) - ((SDPN(1) * SMWSEG(1)) * (IN_F.POLSITE(1,"SZMOM") * POLSCALES("SZMOM")))))"},
    {236, R"((ZMOMC - (1000 * (sum(IN_F.POLSITE(1,"SZMOM")) * POLSCALES("SZMOM")))))"},
    {237, R"((SFLOWC("S1") - (1000 * (sum(IN_F.POLSITESEG("S1",1,"SSFLOW")) * POLSCALES("SSFLOW")))))"},
    {238, R"(((SSFRAC("S1",1) * SPFRAC(1)) - ((IN_F.POLSITESEG("S1",1,"SSFLOW") * POLSCALES("SSFLOW")) * SMWSEG(1))))"},
    {239, R"((SMWSEG(1) - sum((MWSEGS("S1") * SSFRAC("S1",1)))))"},
    {240, R"((SMOMC - (sum(IN_F.POLSITE(1,"SSMOM")) * POLSCALES("SSMOM"))))"},
    {241,
     R"(((0.001 * (SDPW(1) * SPFRAC(1))) - (0.001 * ((IN_F.POLSITE(1,"SSMOM") * POLSCALES("SSMOM")) * SMWSEG(1)))))"},
    {242, R"(+(SMOMC))"},
    {243,
     R"(((((SDPZ(1) * IN_F.POLSITE(1,"SSMOM")) * POLSCALES("SSMOM")) / POLSCALES("STMOM")) - IN_F.POLSITE(1,"STMOM")))"},
    {244, R"((((SFLCB(1) * SPFRAC(1)) / (1000 * (POLSCALES("SLCB") * (SMWSEG(1) + EPS)))) - IN_F.POLSITE(1,"SLCB")))"},
    {245, R"((((SFSCB(1) * SPFRAC(1)) / (1000 * (POLSCALES("SSCB") * (SMWSEG(1) + EPS)))) - IN_F.POLSITE(1,"SSCB")))"},
    {246, R"((((SATFRAC(1) * SPFRAC(1)) / (POLSCALES("SATFLOW") * (SMWSEG(1) + EPS))) - IN_F.POLSITE(1,"SATFLOW")))"},
    {247,
     R"((IN_F.POLSITESEG("S1",1,"LSSFLOW") - (((LSSFRAC("S1",1) * LSDPN(1)) * ((LSPFRAC(1) * IN_F.POLSITE(1,"SZMOM")) * POLSCALES("SZMOM"))) / POLSCALES("LSSFLOW"))))"},
    {248,
     R"((IN_F.POLSITESEG("S1",1,"LSEFLOW") - (((LSEFRAC("S1",1) * LSPFRAC(1)) * (IN_F.POLSITE(1,"SZMOM") * POLSCALES("SZMOM"))) / POLSCALES("LSEFLOW"))))"},
    {249,
     R"((IN_F.POLSITE(1,"LSSMOM") - (((LSDPN(1) * LSPFRAC(1)) * ((IN_F.POLSITE(1,"SZMOM") * POLSCALES("SZMOM")) * LSDPW(1))) / POLSCALES("LSSMOM"))))"},
    {250,
     R"((IN_F.POLSITESEG("S1",1,"ASSFLOW") - (1000 * ((ASSFRAC("S1",1) * ASDPN(1)) * (ASPFRAC(1) * IN_F.POLSITE(1,"SZMOM"))))))"},
    {251,
     R"((IN_F.POLSITESEG("S1",1,"ASEFLOW") - (1e+06 * ((ASEFRAC("S1",1) * ASPFRAC(1)) * IN_F.POLSITE(1,"SZMOM")))))"},
    {252, R"((IN_F.POLSITE(1,"ASSMOM") - ((ASDPN(1) * ASPFRAC(1)) * (IN_F.POLSITE(1,"SZMOM") * ASDPW(1)))))"},
    {253,
     R"((IN_F.POLSITESEG("S1",1,"DSSFLOW") - (1000 * ((DSSFRAC("S1",1) * DSDPN(1)) * (DSPFRAC(1) * IN_F.POLSITE(1,"SZMOM"))))))"},
    {254,
     R"((IN_F.POLSITESEG("S1",1,"DSEFLOW") - (1e+06 * ((DSEFRAC("S1",1) * DSPFRAC(1)) * IN_F.POLSITE(1,"SZMOM")))))"},
    {255, R"((IN_F.POLSITE(1,"DSSMOM") - ((DSDPN(1) * DSPFRAC(1)) * (IN_F.POLSITE(1,"SZMOM") * DSDPW(1)))))"},
    {256, R"((IN_F.CATSCALAR("CPSFLOW") - ((CPSFRAC * MAX_SITES) / POLSCALES("CPSFLOW"))))"},
    {257, R"((IN_F.CATSCALAR("CDSFLOW") - ((CDSFRAC * MAX_SITES) / POLSCALES("CDSFLOW"))))"},
    {258, R"((IN_F.CATSITE(1,"CVSFLOW") - ((CVSFRAC(1) * MAX_SITES) / POLSCALES("CVSFLOW"))))"},
    {259, R"((IN_F.CATSITE(1,"CISFLOW") - ((CISFRAC(1) * MAX_SITES) / POLSCALES("CISFLOW"))))"},
    {260, R"((IN_F.CATSITE(1,"P0FLOW") - (1e+09 * P0FLOW(1))))"},
    {261, R"((IN_F.CATSITE(1,"PT0FLOW") - (1e+09 * PT0FLOW(1))))"},
    {262, R"((IN_F.CATSITE(1,"CIONFLOW") - (1e+09 * CIONFLOW(1))))"},
    {264, R"((SFRAC("S1") - (IN_F.POLSEG("S1","SFLOW") / (EPS + sum(IN_F.POLSEG("S1","SFLOW"))))))"},
    {265, R"((MWSEG - sum((MWSEGS("S1") * SFRAC("S1")))))"},
    {266,
     R"(((0.001 * DPN) - ((((0.001 * sum(IN_F.POLSEG("S1","SFLOW"))) / (EPS + IN_F.POLSCALAR("ZMOM"))) * POLSCALES("SFLOW")) / POLSCALES("ZMOM"))))"},
    {267,
     R"(((0.001 * DPW) - ((((0.001 * IN_F.POLSCALAR("SMOM")) / (EPS + sum(IN_F.POLSEG("S1","SFLOW")))) * POLSCALES("SMOM")) / POLSCALES("SFLOW"))))"},
    {268,
     R"(((0.001 * DPZ) - ((((0.001 * IN_F.POLSCALAR("TMOM")) / (EPS + IN_F.POLSCALAR("SMOM"))) * POLSCALES("TMOM")) / POLSCALES("SMOM"))))"},
    {269,
     R"((FLCB - ((((1000 * IN_F.POLSCALAR("LCB")) / (EPS + sum(IN_F.POLSEG("S1","SFLOW")))) * POLSCALES("LCB")) / POLSCALES("SFLOW"))))"},
    {270,
     R"((FSCB - ((((1000 * IN_F.POLSCALAR("SCB")) / (EPS + sum(IN_F.POLSEG("S1","SFLOW")))) * POLSCALES("SCB")) / POLSCALES("SFLOW"))))"},
    {271,
     R"(((0.001 * LDPN) - ((((0.001 * sum(IN_F.POLSEG("S1","LSFLOW"))) / (EPS + sum(IN_F.POLSEG("S1","LEFLOW")))) * POLSCALES("LSFLOW")) / POLSCALES("LEFLOW"))))"},
    {272,
     R"((LPFRAC - (((sum(IN_F.POLSEG("S1","LEFLOW")) / (EPS + IN_F.POLSCALAR("ZMOM"))) * POLSCALES("LEFLOW")) / POLSCALES("ZMOM"))))"},
    {273, R"((LSFRAC("S1") - (IN_F.POLSEG("S1","LSFLOW") / (EPS + sum(IN_F.POLSEG("S1","LSFLOW"))))))"},
    {274, R"((LEFRAC("S1") - (IN_F.POLSEG("S1","LEFLOW") / (EPS + sum(IN_F.POLSEG("S1","LEFLOW"))))))"},
    {275,
     R"(((0.001 * LDPW) - ((((0.001 * IN_F.POLSCALAR("LSMOM")) / (EPS + sum(IN_F.POLSEG("S1","LSFLOW")))) * POLSCALES("LSMOM")) / POLSCALES("LSFLOW"))))"},
    {276, R"((IN_F.POLSCALAR("FRAGFLOW") - (FRAGFLOW / POLSCALES("FRAGFLOW"))))"},
    {277,
     R"((IN_F.POLSCALAR("HTHFLOW") - ((HTHFRAC * ((sum(IN_F.POLSEG("S1","SFLOW")) * POLSCALES("SFLOW")) - (IN_F.POLSCALAR("ZMOM") * POLSCALES("ZMOM")))) / POLSCALES("HTHFLOW"))))"},
    {278,
     R"((IN_F.POLSEG("S1","CIS-FLOW") - (((CIS_FRAC("S1") * IN_F.POLSEG("S1","SFLOW")) * POLSCALES("SFLOW")) / POLSCALES("CIS-FLOW"))))"},
    {279,
     R"((IN_F.POLSEG("S1","TRANSFLO") - (((TRANSFRA("S1") * IN_F.POLSEG("S1","SFLOW")) * POLSCALES("SFLOW")) / POLSCALES("TRANSFLO"))))"},
    {280,
     R"((IN_F.POLSEG("S1","TDBFLOW") - (((TDBFRAC("S1") * sum(IN_F.POLSEG("S1","SFLOW"))) * POLSCALES("SFLOW")) / POLSCALES("TDBFLOW"))))"},
    {281,
     R"((-1 + (VINYLFRA("S1") + ((CIS_FRAC("S1") + TRANSFRA("S1")) + ((XDENSITY("S1") / (EPS + IN_F.POLSEG("S1","SFLOW"))) / POLSCALES("SFLOW"))))))"},
    {282, R"((IN_F.POLSEG("S1","XFLOW") - (XDENSITY("S1") / POLSCALES("XFLOW"))))"},
    {283,
     R"(((0.001 * SDPN(1)) - ((((0.001 * sum(IN_F.POLSITESEG("S1",1,"SSFLOW"))) / (EPS + IN_F.POLSITE(1,"SZMOM"))) * POLSCALES("SSFLOW")) / POLSCALES("SZMOM"))))"},
    {284, R"((SPFRAC(1) - (sum(IN_F.POLSITESEG("S1",1,"SSFLOW")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW"))))))"},
    {285, R"((SSFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"SSFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW"))))))"},
    {286,
     R"(((0.001 * SDPW(1)) - ((((0.001 * IN_F.POLSITE(1,"SSMOM")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SSMOM")) / POLSCALES("SSFLOW"))))"},
    {287,
     R"(((0.001 * SDPZ(1)) - ((((0.001 * IN_F.POLSITE(1,"STMOM")) / (EPS + IN_F.POLSITE(1,"SSMOM"))) * POLSCALES("STMOM")) / POLSCALES("SSMOM"))))"},
    {288,
     R"((SFLCB(1) - ((((1000 * IN_F.POLSITE(1,"SLCB")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SLCB")) / POLSCALES("SSFLOW"))))"},
    {289,
     R"((SFSCB(1) - ((((1000 * IN_F.POLSITE(1,"SSCB")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SSCB")) / POLSCALES("SSFLOW"))))"},
    {290,
     R"((SATFRAC(1) - (((IN_F.POLSITE(1,"SATFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SATFLOW")) / POLSCALES("SSFLOW"))))"},
    {291,
     R"(((0.001 * LSDPN(1)) - ((((0.001 * sum(IN_F.POLSITESEG("S1",1,"LSSFLOW"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSEFLOW")))) * POLSCALES("LSSFLOW")) / POLSCALES("LSEFLOW"))))"},
    {292,
     R"((LSPFRAC(1) - (((sum(IN_F.POLSITESEG("S1",1,"LSEFLOW")) / (EPS + IN_F.POLSITE(1,"SZMOM"))) * POLSCALES("LSEFLOW")) / POLSCALES("SZMOM"))))"},
    {293,
     R"((LSSFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"LSSFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSSFLOW"))))))"},
    {294,
     R"((LSEFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"LSEFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSEFLOW"))))))"},
    {295,
     R"(((0.001 * LSDPW(1)) - ((((0.001 * IN_F.POLSITE(1,"LSSMOM")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSSFLOW")))) * POLSCALES("LSSMOM")) / POLSCALES("LSSFLOW"))))"},
    {296,
     R"(((0.001 * ASDPN(1)) - ((0.9999999999999999 * sum(IN_F.POLSITESEG("S1",1,"ASSFLOW"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"ASEFLOW"))))))"},
    {297,
     R"((ASPFRAC(1) - ((1.0000000000000002e-06 * sum(IN_F.POLSITESEG("S1",1,"ASEFLOW"))) / (EPS + IN_F.POLSITE(1,"SZMOM")))))"},
    {298,
     R"((ASSFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"ASSFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"ASSFLOW"))))))"},
    {299,
     R"((ASEFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"ASEFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"ASEFLOW"))))))"},
    {300, R"(((0.001 * ASDPW(1)) - (IN_F.POLSITE(1,"ASSMOM") / (EPS + sum(IN_F.POLSITESEG("S1",1,"ASSFLOW"))))))"},
    {301,
     R"(((0.001 * DSDPN(1)) - ((0.9999999999999999 * sum(IN_F.POLSITESEG("S1",1,"DSSFLOW"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"DSEFLOW"))))))"},
    {302,
     R"((DSPFRAC(1) - ((1.0000000000000002e-06 * sum(IN_F.POLSITESEG("S1",1,"DSEFLOW"))) / (EPS + IN_F.POLSITE(1,"SZMOM")))))"},
    {303,
     R"((DSSFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"DSSFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"DSSFLOW"))))))"},
    {304,
     R"((DSEFRAC("S1",1) - (IN_F.POLSITESEG("S1",1,"DSEFLOW") / (EPS + sum(IN_F.POLSITESEG("S1",1,"DSEFLOW"))))))"},
    {305, R"(((0.001 * DSDPW(1)) - (IN_F.POLSITE(1,"DSSMOM") / (EPS + sum(IN_F.POLSITESEG("S1",1,"DSSFLOW"))))))"},
    {306, R"((SMWSEG(1) - sum((MWSEGS("S1") * SSFRAC("S1",1)))))"},
    {307, R"((LEFLOW("S1") - sum(LSEFLOW("S1",1))))"},
    {308, R"((LSFLOW("S1") - sum(LSSFLOW("S1",1))))"},
    {309,
     R"((LSFRAC("S1") - (sum(IN_F.POLSITESEG("S1",1,"LSSFLOW")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSSFLOW"))))))"},
    {310,
     R"((LEFRAC("S1") - (sum(IN_F.POLSITESEG("S1",1,"LSEFLOW")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSEFLOW"))))))"},
    {311, R"((LZMOM - sum(LEFLOW("S1"))))"},
    {312, R"((LFMOM - sum(LSFLOW("S1"))))"},
    {313,
     R"(((0.001 * LDPN) - ((((0.001 * sum(IN_F.POLSITESEG("S1",1,"LSSFLOW"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"LSEFLOW")))) * POLSCALES("LSSFLOW")) / POLSCALES("LSEFLOW"))))"},
    {314,
     R"((LPFRAC - (((sum(IN_F.POLSITESEG("S1",1,"LSEFLOW")) / (EPS + sum(IN_F.POLSITE(1,"SZMOM")))) * POLSCALES("LSEFLOW")) / POLSCALES("SZMOM"))))"},
    {315, R"((IN_F.CATSCALAR("CPSFLOW") - ((CPSFRAC * MAX_SITES) / POLSCALES("CPSFLOW"))))"},
    {316, R"((IN_F.CATSCALAR("CDSFLOW") - ((CDSFRAC * MAX_SITES) / POLSCALES("CDSFLOW"))))"},
    {317, R"((IN_F.CATSITE(1,"CVSFLOW") - ((CVSFRAC(1) * MAX_SITES) / POLSCALES("CVSFLOW"))))"},
    {318, R"((IN_F.CATSITE(1,"CISFLOW") - ((CISFRAC(1) * MAX_SITES) / POLSCALES("CISFLOW"))))"},
    {319, R"((RATE_POL - ((IN_F.Z("PS") * IN_F.F) * MWC("PS"))))"},
    {320, R"((((ZMOM / (RATE_POL + EPS)) / POLSCALES("ZMOM")) - IN_F.POLSCALAR("ZMOM")))"},
    {321, R"((((SFLOW("S1") / (RATE_POL + EPS)) / POLSCALES("SFLOW")) - IN_F.POLSEG("S1","SFLOW")))"},
    {322, R"((FMOM - sum(SFLOW("S1"))))"},
    {323, R"((((0.001 * MWN) / (MWSEG + EPS)) - (0.001 * DPN)))"},
    {324, R"((((SMOM / (RATE_POL + EPS)) / POLSCALES("SMOM")) - IN_F.POLSCALAR("SMOM")))"},
    {325, R"(((0.001 * (PDI * DPN)) - (0.001 * DPW)))"},
    {326, R"((((0.001 * MWW) / (MWSEG + EPS)) - (0.001 * DPW)))"},
    {327, R"((((TMOM / (RATE_POL + EPS)) / POLSCALES("TMOM")) - IN_F.POLSCALAR("TMOM")))"},
    {328, R"((((0.001 * MWZ) / (MWSEG + EPS)) - (0.001 * DPZ)))"},
    {329, R"((((LCB / (RATE_POL + EPS)) / POLSCALES("LCB")) - IN_F.POLSCALAR("LCB")))"},
    {330, R"((((SCB / (RATE_POL + EPS)) / POLSCALES("SCB")) - IN_F.POLSCALAR("SCB")))"},
    {331, R"((((LSMOM / (RATE_POL + EPS)) / POLSCALES("LSMOM")) - IN_F.POLSCALAR("LSMOM")))"},
    {332, R"((((0.001 * LMWW) / (LMWSEG + EPS)) - (0.001 * LDPW)))"},
    {333, R"(((0.001 * (LPDI * LDPN)) - (0.001 * LDPW)))"},
    {334, R"((LMWSEG - sum((LSFRAC("S1") * MWSEGS("S1")))))"},
    {335, R"((((LEFLOW("S1") / (RATE_POL + EPS)) / POLSCALES("LEFLOW")) - IN_F.POLSEG("S1","LEFLOW")))"},
    {336, R"((LZMOM - sum(LEFLOW("S1"))))"},
    {337, R"((((LSFLOW("S1") / (RATE_POL + EPS)) / POLSCALES("LSFLOW")) - IN_F.POLSEG("S1","LSFLOW")))"},
    {338, R"((LFMOM - sum(LSFLOW("S1"))))"},
    {339, R"((((0.001 * LMWN) / (LMWSEG + EPS)) - (0.001 * LDPN)))"},
    {340, R"((RATE_CAT - ((IN_F.Z("CAT") * IN_F.F) * MWC("CAT"))))"},
    {341, R"((((SZMOM(1) / (RATE_POL + EPS)) / POLSCALES("SZMOM")) - IN_F.POLSITE(1,"SZMOM")))"},
    {342, R"((ZMOM - sum(SZMOM(1))))"},
    {343, R"((((SSFLOW("S1",1) / (RATE_POL + EPS)) / POLSCALES("SSFLOW")) - IN_F.POLSITESEG("S1",1,"SSFLOW")))"},
    {344, R"((SFLOW("S1") - sum(SSFLOW("S1",1))))"},
    {345, R"((SFMOM(1) - sum(SSFLOW("S1",1))))"},
    {346, R"((FMOM - sum(SFMOM(1))))"},
    {347, R"((MWSEG - sum((MWSEGS("S1") * SFRAC("S1")))))"},
    {348,
     R"(((0.001 * DPN) - ((((0.001 * sum(IN_F.POLSITESEG("S1",1,"SSFLOW"))) / (EPS + sum(IN_F.POLSITE(1,"SZMOM")))) * POLSCALES("SSFLOW")) / POLSCALES("SZMOM"))))"},
    {349, R"((((0.001 * MWN) / (MWSEG + EPS)) - (0.001 * DPN)))"},
    {350, R"((SFRAC("S1") - (sum(IN_F.POLSITESEG("S1",1,"SSFLOW")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW"))))))"},
    {351, R"((((0.001 * SMWN(1)) / (SMWSEG(1) + EPS)) - (0.001 * SDPN(1))))"},
    {352, R"((((SSMOM(1) / (RATE_POL + EPS)) / POLSCALES("SSMOM")) - IN_F.POLSITE(1,"SSMOM")))"},
    {353, R"(((0.001 * (SPDI(1) * SDPN(1))) - (0.001 * SDPW(1))))"},
    {354, R"((((0.001 * SMWW(1)) / (SMWSEG(1) + EPS)) - (0.001 * SDPW(1))))"},
    {355, R"((SMOM - sum(SSMOM(1))))"},
    {356,
     R"(((0.001 * DPW) - ((((0.001 * sum(IN_F.POLSITE(1,"SSMOM"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SSMOM")) / POLSCALES("SSFLOW"))))"},
    {357, R"((((0.001 * MWW) / (MWSEG + EPS)) - (0.001 * DPW)))"},
    {358, R"(((0.001 * (PDI * DPN)) - (0.001 * DPW)))"},
    {359, R"((((STMOM(1) / (RATE_POL + EPS)) / POLSCALES("STMOM")) - IN_F.POLSITE(1,"STMOM")))"},
    {360, R"((((0.001 * SMWZ(1)) / (SMWSEG(1) + EPS)) - (0.001 * SDPZ(1))))"},
    {361, R"((TMOM - sum(STMOM(1))))"},
    {362,
     R"(((0.001 * DPZ) - ((((0.001 * sum(IN_F.POLSITE(1,"STMOM"))) / (EPS + sum(IN_F.POLSITE(1,"SSMOM")))) * POLSCALES("STMOM")) / POLSCALES("SSMOM"))))"},
    {363, R"((((0.001 * MWZ) / (MWSEG + EPS)) - (0.001 * DPZ)))"},
    {364, R"((((SLCB(1) / (RATE_POL + EPS)) / POLSCALES("SLCB")) - IN_F.POLSITE(1,"SLCB")))"},
    {365, R"((LCB - sum(SLCB(1))))"},
    {366,
     R"((FLCB - ((((1000 * sum(IN_F.POLSITE(1,"SLCB"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SLCB")) / POLSCALES("SSFLOW"))))"},
    {367, R"((((SSCB(1) / (RATE_POL + EPS)) / POLSCALES("SSCB")) - IN_F.POLSITE(1,"SSCB")))"},
    {368, R"((SCB - sum(SSCB(1))))"},
    {369,
     R"((FSCB - ((((1000 * sum(IN_F.POLSITE(1,"SSCB"))) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SSCB")) / POLSCALES("SSFLOW"))))"},
    {370, R"((((SATFLOW(1) / (RATE_POL + EPS)) / POLSCALES("SATFLOW")) - IN_F.POLSITE(1,"SATFLOW")))"},
    {371, R"((ATFLOW - sum(SATFLOW(1))))"},
    {372,
     R"((ATFRAC - (((sum(IN_F.POLSITE(1,"SATFLOW")) / (EPS + sum(IN_F.POLSITESEG("S1",1,"SSFLOW")))) * POLSCALES("SATFLOW")) / POLSCALES("SSFLOW"))))"},
    {373, R"((((LSSMOM(1) / (RATE_POL + EPS)) / POLSCALES("LSSMOM")) - IN_F.POLSITE(1,"LSSMOM")))"},
    {374, R"((LSMOM - sum(LSSMOM(1))))"},
    {375, R"(((0.001 * (LSPDI(1) * LSDPN(1))) - (0.001 * LSDPW(1))))"},
    {376, R"((((0.001 * LSMWW(1)) / (LSMWSEG(1) + EPS)) - (0.001 * LSDPW(1))))"},
    {377, R"((((0.001 * LSMWN(1)) / (LSMWSEG(1) + EPS)) - (0.001 * LSDPN(1))))"},
    {378, R"((((LSEFLOW("S1",1) / (RATE_POL + EPS)) / POLSCALES("LSEFLOW")) - IN_F.POLSITESEG("S1",1,"LSEFLOW")))"},
    {379, R"((((LSSFLOW("S1",1) / (RATE_POL + EPS)) / POLSCALES("LSSFLOW")) - IN_F.POLSITESEG("S1",1,"LSSFLOW")))"},
    {380, R"((LSZMOM(1) - sum(LSEFLOW("S1",1))))"},
    {381, R"((LSFMOM(1) - sum(LSSFLOW("S1",1))))"},
    {382, R"((LSMWSEG(1) - sum((LSSFRAC("S1",1) * MWSEGS("S1")))))"},
    {383, R"((((1000 * ASSMOM(1)) / (RATE_POL + EPS)) - IN_F.POLSITE(1,"ASSMOM")))"},
    {384, R"(((0.001 * (ASPDI(1) * ASDPN(1))) - (0.001 * ASDPW(1))))"},
    {385, R"((((0.001 * ASMWW(1)) / (ASMWSEG(1) + EPS)) - (0.001 * ASDPW(1))))"},
    {386, R"((((0.001 * ASMWN(1)) / (ASMWSEG(1) + EPS)) - (0.001 * ASDPN(1))))"},
    {387, R"((((1e+09 * ASEFLOW("S1",1)) / (RATE_POL + EPS)) - IN_F.POLSITESEG("S1",1,"ASEFLOW")))"},
    {388, R"((((1e+06 * ASSFLOW("S1",1)) / (RATE_POL + EPS)) - IN_F.POLSITESEG("S1",1,"ASSFLOW")))"},
    {389, R"((ASZMOM(1) - sum(ASEFLOW("S1",1))))"},
    {390, R"((ASFMOM(1) - sum(ASSFLOW("S1",1))))"},
    {391, R"((ASMWSEG(1) - sum((ASSFRAC("S1",1) * MWSEGS("S1")))))"},
    {392, R"((((1000 * DSSMOM(1)) / (RATE_POL + EPS)) - IN_F.POLSITE(1,"DSSMOM")))"},
    {393, R"(((0.001 * (DSPDI(1) * DSDPN(1))) - (0.001 * DSDPW(1))))"},
    {394, R"((((0.001 * DSMWW(1)) / (DSMWSEG(1) + EPS)) - (0.001 * DSDPW(1))))"},
    {395, R"((((0.001 * DSMWN(1)) / (DSMWSEG(1) + EPS)) - (0.001 * DSDPN(1))))"},
    {396, R"((((1e+09 * DSEFLOW("S1",1)) / (RATE_POL + EPS)) - IN_F.POLSITESEG("S1",1,"DSEFLOW")))"},
    {397, R"((((1e+06 * DSSFLOW("S1",1)) / (RATE_POL + EPS)) - IN_F.POLSITESEG("S1",1,"DSSFLOW")))"},
    {398, R"((DSZMOM(1) - sum(DSEFLOW("S1",1))))"},
    {399, R"((DSFMOM(1) - sum(DSSFLOW("S1",1))))"},
    {400, R"((DSMWSEG(1) - sum((DSSFRAC("S1",1) * MWSEGS("S1")))))"},
    {401, R"((((CPSFLOW / (RATE_CAT + EPS)) / POLSCALES("CPSFLOW")) - IN_F.CATSCALAR("CPSFLOW")))"},
    {402, R"((((CDSFLOW / (RATE_CAT + EPS)) / POLSCALES("CDSFLOW")) - IN_F.CATSCALAR("CDSFLOW")))"},
    {403, R"((((CVSFLOW(1) / (RATE_CAT + EPS)) / POLSCALES("CVSFLOW")) - IN_F.CATSITE(1,"CVSFLOW")))"},
    {404, R"((((CISFLOW(1) / (RATE_CAT + EPS)) / POLSCALES("CISFLOW")) - IN_F.CATSITE(1,"CISFLOW")))"},
};

// The loops of the same statements: once (1), per catalyst or polymer component (c), per segment
// (s), per site (j), per segment and site (sj).
const char* const kShapes =
    "183:1 184:1 185:j 186:j 187:j 188:j 189:j 190:1 191:1 192:j 193:j 194:c 195:1 196:1 197:j 198:j "
    "215:1 216:1 217:s 218:1 219:s 220:1 221:1 222:1 223:1 224:1 225:1 226:1 227:1 228:s 229:s 230:s "
    "231:s 232:s 233:s 234:1 235:j 236:1 237:s 238:sj 239:j 240:1 241:j 242:1 243:j 244:j 245:j 246:j "
    "247:sj 248:sj 249:j 250:sj 251:sj 252:j 253:sj 254:sj 255:j 256:1 257:1 258:j 259:j 260:j 261:j "
    "262:j 264:s 265:1 266:1 267:1 268:1 269:1 270:1 271:1 272:1 273:s 274:s 275:1 276:1 277:1 278:s "
    "279:s 280:s 281:s 282:s 283:j 284:j 285:sj 286:j 287:j 288:j 289:j 290:j 291:j 292:j 293:sj 294:sj "
    "295:j 296:j 297:j 298:sj 299:sj 300:j 301:j 302:j 303:sj 304:sj 305:j 306:j 307:s 308:s 309:s 310:s "
    "311:1 312:1 313:1 314:1 315:1 316:1 317:j 318:j 319:c 320:1 321:s 322:1 323:1 324:1 325:1 326:1 "
    "327:1 328:1 329:1 330:1 331:1 332:1 333:1 334:1 335:s 336:1 337:s 338:1 339:1 340:c 341:j 342:1 "
    "343:sj 344:s 345:j 346:1 347:1 348:1 349:1 350:s 351:j 352:j 353:j 354:j 355:1 356:1 357:1 358:1 "
    "359:j 360:j 361:1 362:1 363:1 364:j 365:1 366:1 367:j 368:1 369:1 370:j 371:1 372:1 373:j 374:1 "
    "375:j 376:j 377:j 378:sj 379:sj 380:j 381:j 382:j 383:j 384:j 385:j 386:j 387:sj 388:sj 389:j 390:j "
    "391:j 392:j 393:j 394:j 395:j 396:sj 397:sj 398:j 399:j 400:j 401:1 402:1 403:j 404:j ";

// Turns the shape table into a map from statement number to loop letters. For "183:1 184:1 " the
// first pass has at 0, colon 3 and end 5, stores 183 with "1", and goes on at 6. The text has to
// end in a space, as it does: without one the last find gives npos, end + 1 wraps to 0 and the
// loop would start over without end.
std::map<int32_t, std::string> Shapes() {
    std::map<int32_t, std::string> out;
    std::string all = kShapes;
    size_t at = 0;
    while (at < all.size()) {
        const size_t colon = all.find(':', at);
        const size_t end = all.find(' ', colon);
        // The shape may be longer than one letter, so its length is measured up to the space: for
        // "238:sj " starting at 0 the colon is at 3 and the end at 6, which gives 6 - 3 - 1 = 2
        // characters, "sj".
        out[std::stoi(all.substr(at, colon - at))] = all.substr(colon + 1, end - colon - 1);
        at = end + 1;
    }
    return out;
}

// Runs that together reach every statement of the block: a catalyst alone, free or fed; polymer
// without and with sites, free (also without the second moments) or fed with the distribution on.
std::vector<Values> Reaching(const std::string& segments, const std::string& sites) {
    // The order of these entries is part of the contract with the counts test, which edits copies
    // by position: entry 1 is CATALYST_IN_STREAM and entry 4 is NSITES. Inserting a setting ahead
    // of either would make that test change the wrong one.
    const Values catalyst = {
        {"POLYMER_IN_STREAM", "No"}, {"CATALYST_IN_STREAM", "Yes"}, {"DERIVEDATTRIBUTES", "Yes"}, {"CATALYST", "CAT"},
        {"NSITES", sites},           {"CATATTSEL", kAllCatalyst}};
    Values fedCatalyst = catalyst;
    fedCatalyst.push_back({"IN_F.FLAG", "true"});
    // The inlet's flag selects the statements that derive averages and fractions from the inlet's
    // attributes, and the distribution setting adds those over sample points. Both are needed for
    // full coverage: the counts below show 205, 208 and 213 only in runs with the distribution on.
    const Values fed = {{"IN_F.FLAG", "true"}, {"DISTRIBUTION", "On"}, {"NPTSMWD", "2"}};
    // Leaving out SMOM and SSMOM is what brings in statements 222 and 242, which hold SMOMC at
    // zero when there is no second moment. With the full selection they are not sent and 220, 221,
    // 240 and 241 appear instead, so both selections have to run.
    const Values noMoments = {{"POLYATTSEL", "ZMOM,SFLOW,SZMOM,SSFLOW"}};
    // The two catalyst runs must stay at the front: the counts test picks them out as elements 0
    // and 1. The polymer runs after them can be reordered freely, since the expression test only
    // gathers what they send between them.
    return {catalyst,
            fedCatalyst,
            Polymer(segments, "0"),
            Polymer(segments, "0", noMoments),
            Polymer(segments, sites),
            Polymer(segments, sites, noMoments),
            Polymer(segments, "0", fed),
            Polymer(segments, sites, fed)};
}

// Every statement of the block is reached, in its group, and each is the documented expression:
// the tokens' operators, lists and constants as written, the integer 1 apart from the reals, the
// exact doubles, and operands in their order. The segment shares of an inlet without sites divide
// by EPS plus the sum, so that an inlet held at zero gives no 0/0.
TEST(PolymerAttributes, StatementsAsDocumented) {
    // Collects one sample equation per statement across the runs. With one segment and one site a
    // looped statement usually sends one equation per run, but those over attribute names or
    // points send several, and many statements recur from run to run, so the map keeps just the
    // first it meets.
    std::map<int32_t, qxrec::EquationReport> first;
    std::set<int32_t> procedures;
    for (const Values& values : Reaching("S1", "1")) {
        AttributeRun run(values);
        for (const qxrec::EquationReport& e : run.Finish().equations) {
            const int32_t k = Number(e.name);
            // The stream also sends equations outside this block. The bounds 179 and 404 select
            // the block's own numbers and are repeated in the tests below, so a statement added at
            // either end needs them changed throughout.
            if (k < 179 || k > 404) continue;
            EXPECT_EQ(e.group, 82) << e.name;
            // A '[' in the name marks an equation of a procedure call, which has no infix or
            // tokens to compare. Only its number is recorded, and just 214 and 263 are expected to
            // be of this kind.
            if (e.name.find('[') != std::string::npos)
                procedures.insert(k);
            else
                first.emplace(k, e);
        }
    }
    EXPECT_EQ(procedures, (std::set<int32_t>{214, 263}));
    // Presence is checked for the whole block, including the statements over attribute names or
    // points (179 to 182 and 199 to 213) that have no entry in the expression table. For those,
    // this check, the group and the operator census are what this test verifies.
    for (int32_t k = 179; k <= 404; ++k)
        if (k != 214 && k != 263) {
            EXPECT_EQ(first.count(k), 1u) << "QX_Eqn" << k << " never sent";
        }
    // A statement that was never sent has already been reported above, so it is skipped here. The
    // count test before the lookup also matters for the census: first[k] on an absent number would
    // insert an empty report into the map.
    for (auto& [k, infix] : kExpressions)
        if (first.count(k)) {
            EXPECT_EQ(first[k].infix, infix) << "QX_Eqn" << k;
        }

    // The operator census of all 224 plain statements, one equation each, every list of one term.
    std::map<std::string, int> census;
    // The block has 226 numbers, 179 to 404, and the two procedure calls leave 224 samples.
    // Operator tokens are counted under their full text, such as "op:21", while integers and reals
    // are counted only by kind. The census therefore also guards the statements without an
    // expected infix, where a lost factor or a changed operator shows up as a shifted total.
    for (auto& [k, e] : first)
        for (const std::string& token : e.tokens)
            if (token.rfind("op:", 0) == 0 || token.rfind("int:", 0) == 0 || token.rfind("real:", 0) == 0)
                ++census[token.rfind("op:", 0) == 0 ? token : token.substr(0, token.find(':'))];
    // The totals hold for one sample per statement with one-term lists, so a change to an
    // expression has to be carried over here as well. Under op:20 the two beyond the roots match
    // the inner differences of 227 and 277, where ZMOM is taken from the total segment flow. op:44
    // and op:0 open and close a list, which is why their totals are equal.
    EXPECT_EQ(census, (std::map<std::string, int>{{"op:1", 12},
                                                  {"op:19", 104 + 1},  // the segment shares' EPS
                                                  {"op:20", 211 + 2},  // 211 roots
                                                  {"op:21", 267},
                                                  {"op:22", 193},
                                                  {"op:44", 98},
                                                  {"op:0", 98},
                                                  {"int", 1},
                                                  {"real", 123}}));
}

// How many equations each statement sends with two segments and two sites, for each setting of
// the block; statements over attribute names or points, which follow the ports' sets, are given
// as counts. And the order of statements that share a loop: all of one site (or segment) first.
TEST(PolymerAttributes, CountsAndOrderPerSetting) {
    // Every case uses two segments and two sites unless it says otherwise, and its expectation has
    // two parts. Ranges cover statements whose count follows from their loops; counts covers the
    // rest with explicit numbers. A case that gives later values needs the second run, because the
    // ISMATCHED flags sit on inlet elements that exist only once the assignments have made them.
    const std::map<int32_t, std::string> shapes = Shapes();
    struct Case {
        const char* label;
        Values values;
        Values later;
        std::vector<std::pair<int32_t, int32_t>> ranges;  // statements sent as their loops give
        std::map<int32_t, size_t> counts;                 // the others: over names, points, procedures
    };
    const Values fed = {{"IN_F.FLAG", "true"}, {"DISTRIBUTION", "On"}, {"NPTSMWD", "2"}};
    // Statements 205, 208 and 213 send one equation per sample point, so their expected counts are
    // written in terms of this constant and have to follow it if the number of points changes.
    const size_t points = 2;  // the inlet's sample points
    // These follow from the selected names. The polymer has 8 scalar attributes, 7 per segment, 9
    // per site and 7 per segment and site, which with two segments and two sites gives 8, 7 * 2 =
    // 14, 9 * 2 = 18 and 7 * 4 = 28. The catalyst adds 2 scalars and 5 * 2 = 10 per site.
    // Selecting one more attribute raises the matching number here.
    const std::map<int32_t, size_t> passed = {{199, 8}, {200, 14}, {201, 18}, {202, 28}, {203, 2}, {204, 10}};
    // Without sites the three per-site statements 201, 202 and 204 have nothing to loop over, so
    // they are absent rather than present with a zero. The maps are compared whole, and an entry
    // with a zero count would not match an absent one.
    const std::map<int32_t, size_t> passedNoSites = {{199, 8}, {200, 14}, {203, 2}};
    // Merges two tables of counts. The first is taken by value, so the shared tables stay
    // unchanged between cases. If both held the same number the first one's count would win; the
    // tables joined here have no number in common.
    auto with = [](std::map<int32_t, size_t> a, const std::map<int32_t, size_t>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // Elements 0 and 1 are the free and the fed catalyst run. They differ in IN_F.FLAG only, which
    // replaces the statements 183 to 189 by 190 to 193 and adds the inlet statements 181 and 182;
    // 194 to 198 are sent in both.
    Values catalyst = Reaching("S1,S2", "2")[0];
    Values fedCatalyst = Reaching("S1,S2", "2")[1];
    Values noCatalystSites = catalyst;
    // Entry 4 is NSITES. With no sites the whole catalyst part is expected to be silent, the two
    // scalar attributes included, although their statements do not loop over sites.
    noCatalystSites[4].second = "0";
    Values noCatalyst = catalyst;
    noCatalyst[1].second = "no";
    // With the derived attributes off, only the statements that hand attributes through remain,
    // whatever the inlet's flag. This is the base for the matched cases, where a single flag on
    // one inlet element (SZMOM of site 1 with sites, ZMOM without) is enough to drop 209 to 212.
    Values derivedOff = {{"DERIVEDATTRIBUTES", "No"}, {"IN_F.FLAG", "true"}};
    // The cases also pin how the block divides. Polymer runs without sites use 320 to 339 for the
    // flows and averages, those with sites 340 to 404, and both send 319. A free run takes its
    // relations from 215 to 262 and a fed one from 264 to 318. The ranges step over 222 and 242,
    // which belong to streams without the second moments.
    for (const Case& c : std::vector<Case>{
             {"catalyst", catalyst, {}, {{183, 189}, {194, 198}}, {{179, 2}, {180, 10}}},
             {"fed catalyst", fedCatalyst, {}, {{190, 198}}, {{179, 2}, {180, 10}, {181, 2}, {182, 10}}},
             {"catalyst without sites", noCatalystSites, {}, {}, {}},
             {"no catalyst", noCatalyst, {}, {}, {}},
             {"no sites",
              Polymer("S1,S2", "0"),
              {},
              {{215, 221}, {223, 234}, {319, 339}},
              with(passedNoSites, {{214, 2}})},
             {"sites",
              Polymer("S1,S2", "2"),
              {},
              {{235, 241}, {243, 262}, {319, 319}, {340, 404}},
              with(passed, {{214, 2}})},
             {"fed, no sites",
              Polymer("S1,S2", "0", fed),
              {},
              {{264, 282}, {319, 339}},
              with(passedNoSites, {{205, points}, {206, 8}, {207, 14}, {208, points}, {263, 2}})},
             {"fed, sites",
              Polymer("S1,S2", "2", fed),
              {},
              {{283, 319}, {340, 404}},
              with(passed, {{205, points}, {209, 18}, {210, 28}, {211, 2}, {212, 10}, {213, points}, {263, 2}})},
             {"fed, not derived",
              Polymer("S1,S2", "2", derivedOff),
              {},
              {},
              with(passed, {{209, 18}, {210, 28}, {211, 2}, {212, 10}})},
             {"fed and matched",
              Polymer("S1,S2", "2", derivedOff),
              {{"IN_F.POLSITE(1,\"SZMOM\").ISMATCHED", "true"}},
              {},
              passed},
             {"fed and matched, no sites",
              Polymer("S1,S2", "0", derivedOff),
              {{"IN_F.POLSCALAR(\"ZMOM\").ISMATCHED", "true"}},
              {},
              passedNoSites},
         }) {
        // Starts from the explicit counts and adds the ranges on top. The two must not overlap,
        // since a number in a range overwrites the explicit count given for it.
        std::map<int32_t, size_t> expected = c.counts;
        for (auto [first, last] : c.ranges)
            for (int32_t k = first; k <= last; ++k) {
                // The lookup throws for a number without a shape, so a range that runs into the
                // statements over names or points, or into the procedure calls 214 and 263, stops
                // the test instead of being given a wrong default.
                const std::string& shape = shapes.at(k);
                // With two segments and two sites, "sj" gives 2 * 2 = 4 equations and a single
                // loop 2. The letter c falls through to 1 together with the unlooped statements,
                // because the stream holds one polymer and one catalyst.
                expected[k] = shape == "sj" ? 4 : shape == "s" || shape == "j" ? 2 : 1;
            }
        AttributeRun run(c.values, c.later);
        std::map<int32_t, size_t> counts;
        std::vector<int32_t> order;
        for (const qxrec::EquationReport& e : run.Finish().equations) {
            const int32_t k = Number(e.name);
            if (k < 179 || k > 404) continue;
            ++counts[k];
            order.push_back(k);
        }
        // The comparison covers the whole map, so a statement sent in a setting where it does not
        // belong fails the case just as a missing one or a wrong number does.
        EXPECT_EQ(counts, expected) << c.label;
        // Each run of statements that shares a loop starts over once, for the second site or segment.
        for (const std::pair<int32_t, int32_t>& range : std::vector<std::pair<int32_t, int32_t>>{
                 {238, 239}, {247, 248}, {250, 251}, {283, 306}, {307, 310}, {380, 382}, {389, 391}, {398, 400}}) {
            std::vector<int32_t> shared;
            std::copy_if(order.begin(), order.end(), std::back_inserter(shared),
                         [&](int32_t k) { return k >= range.first && k <= range.second; });
            // A setting that does not send this group has no order to check. Without the skip it
            // would be reported for having no restart.
            if (shared.empty()) continue;
            size_t restarts = 0;
            // Counts the places where the statement number falls. For 238 and 239 the expected
            // order is 238, 238, 239, 238, 238, 239, with one fall at the start of the second
            // site. Separate loops would send all of 238 before 239 and give none, and a loop
            // nested the wrong way would give more. The loop begins at 1 because each element is
            // compared with its predecessor.
            for (size_t i = 1; i < shared.size(); ++i) restarts += shared[i] < shared[i - 1];
            EXPECT_EQ(restarts, 1u) << c.label << " " << range.first << " to " << range.second;
        }
    }
}

// Without segments the statements over segments send nothing, the segment weights' call has no
// equation, and a sum over the segments is still sent, as an empty list: the statement then
// declares only its left side.
TEST(PolymerAttributes, NoSegments) {
    // The segment list is empty while two sites remain, which tells apart the statements that lose
    // their equations (those that loop over segments) from those that merely lose the terms of a
    // sum (those that loop over sites or not at all).
    AttributeRun run(Polymer("", "2", {{"IN_F.FLAG", "true"}}));
    std::map<int32_t, size_t> counts;
    for (const qxrec::EquationReport& e : run.Finish().equations) {
        const int32_t k = Number(e.name);
        if (k < 179 || k > 404) continue;
        ++counts[k];
        // These are the statements of the form left side minus one sum over segments. Tokens come
        // operator first, so an empty sum leaves four of them: the difference, the left side, and
        // the opening and closing of the list. The size is asserted, not just expected, because
        // the two lines after it index the tokens.
        if (k == 306 || k == 311 || k == 345 || (k >= 380 && k <= 382)) {
            ASSERT_EQ(e.tokens.size(), 4u) << e.name << " " << e.infix;
            EXPECT_EQ(e.tokens[2], "op:44");
            EXPECT_EQ(e.tokens[3], "op:0");
        }
        // Statement 314 mixes both kinds of sum. Its sum over segments and sites is empty, while
        // the one over sites in the denominator keeps its two terms, so the text from that
        // denominator on must read the same as it would with segments present.
        if (k == 314) {
            EXPECT_EQ(e.infix.substr(e.infix.find("(EPS + sum(")),
                      "(EPS + sum(IN_F.POLSITE(1,\"SZMOM\"), IN_F.POLSITE(2,\"SZMOM\")))) * POLSCALES(\"LSEFLOW\")) / "
                      "POLSCALES(\"SZMOM\")))");
        }
    }
    EXPECT_EQ(counts.count(263), 0u);
    // All of these loop over segments, alone or together with sites, so an empty segment list
    // gives them no pass. The test uses count and not the subscript, which would add a zero entry
    // for each number it asks about.
    for (int32_t k :
         {285, 293, 294, 298, 299, 303, 304, 307, 308, 309, 310, 343, 344, 350, 378, 379, 387, 388, 396, 397})
        EXPECT_EQ(counts.count(k), 0u) << k;
    // The loop over the two sites still runs, so these send two equations although their sums are
    // empty; 311 has no loop of its own and sends one. An empty sum therefore forces the left
    // side, such as SMWSEG or LZMOM, to zero instead of leaving it undetermined.
    for (int32_t k : {306, 345, 380, 381, 382}) EXPECT_EQ(counts[k], 2u) << k;
    EXPECT_EQ(counts[311], 1u);
}

// An attribute that the statements name without testing it, but that the stream does not select,
// has no element: the statements that need it are left out, alike in both passes, and nothing is
// made on demand (the run's checks). Here the third moments without the second ones.
TEST(PolymerAttributes, UnselectedElementsLeaveTheirStatementsOut) {
    // Selects the third moments TMOM and STMOM without the second ones, SMOM and SSMOM. The
    // derived third averages are ratios of the two, so this choice separates the statements that
    // need only the third moment from those that need both.
    const Values third = {{"POLYATTSEL", "ZMOM,SFLOW,TMOM,SZMOM,SSFLOW,STMOM"}};
    // Gathers the numbers of everything the stream sends, with no limit to the attribute block. It
    // finishes the run as it does so, which is why a result that is needed for more than one check
    // is kept in a variable rather than asked for again.
    auto sent = [](AttributeRun& run) {
        std::set<int32_t> out;
        for (const qxrec::EquationReport& e : run.Finish().equations) out.insert(Number(e.name));
        return out;
    };
    AttributeRun free(Polymer("S1", "0", third));
    const std::set<int32_t> composite = sent(free);
    EXPECT_EQ(composite.count(222), 1u);  // without the second moment it is held at zero
    EXPECT_EQ(composite.count(223), 0u);  // it would read the inlet's second moment
    // These two survive because neither reads a second moment: 327 ties TMOM to the inlet's own
    // TMOM, and 328 ties MWZ to DPZ. Each count is 0 or 1, so a sum of 2 means that both were
    // sent.
    EXPECT_EQ(composite.count(327) + composite.count(328), 2u);
    // For a fed stream the average DPZ comes from 268, which divides the inlet's TMOM by its SMOM.
    // With SMOM unselected the denominator has no element, so the whole statement has to go.
    AttributeRun fed(Polymer("S1", "0", third), {{"IN_F.FLAG", "true"}});
    EXPECT_EQ(sent(fed).count(268), 0u);
    AttributeRun sites(Polymer("S1", "1", third));
    const std::set<int32_t> perSite = sent(sites);
    // With sites the same rule applies to 243, which multiplies by the site's SSMOM, and to 362,
    // which divides by the sum of SSMOM over the sites. The four checked next read STMOM, TMOM and
    // the averages only, so they stay.
    EXPECT_EQ(perSite.count(243) + perSite.count(362), 0u);
    EXPECT_EQ(perSite.count(359) + perSite.count(360) + perSite.count(361) + perSite.count(363), 4u);
    AttributeRun fedSites(Polymer("S1", "1", third), {{"IN_F.FLAG", "true"}});
    EXPECT_EQ(sent(fedSites).count(287), 0u);
}

// Writes a double with 17 significant digits, enough to read the same value back. Fewer digits
// would put rounding errors into the state given to the stream and could show up in residuals that
// are expected to vanish. The longest result, with sign, point and a three-digit exponent, has 24
// characters and fits the buffer.
std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A stream that its inlet feeds, without sites, at a consistent state: its own flows and moments
// chosen, the inlet's attributes their scaled values per mass of polymer, and the derived averages
// and fractions what they mean (segments per chain, moments over moments, shares). Every residual
// of the block vanishes; one average out of place shows.
TEST(PolymerAttributes, ResidualsVanishAtAConsistentFedState) {
    // Maps the path of each variable to its value. The state is built completely here first and
    // given to the stream in one go at the end, so the values can be computed from one another in
    // plain arithmetic.
    std::map<std::string, double> v;
    // The product is 200, the value that statement 319 requires of RATE_POL given the inlet flow,
    // fraction and weight set just below.
    const double rate = 10 * 0.4 * 50;  // inlet flow (kmol/hr) times the polymer's fraction and weight
    v["IN_F.F"] = 10;
    v["IN_F.Z(\"PS\")"] = 0.4;
    v["MWC(\"PS\")"] = 50;
    v["RATE_POL"] = rate;
    // EPS is added to denominators to keep them from zero. With a nonzero EPS the exact ratios
    // chosen here would leave small residuals; at zero they cancel. This works only because every
    // flow and moment used as a denominator in this state is nonzero.
    v["EPS"] = 0;
    // None of the scales is 1, so a statement that drops a scale or applies it twice leaves a
    // residual instead of passing by luck. Each attribute used in this test needs an entry, since
    // the lookup below throws for a missing one.
    const std::map<std::string, double> scale = {
        {"ZMOM", 1e-4},    {"SFLOW", 1e-2},    {"SMOM", 10},       {"TMOM", 1000},    {"LCB", 1e-3},
        {"SCB", 2e-3},     {"LSMOM", 3},       {"LSFLOW", 1e-3},   {"LEFLOW", 1e-5},  {"FRAGFLOW", 1e-4},
        {"HTHFLOW", 1e-3}, {"CIS-FLOW", 1e-2}, {"TRANSFLO", 2e-2}, {"TDBFLOW", 1e-3}, {"XFLOW", 1e-4}};
    for (auto& [t, x] : scale) v["POLSCALES(\"" + t + "\")"] = x;
    // The inlet's attribute of a stream flow: per mass of polymer, scaled; the outlet's the same.
    auto inlet = [&](const std::string& element, const std::string& t, double flow) {
        v["IN_F." + element] = flow / rate / scale.at(t);
        v["OUT_P." + element] = v["IN_F." + element];
    };
    const double zmom = 0.02, smom = 1000, tmom = 2.4e5, lcb = 0.004, scb = 0.008, lsmom = 50;
    // Segment flows of 3 and 1 give a total of 4 and shares of 0.75 and 0.25, so MWSEG is (104 * 3
    // + 54 * 1) / 4 = 91.5. The live flows have the same 3 to 1 ratio, so LMWSEG is 91.5 too,
    // while the end flows are 2 to 1 and give LEFRAC different shares.
    const std::map<std::string, double> segments = {{"S1", 3}, {"S2", 1}}, weights = {{"S1", 104}, {"S2", 54}};
    const std::map<std::string, double> live = {{"S1", 0.3}, {"S2", 0.1}}, ends = {{"S1", 0.002}, {"S2", 0.001}};
    double fmom = 0, mwseg = 0, lfmom = 0, lzmom = 0, lmwseg = 0;
    for (auto& [s, x] : segments) fmom += x;
    for (auto& [s, x] : live) lfmom += x;
    for (auto& [s, x] : ends) lzmom += x;
    for (auto& [s, x] : segments) mwseg += weights.at(s) * x / fmom;
    for (auto& [s, x] : live) lmwseg += weights.at(s) * x / lfmom;
    // With the values above DPN is 4 / 0.02 = 200, DPW 1000 / 4 = 250 and DPZ 240000 / 1000 = 240.
    // The live ones are LDPN = 0.4 / 0.003, about 133.3, and LDPW = 50 / 0.4 = 125. These must
    // come after the sums, which are still zero before the loops have run.
    const double dpn = fmom / zmom, dpw = smom / fmom, dpz = tmom / smom, ldpn = lfmom / lzmom, ldpw = lsmom / lfmom;
    // The remaining scalars follow from these ratios: PDI is 250 / 200 = 1.25, MWN is 91.5 * 200 =
    // 18300, LPFRAC is 0.003 / 0.02 = 0.15. FLCB and FSCB count per thousand segments, so FLCB is
    // 1000 * 0.004 / 4 = 1 and FSCB is 2.
    for (auto [name, x] : std::vector<std::pair<const char*, double>>{{"ZMOM", zmom},
                                                                      {"FMOM", fmom},
                                                                      {"SMOM", smom},
                                                                      {"TMOM", tmom},
                                                                      {"LCB", lcb},
                                                                      {"SCB", scb},
                                                                      {"LSMOM", lsmom},
                                                                      {"LZMOM", lzmom},
                                                                      {"LFMOM", lfmom},
                                                                      {"MWSEG", mwseg},
                                                                      {"LMWSEG", lmwseg},
                                                                      {"DPN", dpn},
                                                                      {"DPW", dpw},
                                                                      {"DPZ", dpz},
                                                                      {"PDI", dpw / dpn},
                                                                      {"MWN", mwseg * dpn},
                                                                      {"MWW", mwseg * dpw},
                                                                      {"MWZ", mwseg * dpz},
                                                                      {"FLCB", 1000 * lcb / fmom},
                                                                      {"FSCB", 1000 * scb / fmom},
                                                                      {"LDPN", ldpn},
                                                                      {"LDPW", ldpw},
                                                                      {"LPDI", ldpw / ldpn},
                                                                      {"LPFRAC", lzmom / zmom},
                                                                      {"LMWN", lmwseg * ldpn},
                                                                      {"LMWW", lmwseg * ldpw},
                                                                      {"FRAGFLOW", 0.003},
                                                                      {"HTHFRAC", 0.1}})
        v[name] = x;
    // Reads the stream's own values back from the map by attribute name, so it has to follow the
    // loop that stored them. Before that, v[t] would quietly create a zero.
    for (const char* t : {"ZMOM", "SMOM", "TMOM", "LCB", "SCB", "LSMOM"})
        inlet("POLSCALAR(\"" + std::string(t) + "\")", t, v[t]);
    // Statement 276 divides FRAGFLOW by its scale but not by the polymer rate. Multiplying by the
    // rate here cancels the division inside the helper, so the inlet gets 0.003 / 0.0001 = 30.
    inlet("POLSCALAR(\"FRAGFLOW\")", "FRAGFLOW", v["FRAGFLOW"] * rate);  // scaled only
    // The factor 0.1 is the HTHFRAC set above and has to stay equal to it. Statement 277 applies
    // it to the total segment flow less ZMOM, here 4 - 0.02 = 3.98, which makes a flow of 0.398
    // and an inlet value of 0.398 / 200 / 0.001 = 1.99.
    inlet("POLSCALAR(\"HTHFLOW\")", "HTHFLOW", 0.1 * (fmom - zmom));
    for (auto& [s, x] : segments) {
        // Both strings are left open on purpose. The first is closed by ")" to form a path such as
        // SFRAC("S1"), the second by the attribute's name and ")" to form one such as
        // POLSEG("S1","SFLOW").
        const std::string q = "(\"" + s + "\"", seg = "POLSEG" + q + ",";
        // Statement 281 requires the four fractions of a segment to add up to one, so VINYLFRA
        // takes the rest: 1 - 0.2 - 0.3 - 0.1 = 0.4. The last share enters through XDENSITY, which
        // is a flow per mass of polymer: for S1 it is 0.1 * 3 / 200 = 0.0015, and dividing it by
        // the inlet's unscaled SFLOW of 0.015 gives back 0.1.
        const double cis = 0.2, trans = 0.3, tdb = 0.05, xlink = 0.1;
        for (auto [name, value] : std::vector<std::pair<std::string, double>>{{"SFLOW", x},
                                                                              {"LSFLOW", live.at(s)},
                                                                              {"LEFLOW", ends.at(s)},
                                                                              {"MWSEGS", weights.at(s)},
                                                                              {"SFRAC", x / fmom},
                                                                              {"LSFRAC", live.at(s) / lfmom},
                                                                              {"LEFRAC", ends.at(s) / lzmom},
                                                                              {"CIS_FRAC", cis},
                                                                              {"TRANSFRA", trans},
                                                                              {"TDBFRAC", tdb},
                                                                              {"VINYLFRA", 1 - cis - trans - xlink},
                                                                              {"XDENSITY", xlink * x / rate}})
            v[name + q + ")"] = value;
        inlet(seg + "\"SFLOW\")", "SFLOW", x);
        inlet(seg + "\"LSFLOW\")", "LSFLOW", live.at(s));
        inlet(seg + "\"LEFLOW\")", "LEFLOW", ends.at(s));
        inlet(seg + "\"CIS-FLOW\")", "CIS-FLOW", cis * x);
        inlet(seg + "\"TRANSFLO\")", "TRANSFLO", trans * x);
        // This fraction applies to the total flow of all segments and not to the segment's own, as
        // in statement 280, so both segments get 0.05 * 4 = 0.2. Using x here would leave a
        // residual.
        inlet(seg + "\"TDBFLOW\")", "TDBFLOW", tdb * fmom);
        inlet(seg + "\"XFLOW\")", "XFLOW", v["XDENSITY" + q + ")"] * rate);  // scaled only
    }
    // Marking the inlet's ZMOM as matched keeps 206 and 207 out, as in the matched case of the
    // counts test, and the number of checked equations below relies on that. The values are given
    // after the first run because the inlet's elements do not exist before it.
    Values later = {{"IN_F.POLSCALAR(\"ZMOM\").ISMATCHED", "true"}};
    for (auto& [path, x] : v) later.push_back({path, Text(x)});
    AttributeRun run(Polymer("S1,S2", "0"), With({{"IN_F.FLAG", "true"}}, later));
    size_t checked = 0;
    // The equations are read from the stream at its present values without finishing the run,
    // since the state is changed and read again below. Procedure equations are skipped because
    // they have no tokens to evaluate.
    for (auto& e : run.stream().Expressions().equations) {
        const int32_t k = Number(e.name);
        if (k < 179 || k > 404 || e.name.find('[') != std::string::npos) continue;
        EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << e.name;
        ++checked;
    }
    // The total keeps the loop from passing on too few equations. Handed through are 8 scalars, 7
    // * 2 per segment and 2 catalyst scalars, 24 in all. Of 264 to 282, eight loop over two
    // segments and eleven do not, giving 27. Then 319 adds 1, and 320 to 339, with three looped
    // and seventeen not, add 23.
    EXPECT_EQ(checked, 24u + 27 + 1 + 23);  // passed through, derived from the inlet, the flows
    std::string error;
    // Puts MWW off by 1 to show that the zeros above are not vacuous. Statement 326 then leaves
    // 0.001 * 1 / 91.5, about 1.1e-5, which is some ten thousand times the tolerance used in the
    // loop. The equations have to be fetched again, since the ones read earlier were taken before
    // the change.
    ASSERT_TRUE(qxrec::SetUserValue(*qxrec::FindTarget(&run.stream(), "MWW", error), Text(mwseg * dpw + 1), error));
    for (auto& e : run.stream().Expressions().equations)
        if (e.name == "QX_Eqn326") {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.001 / mwseg, 1e-12);
        }
    run.Finish();
}

// An inlet held at zero gives every share a finite residual: EPS keeps the segment shares from
// dividing 0 by 0.
TEST(PolymerAttributes, SharesOfAnInletHeldAtZero) {
    // The flows are zeroed in the second round, when the inlet's segment elements exist. EPS is
    // left as the stream has it, unlike in the test before, since it is the only thing that keeps
    // the denominator of 264 from zero: the quotient becomes 0 / (EPS + 0) = 0 and the residual is
    // just SFRAC.
    AttributeRun run(Polymer("S1,S2", "0", {{"IN_F.FLAG", "true"}}),
                     {{"IN_F.POLSEG(\"S1\",\"SFLOW\")", "0"}, {"IN_F.POLSEG(\"S2\",\"SFLOW\")", "0"}});
    size_t shares = 0;
    for (auto& e : run.stream().Expressions().equations) {
        const int32_t k = Number(e.name);
        if (k < 179 || k > 404 || e.name.find('[') != std::string::npos) continue;
        if (k == 264) ++shares;
        // Finiteness is required of every evaluated equation of the block and not of the shares
        // alone, because other statements, such as 267, 269 and 270, divide by the same sum of
        // segment flows.
        EXPECT_TRUE(std::isfinite(qxrec::Evaluate(e.tokens))) << e.name;
    }
    // Makes sure that the shares of both segments were really among the equations evaluated; if
    // 264 were not sent, the loop above would pass without having tested it.
    EXPECT_EQ(shares, 2u);
    run.Finish();
}

}  // namespace
