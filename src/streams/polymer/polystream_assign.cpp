// The polymer stream's assignments: the global defaults, the head that switches the optional
// property sub-models, the sensor and the distribution's sample points, and the body with the
// option defaults, the starting values, the specifications of the chosen flow and composition
// bases, the polymer sets, scales and attribute starts, the sample points, the attribute
// specifications of a feed and the polymer options of the existing sub-models.
#include <cmath>
#include <functional>
#include <iterator>

#include "frame/helpers.h"
#include "streams/polymer/polystream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_POLYMERSTREAM;
using qx::stream::At;
using qx::stream::Connected;
using qx::stream::Each;
using qx::stream::EachElement;
using qx::stream::EachKey;
using qx::stream::Is;
using qx::stream::IsOneOf;

// The six property sub-models, one per phase setting; each exists while its phases are chosen and
// the inlet is open.
struct SubModel {
    const char* phases;
    QX_INTEGERSET Stream::*set;
};
constexpr SubModel kSubModels[] = {
    {"Vapor-Only", &Stream::QX_PVAP_SET1},
    {"Liquid-Only", &Stream::QX_PLIQ_SET1},
    {"Liquid-FreeWater", &Stream::QX_PLIQW_SET1},
    {"Vapor-Liquid", &Stream::QX_PFLASH2_SET1},
    {"Vapor-Liquid-FreeWater", &Stream::QX_PFLASH2W_SET1},
    {"Vapor-Liquid-Liquid", &Stream::QX_PFLASH3_SET1},
};
enum : int32_t { kVapor, kLiquid, kLiquidWater, kFlash2, kFlash2Water, kFlash3 };
constexpr int32_t kFirstHead = 49;

bool Exists(Stream& s, int32_t k) { return Is(kSubModels[k].phases, *s.VALIDPHASES) && !Connected(s.IN_F); }

// The number of sample points of the molecular-weight distribution: NPTSMWD while the distribution
// is switched on and the stream holds polymer, else 0.
int64_t SamplePoints(Stream& s) {
    const bool on = Is("On", *s.DISTRIBUTION) && Is("Yes", *s.POLYMER_IN_STREAM);
    return qx::Product((*s.NPTSMWD).v(), on ? 1 : 0);
}

// Sample point i of n up to the upper limit, spaced evenly on a logarithmic scale and truncated
// toward zero. A limit that is not positive has no logarithm; the conversion gives a defined
// integer for whatever the power comes to.
int32_t SamplePoint(int32_t upper, int32_t i, int32_t n) {
    return qx::RealToInteger(
        std::pow(10.0, std::log10(static_cast<double>(upper)) * static_cast<double>(i) / static_cast<double>(n)));
}

// Where a polymer attribute lives: a scalar, or an array over segments, sites, or both.
enum class Over { None, Segments, Sites, SegmentsAndSites };

using MemberOf = QX_Type& (*)(Stream&);
#define QX_MEMBER(NAME) [](Stream& s) -> QX_Type& { return s.NAME; }

// Calls f with the member itself or with each element of the member array that exists, segments
// outermost.
void Visit(Stream& s, MemberOf member, Over over, const std::function<void(QX_Type&)>& f) {
    QX_Type& m = member(s);
    const SUValue& segments = (*s.SEGMENTS).v();
    const SUValue& sites = (*s.SITES).v();
    switch (over) {
        case Over::None: f(m); break;
        case Over::Segments: EachKey(static_cast<QX_Matrix&>(m), {&segments}, f); break;
        case Over::Sites: EachKey(static_cast<QX_Matrix&>(m), {&sites}, f); break;
        case Over::SegmentsAndSites: EachKey(static_cast<QX_Matrix&>(m), {&segments, &sites}, f); break;
    }
}

// The scale of each attribute, copied from its global: the per-site and live attributes take the
// scale of their composite counterpart.
struct Scale {
    const char* attribute;
    QX_Global<QX_REALPARAMETER> Stream::*global;
};
constexpr Scale kScales[] = {
    {"ZMOM", &Stream::ZMOM_SCALE},         {"SFLOW", &Stream::SFLOW_SCALE},       {"SMOM", &Stream::SMOM_SCALE},
    {"TMOM", &Stream::TMOM_SCALE},         {"LCB", &Stream::LCB_SCALE},           {"SCB", &Stream::SCB_SCALE},
    {"FRAGFLOW", &Stream::FRAGFLOW_SCALE}, {"HTHFLOW", &Stream::HTHFLOW_SCALE},   {"LSFLOW", &Stream::LSFLOW_SCALE},
    {"LEFLOW", &Stream::LEFLOW_SCALE},     {"CIS-FLOW", &Stream::CIS_FLOW_SCALE}, {"TRANSFLO", &Stream::TRANSFLO_SCALE},
    {"TDBFLOW", &Stream::TDBFLOW_SCALE},   {"XFLOW", &Stream::XFLOW_SCALE},       {"LSMOM", &Stream::LSMOM_SCALE},
    {"SZMOM", &Stream::ZMOM_SCALE},        {"SSFLOW", &Stream::SFLOW_SCALE},      {"SSMOM", &Stream::SMOM_SCALE},
    {"STMOM", &Stream::TMOM_SCALE},        {"SLCB", &Stream::LCB_SCALE},          {"SSCB", &Stream::SCB_SCALE},
    {"LSSFLOW", &Stream::LSFLOW_SCALE},    {"LSEFLOW", &Stream::LEFLOW_SCALE},    {"LSSMOM", &Stream::LSMOM_SCALE},
    {"SATFLOW", &Stream::SATFLOW_SCALE},   {"CPSFLOW", &Stream::CPSFLOW_SCALE},   {"CDSFLOW", &Stream::CDSFLOW_SCALE},
    {"CVSFLOW", &Stream::CVSFLOW_SCALE},   {"CISFLOW", &Stream::CISFLOW_SCALE},   {"LSTMOM", &Stream::LSTMOM_SCALE},
    {"ASSFLOW", &Stream::ASSFLOW_SCALE},   {"ASEFLOW", &Stream::ASEFLOW_SCALE},   {"ASSMOM", &Stream::ASSMOM_SCALE},
    {"ASTMOM", &Stream::ASTMOM_SCALE},     {"DSSFLOW", &Stream::DSSFLOW_SCALE},   {"DSEFLOW", &Stream::DSEFLOW_SCALE},
    {"DSSMOM", &Stream::DSSMOM_SCALE},     {"DSTMOM", &Stream::DSTMOM_SCALE},     {"P0FLOW", &Stream::P0FLOW_SCALE},
    {"PT0FLOW", &Stream::PT0FLOW_SCALE},   {"CIONFLOW", &Stream::CIONFLOW_SCALE},
};
constexpr int32_t kFirstScale = 149;

// The starting value (1 or 0) or the lower bound 0 of an attribute.
enum class Start { One, Zero, LowerZero };
struct StartRow {
    int32_t ordinal;
    MemberOf member;
    Over over;
    Start start;
};
constexpr StartRow kStarts[] = {
    {190, QX_MEMBER(SFRAC), Over::Segments, Start::One},
    {191, QX_MEMBER(MWN), Over::None, Start::LowerZero},
    {192, QX_MEMBER(MWW), Over::None, Start::LowerZero},
    {193, QX_MEMBER(MWZ), Over::None, Start::LowerZero},
    {194, QX_MEMBER(LSFRAC), Over::Segments, Start::One},
    {195, QX_MEMBER(LEFRAC), Over::Segments, Start::One},
    {196, QX_MEMBER(LMWN), Over::None, Start::LowerZero},
    {197, QX_MEMBER(LMWW), Over::None, Start::LowerZero},
    {198, QX_MEMBER(LPFRAC), Over::None, Start::Zero},
    {199, QX_MEMBER(SATFRAC), Over::Sites, Start::Zero},
    {200, QX_MEMBER(ATFRAC), Over::None, Start::Zero},
    {201, QX_MEMBER(ASSFRAC), Over::SegmentsAndSites, Start::One},
    {202, QX_MEMBER(ASEFRAC), Over::SegmentsAndSites, Start::One},
    {203, QX_MEMBER(ASMWN), Over::Sites, Start::LowerZero},
    {204, QX_MEMBER(ASMWW), Over::Sites, Start::LowerZero},
    {205, QX_MEMBER(ASPFRAC), Over::Sites, Start::Zero},
    {206, QX_MEMBER(DSSFRAC), Over::SegmentsAndSites, Start::One},
    {207, QX_MEMBER(DSEFRAC), Over::SegmentsAndSites, Start::One},
    {208, QX_MEMBER(DSMWN), Over::Sites, Start::LowerZero},
    {209, QX_MEMBER(DSMWW), Over::Sites, Start::LowerZero},
    {210, QX_MEMBER(DSPFRAC), Over::Sites, Start::Zero},
    {211, QX_MEMBER(LSSFRAC), Over::SegmentsAndSites, Start::One},
    {212, QX_MEMBER(LSEFRAC), Over::SegmentsAndSites, Start::One},
    {213, QX_MEMBER(LSMWN), Over::Sites, Start::LowerZero},
    {214, QX_MEMBER(LSMWW), Over::Sites, Start::LowerZero},
    {215, QX_MEMBER(LSPFRAC), Over::Sites, Start::Zero},
    {216, QX_MEMBER(SSFRAC), Over::SegmentsAndSites, Start::One},
    {217, QX_MEMBER(SMWN), Over::Sites, Start::LowerZero},
    {218, QX_MEMBER(SMWW), Over::Sites, Start::LowerZero},
    {219, QX_MEMBER(SMWZ), Over::Sites, Start::LowerZero},
    {220, QX_MEMBER(CPSFRAC), Over::None, Start::One},
    {221, QX_MEMBER(CDSFRAC), Over::None, Start::Zero},
    {222, QX_MEMBER(CVSFRAC), Over::Sites, Start::Zero},
    {223, QX_MEMBER(CISFRAC), Over::Sites, Start::Zero},
    {224, QX_MEMBER(P0FLOW), Over::Sites, Start::Zero},
    {225, QX_MEMBER(PT0FLOW), Over::Sites, Start::Zero},
    {226, QX_MEMBER(CIONFLOW), Over::Sites, Start::Zero},
};

// An attribute of a feed that is fixed when its attributes are selected: none (always), one, or a
// pair that must both be in the set.
struct Fixed {
    int32_t ordinal;
    MemberOf member;
    Over over;
    const char* first;  // null: always
    const char* second;
    QX_STRINGSET Stream::*set;
};

// The catalyst's attributes, fixed for a catalyst without polymer and for a polymer with sites.
#define QX_CATALYST_ROWS(FIRST)                                                                   \
    {FIRST, QX_MEMBER(CPSFRAC), Over::None, "CPSFLOW", nullptr, &Stream::CATATTS},                \
        {FIRST + 1, QX_MEMBER(CDSFRAC), Over::None, "CDSFLOW", nullptr, &Stream::CATATTS},        \
        {FIRST + 2, QX_MEMBER(CVSFRAC), Over::Sites, "CVSFLOW", nullptr, &Stream::CATSITEATTS},   \
        {FIRST + 3, QX_MEMBER(CISFRAC), Over::Sites, "CISFLOW", nullptr, &Stream::CATSITEATTS},   \
        {FIRST + 4, QX_MEMBER(P0FLOW), Over::Sites, "P0FLOW", nullptr, &Stream::CATSITEATTS},     \
        {FIRST + 5, QX_MEMBER(PT0FLOW), Over::Sites, "PT0FLOW", nullptr, &Stream::CATSITEATTS}, { \
        FIRST + 6, QX_MEMBER(CIONFLOW), Over::Sites, "CIONFLOW", nullptr, &Stream::CATSITEATTS    \
    }

constexpr Fixed kCatalyst[] = {QX_CATALYST_ROWS(239)};

constexpr Fixed kWithoutSites[] = {
    {266, QX_MEMBER(DPN), Over::None, nullptr, nullptr, nullptr},
    {267, QX_MEMBER(SFRAC), Over::Segments, nullptr, nullptr, nullptr},
    {268, QX_MEMBER(DPW), Over::None, "SMOM", nullptr, &Stream::ATTS},
    {269, QX_MEMBER(DPZ), Over::None, "TMOM", nullptr, &Stream::ATTS},
    {270, QX_MEMBER(FLCB), Over::None, "LCB", nullptr, &Stream::ATTS},
    {271, QX_MEMBER(FSCB), Over::None, "SCB", nullptr, &Stream::ATTS},
    {272, QX_MEMBER(FRAGFLOW), Over::None, "FRAGFLOW", nullptr, &Stream::ATTS},
    {273, QX_MEMBER(HTHFRAC), Over::None, "HTHFLOW", nullptr, &Stream::ATTS},
    {274, QX_MEMBER(CIS_FRAC), Over::Segments, "CIS-FLOW", nullptr, &Stream::SEGATTS},
    {275, QX_MEMBER(TRANSFRA), Over::Segments, "TRANSFLO", nullptr, &Stream::SEGATTS},
    {276, QX_MEMBER(TDBFRAC), Over::Segments, "TDBFLOW", nullptr, &Stream::SEGATTS},
    {277, QX_MEMBER(XDENSITY), Over::Segments, "XFLOW", nullptr, &Stream::SEGATTS},
    {278, QX_MEMBER(LEFRAC), Over::Segments, "LSFLOW", "LEFLOW", &Stream::SEGATTS},
    {279, QX_MEMBER(LSFRAC), Over::Segments, "LSFLOW", "LEFLOW", &Stream::SEGATTS},
    {280, QX_MEMBER(LPFRAC), Over::None, "LSFLOW", "LEFLOW", &Stream::SEGATTS},
    {281, QX_MEMBER(LDPN), Over::None, "LSFLOW", "LEFLOW", &Stream::SEGATTS},
    {282, QX_MEMBER(LDPW), Over::None, "LSMOM", nullptr, &Stream::ATTS},
};

constexpr Fixed kWithSites[] = {
    {283, QX_MEMBER(SDPN), Over::Sites, nullptr, nullptr, nullptr},
    {284, QX_MEMBER(SSFRAC), Over::SegmentsAndSites, nullptr, nullptr, nullptr},
    {285, QX_MEMBER(SPFRAC), Over::Sites, nullptr, nullptr, nullptr},
    {286, QX_MEMBER(SDPW), Over::Sites, "SSMOM", nullptr, &Stream::SITEATTS},
    {287, QX_MEMBER(SDPZ), Over::Sites, "STMOM", nullptr, &Stream::SITEATTS},
    {288, QX_MEMBER(SFLCB), Over::Sites, "SLCB", nullptr, &Stream::SITEATTS},
    {289, QX_MEMBER(SFSCB), Over::Sites, "SSCB", nullptr, &Stream::SITEATTS},
    {290, QX_MEMBER(SATFRAC), Over::Sites, "SATFLOW", nullptr, &Stream::SITEATTS},
    {291, QX_MEMBER(LSSFRAC), Over::SegmentsAndSites, "LSSFLOW", "LSEFLOW", &Stream::SITESEGATTS},
    {292, QX_MEMBER(LSEFRAC), Over::SegmentsAndSites, "LSSFLOW", "LSEFLOW", &Stream::SITESEGATTS},
    {293, QX_MEMBER(LSPFRAC), Over::Sites, "LSSFLOW", "LSEFLOW", &Stream::SITESEGATTS},
    {294, QX_MEMBER(LSDPN), Over::Sites, "LSSFLOW", "LSEFLOW", &Stream::SITESEGATTS},
    {295, QX_MEMBER(LSDPW), Over::Sites, "LSSMOM", nullptr, &Stream::SITEATTS},
    {296, QX_MEMBER(ASSFRAC), Over::SegmentsAndSites, "ASSFLOW", "ASEFLOW", &Stream::SITESEGATTS},
    {297, QX_MEMBER(ASEFRAC), Over::SegmentsAndSites, "ASSFLOW", "ASEFLOW", &Stream::SITESEGATTS},
    {298, QX_MEMBER(ASPFRAC), Over::Sites, "ASSFLOW", "ASEFLOW", &Stream::SITESEGATTS},
    {299, QX_MEMBER(ASDPN), Over::Sites, "ASSFLOW", "ASEFLOW", &Stream::SITESEGATTS},
    {300, QX_MEMBER(ASDPW), Over::Sites, "ASSMOM", nullptr, &Stream::SITEATTS},
    {301, QX_MEMBER(DSSFRAC), Over::SegmentsAndSites, "DSSFLOW", "DSEFLOW", &Stream::SITESEGATTS},
    {302, QX_MEMBER(DSEFRAC), Over::SegmentsAndSites, "DSSFLOW", "DSEFLOW", &Stream::SITESEGATTS},
    {303, QX_MEMBER(DSPFRAC), Over::Sites, "DSSFLOW", "DSEFLOW", &Stream::SITESEGATTS},
    {304, QX_MEMBER(DSDPN), Over::Sites, "DSSFLOW", "DSEFLOW", &Stream::SITESEGATTS},
    {305, QX_MEMBER(DSDPW), Over::Sites, "DSSMOM", nullptr, &Stream::SITEATTS},
    QX_CATALYST_ROWS(306),
};

#undef QX_CATALYST_ROWS
#undef QX_MEMBER

// Fixes the rows whose attributes are selected, in the table's order.
template <size_t N>
void Fix(Stream& s, qx::Assigner& as, const Fixed (&rows)[N]) {
    for (const Fixed& row : rows) {
        if (row.first != nullptr) {
            const SUValue& selected = (*(s.*row.set)).v();
            if (qx::ValueContains(row.first, selected) == 0) continue;
            if (row.second != nullptr && qx::ValueContains(row.second, selected) == 0) continue;
        }
        Visit(s, row.member, row.over, [&](QX_Type& x) { as.Spec(row.ordinal, static_cast<QX_Variable&>(x), 4); });
    }
}

}  // namespace

void QX_POLYMERSTREAM::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, ASEFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 2, ASSFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 3, ASSMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 4, ASTMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 5, ATTSET);
    QX_ASSIGN_GLOBAL(as, 6, CATATTSET);
    QX_ASSIGN_GLOBAL(as, 7, CATSITEATTSET);
    QX_ASSIGN_GLOBAL(as, 8, CDSFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 9, CIONFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 10, CIS_FLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 11, CISFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 12, CPSFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 13, CVSFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 14, DISTRIBUTION);
    QX_ASSIGN_GLOBAL(as, 15, DISTTYPE);
    QX_ASSIGN_GLOBAL(as, 16, DSEFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 17, DSSFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 18, DSSMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 19, DSTMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 20, FRAGFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 21, GLOBALFLASHBASIS);
    QX_ASSIGN_GLOBAL(as, 22, GLOBALMAX_SITES);
    as.Spec(23, *GLOBALMAX_SITES, 1);
    QX_ASSIGN_GLOBAL(as, 24, GLOBALPDRIVEN);
    QX_ASSIGN_GLOBAL(as, 25, HTHFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 26, LCB_SCALE);
    QX_ASSIGN_GLOBAL(as, 27, LEFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 28, LSFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 29, LSMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 30, LSTMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 31, NPTSMWD);
    QX_ASSIGN_GLOBAL(as, 32, P0FLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 33, POLYMERSTREAMATTS);
    QX_ASSIGN_GLOBAL(as, 34, PT0FLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 35, SATFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 36, SCB_SCALE);
    QX_ASSIGN_GLOBAL(as, 37, SEGATTSET);
    QX_ASSIGN_GLOBAL(as, 38, SFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 39, SITEATTSET);
    QX_ASSIGN_GLOBAL(as, 40, SITESEGATTSET);
    QX_ASSIGN_GLOBAL(as, 41, SMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 42, TDBFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 43, TMOM_SCALE);
    QX_ASSIGN_GLOBAL(as, 44, TRANSFLO_SCALE);
    QX_ASSIGN_GLOBAL(as, 45, UPDATEVERSION);
    QX_ASSIGN_GLOBAL(as, 46, UPPER);
    QX_ASSIGN_GLOBAL(as, 47, XFLOW_SCALE);
    QX_ASSIGN_GLOBAL(as, 48, ZMOM_SCALE);
}

// The six property sub-models (at most one at a time), the sensor and the sample points.
void QX_POLYMERSTREAM::IndexSets(qx::Assigner& as) {
    for (int32_t k = kVapor; k <= kFlash3; ++k)
        as.IndexSet(kFirstHead + k, *this, this->*kSubModels[k].set, qx::RangeTo(Exists(*this, k) ? 1 : 0));
    as.IndexSet(55, *this, *QX_SSENSOR_SET1, qx::RangeTo(Is("Yes", *SENSORACTIVE) ? 1 : 0));
    as.IndexSet(56, *this, *QX_RARRAY_SET1, qx::RangeTo(SamplePoints(*this)));
}

void QX_POLYMERSTREAM::Assignments(qx::Assigner& as) {
    const QX_SetValue empty(SU_SET);
    as.Set(57, *VALIDPHASES, "Vapor-Liquid");
    as.Set(58, *FLOWBASIS, "Mole");
    as.Set(59, *COMPBASIS, "Mole-Flow");
    as.Set(60, *TOTFLOWSPEC, true);
    as.Set(61, *PDRIVEN, (*GLOBALPDRIVEN).v());
    as.Set(62, (*SOLVENT).VALID(), QX_SetValue(Components().v()));
    as.Set(63, *ASSAYBLEND, false);
    as.Set(64, *FEEDCOMPS, empty);
    as.Set(65, *FEEDINDEX, empty);
    as.Set(66, *FEEDINDEX1, empty);
    as.Set(67, *VCOMPS, empty);
    as.Set(68, *LCOMPS, empty);
    as.Set(69, *L1COMPS, empty);
    as.Set(70, *L2COMPS, empty);
    as.Set(71, *ASSAYNAMES, empty);
    as.Set(72, *BLENDNAMES, empty);
    as.Set(73, *SENSORACTIVE, "No");
    as.Set(74, *FLASHBASIS, (*GLOBALFLASHBASIS).v());

    if (qx::ValueSetSize(Components().v()) > 0) PortCompositions(as);
    if (!Connected(IN_F)) FeedSets(as);
    StartValues(as);
    EachElement(PLIQW, Exists(*this, kLiquidWater),
                [&](QX_PROPS_LWE& e) { as.Set(102, *e.FLASHBASIS, (*FLASHBASIS).v()); });
    EachElement(PFLASH2, Exists(*this, kFlash2),
                [&](QX_PROPS_FLASH2& e) { as.Set(103, *e.FLASHBASIS, (*FLASHBASIS).v()); });
    EachElement(PFLASH2W, Exists(*this, kFlash2Water),
                [&](QX_PROPS_FLASH2W& e) { as.Set(104, *e.FLASHBASIS, (*FLASHBASIS).v()); });
    EachElement(PFLASH3, Exists(*this, kFlash3),
                [&](QX_PROPS_FLASH3& e) { as.Set(105, *e.FLASHBASIS, (*FLASHBASIS).v()); });
    Specifications(as);
    EachElement(SSENSOR, Is("Yes", *SENSORACTIVE),
                [&](QX_STRMSENSOR& e) { as.Set(129, *e.VALIDPHASES, (*VALIDPHASES).v()); });

    PolymerSets(as);
    AttributeStarts(as);
    DistributionPoints(as);
    AttributeSpecifications(as);
    PolymerSubModels(as);
}

// Equal fractions at both ports, over each port's own components, divided by the stream's count.
void QX_POLYMERSTREAM::PortCompositions(qx::Assigner& as) {
    qx::stream::EqualPortFractions(as, *this, 75, IN_F, IN_F.Z);
    qx::stream::EqualPortFractions(as, *this, 76, OUT_P, OUT_P.Z);
}

// The feed's index sets and the component sets of the valid phases, for a stream fed by itself.
void QX_POLYMERSTREAM::FeedSets(qx::Assigner& as) { qx::stream::FeedSets(as, *this, 77); }

// Recording flags and equal starting fractions.
void QX_POLYMERSTREAM::StartValues(qx::Assigner& as) {
    as.Set(92, (*F).RECORD(), true);
    as.Set(93, (*FM).RECORD(), true);
    qx::stream::EqualFractions(as, *this, 94);
    as.Set(100, (*T).RECORD(), true);
    as.Set(101, (*P).RECORD(), true);
}

// Which flows and compositions are specified: by the flow and composition bases, the inlet and the
// pass-through mode.
void QX_POLYMERSTREAM::Specifications(qx::Assigner& as) {
    qx::stream::TotalFlowSpec(as, *this, 106);
    if (!Connected(IN_F) || Is("Cut", *PASSTHROUGH)) qx::stream::FeedSpecs(as, *this, 114);
    // A connected stream's pressure, or its inlet's when the connection is cut.
    if (Connected(IN_F)) qx::stream::InletPressureSpec(as, *this, 125);
}

// The polymer, catalyst and segment components, the sites and the selected attributes, from the
// options of the component list; each attribute set holds the selected attributes of its kind.
void QX_POLYMERSTREAM::PolymerSets(qx::Assigner& as) {
    QX_ComponentListOptionArray& options = *Components().OPTIONS();
    as.Set(130, *EPS, 1e-10);
    as.Set(131, *POLYMER_IN_STREAM, "No");
    as.Set(132, *CATALYST_IN_STREAM, "No");
    as.Set(133, *DERIVEDATTRIBUTES, (*POLYMERSTREAMATTS).v());
    as.Set(134, *POLYMER, QX_SetValue(options("Polymer").v()));
    as.Set(135, *CATALYST, QX_SetValue(options("Catalyst").v()));
    as.Set(136, *SEGMENTS, QX_SetValue(options("Segments").v()));
    {
        QX_StringSetIter s((*SEGMENTS).v());
        while (s.Next()) as.Set(137, *ASEG, s.v());
    }
    as.Set(138, *NSITES, qx::ValueToInteger(options("SITES").v()));
    as.Set(139, *SITES, QX_SetValue(qx::RangeTo((*NSITES).v())));
    as.Set(140, *POLYATTSEL, QX_SetValue(options("POLY-ATT").v()));
    as.Set(141, *CATATTSEL, QX_SetValue(options("CATA-ATT").v()));
    auto intersect = [&](int32_t ordinal, QX_STRINGSET& target, QX_STRINGSET& selected, const SUValue& known) {
        QX_StrSetValue set((*selected).v());
        set *= known;
        as.Set(ordinal, *target, static_cast<const SUValue&>(set));
    };
    intersect(142, ATTS, POLYATTSEL, (*ATTSET).v());
    intersect(143, SEGATTS, POLYATTSEL, (*SEGATTSET).v());
    intersect(144, SITEATTS, POLYATTSEL, (*SITEATTSET).v());
    intersect(145, SITESEGATTS, POLYATTSEL, (*SITESEGATTSET).v());
    intersect(146, CATATTS, CATATTSEL, (*CATATTSET).v());
    intersect(147, CATSITEATTS, CATATTSEL, (*CATSITEATTSET).v());
    QX_StrSetValue all((*POLYATTSEL).v());
    all += (*CATATTSEL).v();
    as.Set(148, *ALLATTS, static_cast<const SUValue&>(all));

    // Every attribute's scale is sent; an attribute that is not selected has no element to take it.
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kScales)); ++k)
        if (QX_REALPARAMETER* scale = At(POLSCALES, kScales[k].attribute))
            as.Set(kFirstScale + k, *scale, (*(this->*kScales[k].global)).v());
}

// Starting values and lower bounds of the attributes, and the catalyst's site capacity and share
// of the polymer per site.
void QX_POLYMERSTREAM::AttributeStarts(qx::Assigner& as) {
    for (const StartRow& row : kStarts)
        Visit(*this, row.member, row.over, [&](QX_Type& x) {
            if (row.start == Start::LowerZero)
                as.Set(row.ordinal, static_cast<QX_REALVARIABLE&>(x).LOWER(), 0);
            else
                as.Set(row.ordinal, static_cast<QX_VarParamProp&>(x), row.start == Start::One ? 1 : 0);
        });
    as.Spec(227, *MAX_SITES, 4);
    as.Set(228, *MAX_SITES, (*GLOBALMAX_SITES).v());
    // An equal share per site; without sites there is no share to give.
    const int32_t sites = (*NSITES).v();
    if (sites != 0)
        EachKey(SPFRAC, {&(*SITES).v()},
                [&](QX_Type& x) { as.Set(229, static_cast<QX_VarParamProp&>(x), 1.0 / sites); });
}

// The sample points of the molecular-weight distribution and the set of their values.
void QX_POLYMERSTREAM::DistributionPoints(qx::Assigner& as) {
    as.Set(230, *RSET, QX_SetValue(SU_SET));
    QX_IntegerSetIter i(qx::RangeTo(SamplePoints(*this)));
    while (i.Next())
        if (QX_INTEGERPARAMETER* point = At(RARRAY, i.v()))
            as.Set(231, *point, SamplePoint((*UPPER).v(), i.v(), (*NPTSMWD).v()));
    as.Set(232, *RSET, QX_SetValue(UnionFn110647688()));
}

QX_SetValue& QX_POLYMERSTREAM::UnionFn110647688() {
    static QX_SetValue result(SU_SET);
    return qx::eval::Union(result, qx::RangeTo(SamplePoints(*this)), [&](QX_IntegerSetIter& i) {
        const QX_INTEGERPARAMETER* point = At(RARRAY, i.v());
        return point != nullptr ? QX_SetValue(qx::eval::SetOf(point->v())) : QX_SetValue(SU_INTSET);
    });
}

// The ports carry the stream's polymer sets; a feed fixes the attributes it is given.
void QX_POLYMERSTREAM::AttributeSpecifications(qx::Assigner& as) {
    auto copy = [&](int32_t ordinal, QX_Set& target, QX_Set& source) {
        as.Set(ordinal, target, QX_SetValue(source.v()));
    };
    if (Is("No", *POLYMER_IN_STREAM)) {
        if (!Is("Yes", *CATALYST_IN_STREAM) || (*SITES).v() == QX_SetValue(SU_SET)) return;
        int32_t k = 233;
        for (QX_MATERIALPORTRP* port : {&IN_F, &OUT_P}) {
            copy(k++, *port->SITES, *SITES);
            copy(k++, *port->CATATTS, *CATATTS);
            copy(k++, *port->CATSITEATTS, *CATSITEATTS);
        }
        if (!Connected(IN_F)) Fix(*this, as, kCatalyst);
        return;
    }

    int32_t k = 246;
    for (QX_MATERIALPORTRP* port : {&IN_F, &OUT_P}) {
        copy(k++, *port->SEGMENTS, *SEGMENTS);
        copy(k++, *port->RSET, *RSET);
        copy(k++, *port->SITES, *SITES);
        copy(k++, *port->ATTS, *ATTS);
        copy(k++, *port->SEGATTS, *SEGATTS);
        copy(k++, *port->SITEATTS, *SITEATTS);
        copy(k++, *port->SITESEGATTS, *SITESEGATTS);
        copy(k++, *port->CATATTS, *CATATTS);
        copy(k++, *port->CATSITEATTS, *CATSITEATTS);
    }
    if (Connected(IN_F)) return;
    if (Is("On", *DISTRIBUTION)) {
        // The inlet's distribution over the sample points is given: zero, and fixed.
        QX_IntegerSetIter i((*IN_F.RSET).v());
        while (i.Next())
            if (QX_POS_LARGE* w = At(IN_F.W, i.v())) as.Set(264, *w, 0);
        QX_IntegerSetIter j((*IN_F.RSET).v());
        while (j.Next())
            if (QX_POS_LARGE* w = At(IN_F.W, j.v())) as.Spec(265, *w, 4);
    }
    if ((*SITES).v() == QX_SetValue(SU_SET))
        Fix(*this, as, kWithoutSites);
    else
        Fix(*this, as, kWithSites);
}

// The property sub-model of a polymer feed, and the sensor, compute with the polymer's segments.
void QX_POLYMERSTREAM::PolymerSubModels(qx::Assigner& as) {
    if (!Is("Yes", *POLYMER_IN_STREAM)) return;
    auto aware = [&](int32_t ordinal, auto& array) {
        EachElement(array, true, [&](auto& e) {
            as.Set(ordinal, *e.POLYMERPROP, "yes");
            as.Set(ordinal + 1, *e.SEGMENTS, QX_SetValue((*SEGMENTS).v()));
        });
    };
    if (!Connected(IN_F)) {
        if (Is("Vapor-Only", *VALIDPHASES))
            aware(313, PVAP);
        else if (Is("Liquid-Only", *VALIDPHASES))
            aware(315, PLIQ);
        else if (Is("Liquid-FreeWater", *VALIDPHASES))
            aware(317, PLIQW);
        else if (Is("Vapor-Liquid", *VALIDPHASES))
            aware(319, PFLASH2);
        else if (Is("Vapor-Liquid-FreeWater", *VALIDPHASES))
            aware(321, PFLASH2W);
        else if (Is("Vapor-Liquid-Liquid", *VALIDPHASES))
            aware(323, PFLASH3);
    }
    if (Is("Yes", *SENSORACTIVE))
        EachElement(SSENSOR, true, [&](QX_STRMSENSOR& e) {
            as.Set(325, *e.POLYMER_IN_STREAM, "yes");
            as.Set(326, *e.SEGMENTS, QX_SetValue((*SEGMENTS).v()));
        });
}
