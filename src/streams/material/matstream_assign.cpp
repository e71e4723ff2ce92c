// The material stream's assignments: the global defaults, the head that switches the optional
// property sub-models and the sensor, and the body with the option defaults, the starting values,
// the chemistry switches, the options of the existing sub-models, the specifications of the
// chosen flow and composition bases and the solid substreams.
#include "frame/helpers.h"
#include "streams/material/matstream.h"
#include "streams/stream_shared.h"

namespace {

using Stream = QX_MATERIALSTREAM;
using qx::stream::Connected;
using qx::stream::Each;
using qx::stream::EachElement;
using qx::stream::EachKey;
using qx::stream::Existing;
using qx::stream::Is;
using qx::stream::IsOneOf;
using qx::stream::Key;

// One head statement: the phases that select the sub-model, whether it serves reverse flow, and the
// electrolyte option that tells it from its twin with the text that option must have.
struct Head {
    const char* phases;
    bool reverse;
    const char* option;  // "EFLASH", "TRUECOMPS" or null
    const char* text;
    QX_INTEGERSET Stream::*set;
};

constexpr Head kHeads[] = {
    {"solid-Only", false, nullptr, nullptr, &Stream::QX_PSOL_SET1},
    {"Vapor-Only", false, "EFLASH", "No", &Stream::QX_PVAP_SET1},
    {"Vapor-Only", false, "EFLASH", "Yes", &Stream::QX_PEVAP_SET1},
    {"Liquid-Only", false, "TRUECOMPS", "No", &Stream::QX_PLIQ_SET1},
    {"Liquid-Only", false, "TRUECOMPS", "Yes", &Stream::QX_PELIQ_SET1},
    {"Liquid-FreeWater", false, nullptr, nullptr, &Stream::QX_PLIQW_SET1},
    {"Vapor-Liquid", false, "TRUECOMPS", "No", &Stream::QX_PFLASH2_SET1},
    {"Vapor-Liquid", false, "TRUECOMPS", "Yes", &Stream::QX_PEFLASH2_SET1},
    {"Vapor-Liquid-FreeWater", false, nullptr, nullptr, &Stream::QX_PFLASH2W_SET1},
    {"Vapor-Liquid-Liquid", false, nullptr, nullptr, &Stream::QX_PFLASH3_SET1},
    {"Solid-Only", true, nullptr, nullptr, &Stream::QX_PSOL_REV_SET1},
    {"Vapor-Only", true, "EFLASH", "No", &Stream::QX_PVAP_REV_SET1},
    {"Vapor-Only", true, "EFLASH", "Yes", &Stream::QX_PEVAP_REV_SET1},
    {"Liquid-Only", true, "TRUECOMPS", "No", &Stream::QX_PLIQ_REV_SET1},
    {"Liquid-Only", true, "TRUECOMPS", "Yes", &Stream::QX_PELIQ_REV_SET1},
    {"Liquid-FreeWater", true, nullptr, nullptr, &Stream::QX_PLIQW_REV_SET1},
    {"Vapor-Liquid", true, "TRUECOMPS", "No", &Stream::QX_PFLASH2_REV_SET1},
    {"Vapor-Liquid", true, "TRUECOMPS", "Yes", &Stream::QX_PEFLASH2_REV_SET1},
    {"Vapor-Liquid-FreeWater", true, nullptr, nullptr, &Stream::QX_PFLASH2W_REV_SET1},
    {"Vapor-Liquid-Liquid", true, nullptr, nullptr, &Stream::QX_PFLASH3_REV_SET1},
};
constexpr int32_t kFirstHead = 30;
constexpr int32_t kSensorHead = 50;
static_assert(kFirstHead + sizeof kHeads / sizeof kHeads[0] == kSensorHead);

}  // namespace

bool QX_MATERIALSTREAM::HeadHolds(int32_t k) {
    if (k == kSensorHead) return Is("Yes", *SENSORACTIVE);
    const Head& h = kHeads[k - kFirstHead];
    if (!Is(h.phases, *VALIDPHASES)) return false;
    if (qx::LogicalNot((*(h.reverse ? OUT_P : IN_F).m_logicalFlag).v()) == 0) return false;
    if (h.reverse && !((*GLOBALRFLOW).v() && (*PDRIVEN).v())) return false;
    if (h.option != nullptr && !Is(h.text, h.option[0] == 'E' ? *EFLASH : *TRUECOMPS)) return false;
    return Is("Yes", *MIXEDSUBSTREAM);
}

bool QX_MATERIALSTREAM::SubModelHolds(const QX_INTEGERSET& indexSet) {
    for (int32_t k = kFirstHead; k < kSensorHead; ++k)
        if (&(this->*kHeads[k - kFirstHead].set) == &indexSet) return HeadHolds(k);
    return false;
}

void QX_MATERIALSTREAM::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, CAUSR1COMPS);
    QX_ASSIGN_GLOBAL(as, 2, CAUSR2COMPS);
    QX_ASSIGN_GLOBAL(as, 3, CAUSR3COMPS);
    QX_ASSIGN_GLOBAL(as, 4, CAUSR4COMPS);
    QX_ASSIGN_GLOBAL(as, 5, CAUSR5COMPS);
    QX_ASSIGN_GLOBAL(as, 6, CAUSRACOMPS);
    QX_ASSIGN_GLOBAL(as, 7, CAUSRATTS);
    QX_ASSIGN_GLOBAL(as, 8, CAUSRBCOMPS);
    QX_ASSIGN_GLOBAL(as, 9, CAUSRCCOMPS);
    QX_ASSIGN_GLOBAL(as, 10, CAUSRDCOMPS);
    QX_ASSIGN_GLOBAL(as, 11, CAUSRECOMPS);
    QX_ASSIGN_GLOBAL(as, 12, GENANALATTS);
    QX_ASSIGN_GLOBAL(as, 13, GENANALCOMPS);
    QX_ASSIGN_GLOBAL(as, 14, GLOBALFLASHBASIS);
    QX_ASSIGN_GLOBAL(as, 15, GLOBALPDRIVEN);
    QX_ASSIGN_GLOBAL(as, 16, GLOBALRFLOW);
    QX_ASSIGN_GLOBAL(as, 17, GLOBALSTREAMCLASS);
    QX_ASSIGN_GLOBAL(as, 18, NINTERVALSCI);
    QX_ASSIGN_GLOBAL(as, 19, NINTERVALSNC);
    QX_ASSIGN_GLOBAL(as, 20, PROXANALATTS);
    QX_ASSIGN_GLOBAL(as, 21, PROXANALCOMPS);
    QX_ASSIGN_GLOBAL(as, 22, STREAMCLASSSET);
    QX_ASSIGN_GLOBAL(as, 23, SULFANALATTS);
    QX_ASSIGN_GLOBAL(as, 24, SULFANALCOMPS);
    QX_ASSIGN_GLOBAL(as, 25, T_MAX);
    QX_ASSIGN_GLOBAL(as, 26, T_MIN);
    QX_ASSIGN_GLOBAL(as, 27, ULTANALATTS);
    QX_ASSIGN_GLOBAL(as, 28, ULTANALCOMPS);
    QX_ASSIGN_GLOBAL(as, 29, UPDATEVERSION);
}

// The twenty property sub-models (at most one forward and one reverse at a time) and the sensor.
void QX_MATERIALSTREAM::IndexSets(qx::Assigner& as) {
    for (int32_t k = kFirstHead; k < kSensorHead; ++k)
        as.IndexSet(k, *this, this->*kHeads[k - kFirstHead].set, qx::RangeTo(HeadHolds(k) ? 1 : 0));
    as.IndexSet(kSensorHead, *this, *QX_SSENSOR_SET1, qx::RangeTo(HeadHolds(kSensorHead) ? 1 : 0));
}

void QX_MATERIALSTREAM::Assignments(qx::Assigner& as) {
    const QX_SetValue empty(SU_SET);
    as.Set(51, *VALIDPHASES, "Vapor-Liquid");
    as.Set(52, *FLOWBASIS, "Mole");
    as.Set(53, *COMPBASIS, "Mole-Flow");
    as.Set(54, *TOTFLOWSPEC, true);
    as.Set(55, *PDRIVEN, (*GLOBALPDRIVEN).v());
    as.Set(56, (*SOLVENT).VALID(), QX_SetValue(Components().v()));
    as.Set(57, *ASSAYBLEND, false);
    as.Set(58, *FEEDCOMPS, empty);
    as.Set(59, *FEEDINDEX, empty);
    as.Set(60, *FEEDINDEX1, empty);
    as.Set(61, *VCOMPS, empty);
    as.Set(62, *LCOMPS, empty);
    as.Set(63, *SCOMPS, empty);
    as.Set(64, *L1COMPS, empty);
    as.Set(65, *L2COMPS, empty);
    as.Set(66, *ASSAYNAMES, empty);
    as.Set(67, *BLENDNAMES, empty);
    as.Set(68, *SENSORACTIVE, "No");
    as.Set(69, *TEARSTREAM, false);
    as.Set(70, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    if ((*PDRIVEN).v()) as.Set(71, *TOTFLOWSPEC, true);

    if (qx::ValueSetSize(Components().v()) > 0) PortCompositions(as);
    if (!Connected(IN_F)) FeedSets(as);
    StartValues(as);
    Chemistry(as);
    ElementOptions(as);
    Specifications(as);
    EachElement(SSENSOR, HeadHolds(kSensorHead),
                [&](QX_STRMSENSOR& e) { as.Set(204, *e.VALIDPHASES, (*VALIDPHASES).v()); });
    Solids(as);
}

// Equal fractions at both ports, over each port's own components, divided by the stream's count.
void QX_MATERIALSTREAM::PortCompositions(qx::Assigner& as) {
    qx::stream::EqualPortFractions(as, *this, 72, IN_F, IN_F.Z);
    qx::stream::EqualPortFractions(as, *this, 73, OUT_P, OUT_P.Z);
    if ((*GLOBALRFLOW).v() && (*PDRIVEN).v()) {
        qx::stream::EqualPortFractions(as, *this, 74, IN_F, IN_F.ZREV);
        qx::stream::EqualPortFractions(as, *this, 75, OUT_P, OUT_P.ZREV);
    }
}

// The feed's index sets and the component sets of the valid phases, for a stream fed by itself.
void QX_MATERIALSTREAM::FeedSets(qx::Assigner& as) { qx::stream::FeedSets(as, *this, 76); }

// The inlet's availability, the reverse-flow feed index, recording flags, equal starting
// fractions, the temperature limits and no electrolyte generation.
void QX_MATERIALSTREAM::StartValues(qx::Assigner& as) {
    if (Connected(IN_F) && !(*IN_F.AV).ISMATCHED().v()) {
        as.Spec(92, *IN_F.AV, 4);
        as.Set(93, *IN_F.AV, 1);
    }
    if ((*GLOBALRFLOW).v() && (*PDRIVEN).v() && !Connected(OUT_P)) {
        if ((*ASSAYBLEND).v())
            as.Set(94, *FEEDINDEX, QX_SetValue((*FEEDCOMPS).v()));
        else
            as.Set(95, *FEEDINDEX, QX_SetValue(Components().v()));
    }
    as.Set(96, (*F).RECORD(), true);
    as.Set(97, (*FM).RECORD(), true);
    qx::stream::EqualFractions(as, *this, 98);
    as.Set(104, (*T).RECORD(), true);
    as.Set(105, (*T).UPPER(), (*T_MAX).v());
    as.Set(106, (*T).LOWER(), (*T_MIN).v());
    as.Set(107, (*P).RECORD(), true);
    as.Set(108, (*VF).RECORD(), true);
    Each(GEN, Components().v(), [&](QX_NOTYPE& g) { as.Set(109, g, 0.0); });
}

// The chemistry and the true-component approach that the component list names decide whether the
// flashes work on true components.
void QX_MATERIALSTREAM::Chemistry(qx::Assigner& as) {
    QX_ComponentListOptionArray& options = *Components().OPTIONS();
    as.Set(110, *GLOBALCHEM, QX_SetValue(options("CHEMISTRY").v()));
    as.Set(111, *SIMAPP, QX_SetValue(options("TRUE-COMP").v()));
    {
        QX_StringSetIter s((*SIMAPP).v());
        while (s.Next()) as.Set(112, *SSIMAPP, s.v());
    }
    const bool chemistry = Is("Yes", *SSIMAPP) && (*GLOBALCHEM).v() != QX_StrSetValue("<none>\"") &&
                           (*GLOBALCHEM).v() != QX_SetValue(SU_SET);
    if (chemistry) {
        as.Set(113, *EFLASH, "Yes");
        if (IsOneOf(*VALIDPHASES, "Liquid-Only\"Vapor-Liquid\""))
            as.Set(114, *TRUECOMPS, "Yes");
        else
            as.Set(115, *TRUECOMPS, "No");
    } else {
        as.Set(116, *EFLASH, "No");
        as.Set(117, *TRUECOMPS, "No");
    }
    {
        QX_StringSetIter g((*GLOBALCHEM).v());
        while (g.Next()) as.Set(118, *CHEMID, static_cast<const char*>(QX_Concat("Chemistry.", g.v())));
    }
    // The reference names the chemistry structure through the structure it resolves to.
    QX_Value name((*CHEMID).v(), as.B(), as.A(), 119);
    static_cast<QX_StructureType&>(*CHEMISTRYNAME).Assign(&name);
    as.Set(120, *MIXEDSUBSTREAM, "Yes");
}

// The stream's options reach the sub-models that exist by the heads' conditions as they stand now.
void QX_MATERIALSTREAM::ElementOptions(qx::Assigner& as) {
    auto chemistry = [&] { return static_cast<QX_StructureType&>(*CHEMISTRYNAME).v(); };
    auto phases = [&](int32_t ordinal) {
        return [&, ordinal](QX_PROPS_EFLASH& e) { as.Set(ordinal, *e.VALIDPHASES, (*VALIDPHASES).v()); };
    };
    auto named = [&](int32_t ordinal) {
        return [&, ordinal](QX_PROPS_EFLASH& e) { as.Set(ordinal, e.CHEMISTRYNAME, chemistry()); };
    };
    auto basis = [&](int32_t ordinal) {
        return [&, ordinal](auto& e) { as.Set(ordinal, *e.FLASHBASIS, (*FLASHBASIS).v()); };
    };
    EachElement(PEVAP, HeadHolds(32), phases(121));
    EachElement(PEVAP, HeadHolds(32), named(122));
    EachElement(PELIQ, HeadHolds(34), named(123));
    EachElement(PELIQ, HeadHolds(34), phases(124));
    EachElement(PLIQW, HeadHolds(35), basis(125));
    EachElement(PFLASH2, HeadHolds(36), basis(126));
    EachElement(PEFLASH2, HeadHolds(37), named(127));
    EachElement(PEFLASH2, HeadHolds(37), phases(128));
    EachElement(PFLASH2W, HeadHolds(38), basis(129));
    EachElement(PFLASH3, HeadHolds(39), basis(130));
    EachElement(PEVAP_REV, HeadHolds(42), phases(131));
    EachElement(PEVAP_REV, HeadHolds(42), named(132));
    EachElement(PELIQ_REV, HeadHolds(44), named(133));
    EachElement(PELIQ_REV, HeadHolds(44), phases(134));
    EachElement(PLIQW_REV, HeadHolds(45), basis(135));
    EachElement(PFLASH2_REV, HeadHolds(46), basis(136));
    EachElement(PEFLASH2_REV, HeadHolds(47), named(137));
    EachElement(PEFLASH2_REV, HeadHolds(47), phases(138));
    EachElement(PFLASH2W_REV, HeadHolds(48), basis(139));
    EachElement(PFLASH3_REV, HeadHolds(49), basis(140));
}

// Which flows and compositions are specified: by the flow and composition bases, the ports and the
// pass-through mode.
void QX_MATERIALSTREAM::Specifications(qx::Assigner& as) {
    if (Is("No", *MIXEDSUBSTREAM)) {
        // Without a mixed substream the outlet carries what the stream is given.
        if (Connected(IN_F)) return;
        as.Spec(141, *OUT_P.AV, 4);
        as.Spec(142, *OUT_P.F, 4);
        as.Spec(143, *OUT_P.T, 4);
        as.Spec(144, *OUT_P.P, 4);
        Each(OUT_P.Z, OUT_P.Components().v(), [&](QX_Variable& x) { as.Spec(145, x, 4); });
        as.Spec(146, *OUT_P.H, 4);
        as.Spec(147, *OUT_P.V, 4);
        return;
    }
    const bool reverseFlow = (*GLOBALRFLOW).v() && (*PDRIVEN).v();
    const QX_SetValue components(Components().v());

    // Flows are not negative unless the flowsheet lets a pressure-driven stream run backwards.
    if (!reverseFlow) {
        as.Set(148, (*F).LOWER(), 0);
        as.Set(149, (*FM).LOWER(), 0);
        as.Set(150, (*FV).LOWER(), 0);
        as.Set(151, (*FVLSTD).LOWER(), 0);
        as.Set(152, (*FR).LOWER(), 0);
        as.Set(153, (*FMR).LOWER(), 0);
        as.Set(154, (*FVR).LOWER(), 0);
        as.Set(155, (*FVLSTDR).LOWER(), 0);
        auto lower = [&](int32_t k, auto& array, const SUValue& set) {
            Each(array, set, [&](QX_REALVARIABLE& x) { as.Set(k, x.LOWER(), 0); });
        };
        lower(156, FC, components);
        lower(157, FMC, components);
        lower(158, FVLSTDC, (*FEEDINDEX1).v());
        lower(159, FCN, components);
        lower(160, FMCN, components);
        lower(161, FVLSTDCN, (*FEEDINDEX1).v());
        lower(162, FCR, (*FEEDINDEX).v());
        lower(163, FMCR, (*FEEDINDEX).v());
        lower(164, FVLSTDCR, (*FEEDINDEX).v());
    }

    // The specified total flow of the flow basis, and the feed: its temperature, pressure and
    // composition, and its inlet available.
    qx::stream::TotalFlowSpec(as, *this, 165);
    if (!Connected(IN_F) || Is("Cut", *PASSTHROUGH)) {
        qx::stream::FeedSpecs(as, *this, 173);
        as.Set(184, *IN_F.AV, 1.0);
        as.Spec(185, *IN_F.AV, 4);
    }

    if (Connected(IN_F)) ConnectedInlet(as);

    // Reverse flow into a connected outlet: its reverse state is fixed unless matched.
    if (reverseFlow && Connected(OUT_P)) {
        auto unmatched = [&](int32_t k, QX_REALVARIABLE& x) {
            if (!x.ISMATCHED().v()) as.Spec(k, x, 4);
        };
        unmatched(196, *OUT_P.TREV);
        Each(OUT_P.ZREV, components, [&](QX_REALVARIABLE& x) { unmatched(197, x); });
        unmatched(198, *OUT_P.HREV);
        unmatched(199, *OUT_P.AVREV);
    }
    // Without reverse flow a connected inlet's reverse state is fixed where it is matched.
    if (!reverseFlow && Connected(IN_F)) {
        auto matched = [&](int32_t k, QX_REALVARIABLE& x) {
            if (x.ISMATCHED().v()) as.Spec(k, x, 4);
        };
        matched(200, *IN_F.TREV);
        matched(201, *IN_F.HREV);
        Each(IN_F.ZREV, components, [&](QX_REALVARIABLE& x) { matched(202, x); });
        matched(203, *IN_F.AVREV);
    }
}

// A stream fed through its inlet: under reverse flow out of an open outlet the specified
// composition and the outlet's reverse temperature take the stream's current values; the pressure
// is fixed where the stream sets it.
void QX_MATERIALSTREAM::ConnectedInlet(qx::Assigner& as) {
    const bool reverseFeed = !Is("Cut", *PASSTHROUGH) && !Connected(OUT_P) && (*GLOBALRFLOW).v() && (*PDRIVEN).v();
    if (reverseFeed) {
        QX_StrSetValue common((*FEEDINDEX).v());
        common *= Components().v();
        auto copy = [&](int32_t spec, int32_t value, auto& specified, auto& current) {
            Each(specified, (*FEEDINDEX).v(), [&](QX_Variable& x) { as.Spec(spec, x, 4); });
            QX_StringSetIter s(common);
            while (s.Next())
                if (Existing(specified, {Key(s.v())}) != nullptr && Existing(current, {Key(s.v())}) != nullptr)
                    as.Set(value, specified(s.v()).VALUE(), current(s.v()).v());
        };
        if (IsOneOf(*COMPBASIS, "Mass-Conc\"Mass-Flow\"Mass-Frac\""))
            copy(186, 187, ZMR, ZMN);
        else
            copy(188, 189, ZR, ZN);
        as.Spec(190, *OUT_P.TREV, 4);
        as.Set(191, (*OUT_P.TREV).VALUE(), (*T).v());
    }
    qx::stream::InletPressureSpec(as, *this, 192);
}

// The solid substreams of the stream class, copied to both ports; an unconnected inlet fixes
// their flows, temperatures, compositions, size distributions and component attributes.
void QX_MATERIALSTREAM::Solids(qx::Assigner& as) {
    as.Set(205, *STREAMCLASS, (*GLOBALSTREAMCLASS).v());
    as.Set(206, (*STREAMCLASS).VALID(), QX_SetValue((*STREAMCLASSSET).v()));
    as.Set(207, (*SOLIDSPRESENT).VALUE(), "No");
    as.Set(208, *PSDCI, 0);
    as.Set(209, *PSDNC, 0);
    if (!Is("Yes", *SOLIDSPRESENT)) return;

    auto classIs = [&](const char* text) { return Is(text, *STREAMCLASS); };
    if (classIs("MCINCPSD") || classIs("MIXCINC") || classIs("MIXNC") || classIs("MIXNCPSD")) {
        as.Set(210, *NCSOLIDS, "NC1");
        if (qx::ValueSetSize((*NCSOLIDS).v()) > 0) as.Set(211, *NCSOLID, QX_SetValue(QX_IntSetValue("1\"")));
    }
    if (classIs("MCINCPSD") || classIs("MIXCINC") || classIs("MIXCISLD") || classIs("MIXCIPSD")) {
        as.Set(212, *CISOLIDS, "CI1");
        if (qx::ValueSetSize((*CISOLIDS).v()) > 0) as.Set(213, *CISOLID, QX_SetValue(QX_IntSetValue("1\"")));
    }
    if (classIs("MCINCPSD")) {
        as.Set(214, *PSDCI, 1);
        as.Set(215, *PSDNC, 1);
    } else if (classIs("MIXCIPSD")) {
        as.Set(216, *PSDCI, 1);
    } else if (classIs("MIXNCPSD")) {
        as.Set(217, *PSDNC, 1);
    }

    // Fixes every element of a port array over the substream's elements and further index sets.
    auto fixAll = [&](int32_t k, QX_Matrix& array, std::vector<const SUValue*> sets) {
        EachKey(array, sets, [&](QX_Type& x) { as.Spec(k, static_cast<QX_Variable&>(x), 4); });
    };

    if ((*NCSOLID).v() != QX_SetValue(SU_SET)) {
        const char* list = (*NCSOLIDS).v().String();
        as.Set(218, *IN_F.NCSOLIDS, list);
        as.Set(219, *IN_F.NCSOLID, QX_SetValue((*NCSOLID).v()));
        as.Set(220, *IN_F.PSDNC, (*PSDNC).v());
        as.Set(221, *OUT_P.NCSOLIDS, list);
        as.Set(222, *OUT_P.NCSOLID, QX_SetValue((*NCSOLID).v()));
        as.Set(223, *OUT_P.PSDNC, (*PSDNC).v());
        if (!Connected(IN_F)) {
            const SUValue& nc = (*IN_F.NCSOLID).v();
            const QX_IntSetValue intervals(qx::RangeTo(qx::Product((*IN_F.PSDNC).v(), (*NINTERVALSNC).v())));
            fixAll(224, IN_F.FM_NC, {&nc});
            fixAll(225, IN_F.T_NC, {&nc});
            fixAll(226, IN_F.ZM_NC, {&nc, &(*IN_F.NCSOLIDS).v()});
            fixAll(227, IN_F.PSD_NC, {&nc, &intervals});
            fixAll(228, IN_F.PROXANAL, {&nc, &(*PROXANALCOMPS).v(), &(*PROXANALATTS).v()});
            fixAll(229, IN_F.ULTANAL, {&nc, &(*ULTANALCOMPS).v(), &(*ULTANALATTS).v()});
            fixAll(230, IN_F.GENANAL, {&nc, &(*GENANALCOMPS).v(), &(*GENANALATTS).v()});
            fixAll(231, IN_F.SULFANAL, {&nc, &(*SULFANALCOMPS).v(), &(*SULFANALATTS).v()});
        }
    }
    if ((*CISOLID).v() != QX_SetValue(SU_SET)) {
        const char* list = (*CISOLIDS).v().String();
        as.Set(232, *IN_F.CISOLIDS, list);
        as.Set(233, *IN_F.CISOLID, QX_SetValue((*CISOLID).v()));
        as.Set(234, *IN_F.PSDCI, (*PSDCI).v());
        as.Set(235, *OUT_P.CISOLIDS, list);
        as.Set(236, *OUT_P.CISOLID, QX_SetValue((*CISOLID).v()));
        as.Set(237, *OUT_P.PSDCI, (*PSDCI).v());
        if (!Connected(IN_F)) {
            const SUValue& ci = (*IN_F.CISOLID).v();
            const QX_IntSetValue intervals(qx::RangeTo(qx::Product((*IN_F.PSDCI).v(), (*NINTERVALSCI).v())));
            fixAll(238, IN_F.F_CI, {&ci});
            fixAll(239, IN_F.T_CI, {&ci});
            fixAll(240, IN_F.Z_CI, {&ci, &(*IN_F.CISOLIDS).v()});
            fixAll(241, IN_F.PSD_CI, {&ci, &intervals});
            const SUValue* atts = &(*CAUSRATTS).v();
            fixAll(242, IN_F.CAUSR1, {&ci, &(*CAUSR1COMPS).v(), atts});
            fixAll(243, IN_F.CAUSR2, {&ci, &(*CAUSR2COMPS).v(), atts});
            fixAll(244, IN_F.CAUSR3, {&ci, &(*CAUSR3COMPS).v(), atts});
            fixAll(245, IN_F.CAUSR4, {&ci, &(*CAUSR4COMPS).v(), atts});
            fixAll(246, IN_F.CAUSR5, {&ci, &(*CAUSR5COMPS).v(), atts});
            fixAll(247, IN_F.CAUSRA, {&ci, &(*CAUSRACOMPS).v(), atts});
            fixAll(248, IN_F.CAUSRB, {&ci, &(*CAUSRBCOMPS).v(), atts});
            fixAll(249, IN_F.CAUSRC, {&ci, &(*CAUSRCCOMPS).v(), atts});
            fixAll(250, IN_F.CAUSRD, {&ci, &(*CAUSRDCOMPS).v(), atts});
            fixAll(251, IN_F.CAUSRE, {&ci, &(*CAUSRECOMPS).v(), atts});
        }
    }
}
