// Registrations, dimensions and assignments of the companion-simulator port.
#include "ports/xsport.h"

#include "frame/helpers.h"

// Sets up a port that carries solids in two parallel groups: the _NC variables on a mass basis and
// the _CI variables on a molar basis. Each array is indexed first by a substream number from
// NCSOLID or CISOLID, then by component, PSD interval or attribute. Globals supplies the component
// sets, attribute sets and interval counts that Register declares as global. IndexSets multiplies
// those counts by the port's own numbers of distributions to size the PSD arrays, and Assignments
// walks the same ranges to set bounds and equal fractions, so the globals must have their values
// before either runs.
void QX_XSPORT::Register() {
    QX_REGISTER_GLOBAL(CAUSR1COMPS);
    QX_REGISTER_GLOBAL(CAUSR2COMPS);
    QX_REGISTER_GLOBAL(CAUSR3COMPS);
    QX_REGISTER_GLOBAL(CAUSR4COMPS);
    QX_REGISTER_GLOBAL(CAUSR5COMPS);
    QX_REGISTER_GLOBAL(CAUSRACOMPS);
    // The second index of the ten CAUSR arrays differs from array to array, but this one attribute
    // set is the third index of them all.
    QX_REGISTER_GLOBAL(CAUSRATTS);
    QX_REGISTER_GLOBAL(CAUSRBCOMPS);
    QX_REGISTER_GLOBAL(CAUSRCCOMPS);
    QX_REGISTER_GLOBAL(CAUSRDCOMPS);
    QX_REGISTER_GLOBAL(CAUSRECOMPS);
    QX_REGISTER_GLOBAL(GENANALATTS);
    QX_REGISTER_GLOBAL(GENANALCOMPS);
    QX_REGISTER_GLOBAL(NINTERVALSCI);
    QX_REGISTER_GLOBAL(NINTERVALSNC);
    QX_REGISTER_GLOBAL(PROXANALATTS);
    QX_REGISTER_GLOBAL(PROXANALCOMPS);
    QX_REGISTER_GLOBAL(SULFANALATTS);
    QX_REGISTER_GLOBAL(SULFANALCOMPS);
    QX_REGISTER_GLOBAL(ULTANALATTS);
    QX_REGISTER_GLOBAL(ULTANALCOMPS);
    // NCSOLIDS and NCSOLID differ by one letter and must not be swapped: the first is a set of
    // component names, the second a set of substream numbers. CISOLIDS and CISOLID follow the same
    // pattern.
    qx::Register(this, NCSOLIDS, "NCSOLIDS", nullptr);
    qx::Register(this, CISOLIDS, "CISOLIDS", nullptr);
    qx::Register(this, NCSOLID, "NCSOLID", nullptr);
    qx::Register(this, CISOLID, "CISOLID", nullptr);
    // The number of distributions in each _CI substream, a factor in the size of PSD_CI; PSDNC
    // does the same for PSD_NC.
    qx::Register(this, PSDCI, "PSDCI", nullptr);
    qx::Register(this, PSDNC, "PSDNC", nullptr);
    qx::Register(this, T_NC, "T_NC", "Temperature");
    qx::Register(this, FM_NC, "FM_NC", "Mass flow rate");
    qx::Register(this, ZM_NC, "ZM_NC", "Mass fractions");
    qx::Register(this, VM_NC, "VM_NC", "Mass specific volume");
    qx::Register(this, HM_NC, "HM_NC", "Mass specific enthalpy");
    qx::Register(this, QX_PSD_NC_SET2, "QX_PSD_NC_SET2", nullptr);
    qx::Register(this, PSD_NC, "PSD_NC", "PSD weight fractions");
    // The four analyses belong to the _NC group although their names lack the suffix: Dims indexes
    // them by NCSOLID. The CAUSR arrays further down belong to the _CI group in the same way.
    qx::Register(this, PROXANAL, "PROXANAL", "PROXANAL");
    qx::Register(this, ULTANAL, "ULTANAL", "ULTANAL");
    qx::Register(this, SULFANAL, "SULFANAL", "SULFANAL");
    qx::Register(this, GENANAL, "GENANAL", "GENANAL");
    qx::Register(this, T_CI, "T_CI", "Temperature");
    qx::Register(this, F_CI, "F_CI", "Molar flow rate");
    qx::Register(this, Z_CI, "Z_CI", "Mole fractions");
    qx::Register(this, V_CI, "V_CI", "Molar volume");
    qx::Register(this, H_CI, "H_CI", "Molar enthalpy");
    qx::Register(this, QX_PSD_CI_SET2, "QX_PSD_CI_SET2", nullptr);
    qx::Register(this, PSD_CI, "PSD_CI", "PSD weight fractions");
    qx::Register(this, CAUSR1, "CAUSR1", "CAUSR1 attributes");
    qx::Register(this, CAUSR2, "CAUSR2", "CAUSR2 attributes");
    qx::Register(this, CAUSR3, "CAUSR3", "CAUSR3 attributes");
    qx::Register(this, CAUSR4, "CAUSR4", "CAUSR4 attributes");
    qx::Register(this, CAUSR5, "CAUSR5", "CAUSR5 attributes");
    qx::Register(this, CAUSRA, "CAUSRA", "CAUSRA attributes");
    qx::Register(this, CAUSRB, "CAUSRB", "CAUSRB attributes");
    qx::Register(this, CAUSRC, "CAUSRC", "CAUSRC attributes");
    qx::Register(this, CAUSRD, "CAUSRD", "CAUSRD attributes");
    qx::Register(this, CAUSRE, "CAUSRE", "CAUSRE attributes");
}

// The substream set is the first dimension throughout. Flows, temperatures, volumes and enthalpies
// have no other, compositions and PSD fractions have a second, and the analyses and attributes run
// over substream, component and attribute.
void QX_XSPORT::Dims() {
    (*T_NC).SetDim(*NCSOLID);
    (*FM_NC).SetDim(*NCSOLID);
    (*ZM_NC).SetDim(*NCSOLID, *NCSOLIDS);
    (*VM_NC).SetDim(*NCSOLID);
    (*HM_NC).SetDim(*NCSOLID);
    (*PSD_NC).SetDim(*NCSOLID, *QX_PSD_NC_SET2);
    (*PROXANAL).SetDim(*NCSOLID, *PROXANALCOMPS, *PROXANALATTS);
    (*ULTANAL).SetDim(*NCSOLID, *ULTANALCOMPS, *ULTANALATTS);
    (*SULFANAL).SetDim(*NCSOLID, *SULFANALCOMPS, *SULFANALATTS);
    (*GENANAL).SetDim(*NCSOLID, *GENANALCOMPS, *GENANALATTS);
    (*T_CI).SetDim(*CISOLID);
    (*F_CI).SetDim(*CISOLID);
    (*Z_CI).SetDim(*CISOLID, *CISOLIDS);
    (*V_CI).SetDim(*CISOLID);
    (*H_CI).SetDim(*CISOLID);
    (*PSD_CI).SetDim(*CISOLID, *QX_PSD_CI_SET2);
    (*CAUSR1).SetDim(*CISOLID, *CAUSR1COMPS, *CAUSRATTS);
    (*CAUSR2).SetDim(*CISOLID, *CAUSR2COMPS, *CAUSRATTS);
    (*CAUSR3).SetDim(*CISOLID, *CAUSR3COMPS, *CAUSRATTS);
    (*CAUSR4).SetDim(*CISOLID, *CAUSR4COMPS, *CAUSRATTS);
    (*CAUSR5).SetDim(*CISOLID, *CAUSR5COMPS, *CAUSRATTS);
    (*CAUSRA).SetDim(*CISOLID, *CAUSRACOMPS, *CAUSRATTS);
    (*CAUSRB).SetDim(*CISOLID, *CAUSRBCOMPS, *CAUSRATTS);
    (*CAUSRC).SetDim(*CISOLID, *CAUSRCCOMPS, *CAUSRATTS);
    (*CAUSRD).SetDim(*CISOLID, *CAUSRDCOMPS, *CAUSRATTS);
    (*CAUSRE).SetDim(*CISOLID, *CAUSRECOMPS, *CAUSRATTS);
}

// Takes the same names in the same order as the global registrations in Register, so a global
// added to one list belongs in the other too. The numbers 1 to 21 are followed by 22 and 23 in
// IndexSets and 24 onwards in Assignments.
void QX_XSPORT::Globals(qx::Assigner& as) {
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
    QX_ASSIGN_GLOBAL(as, 14, NINTERVALSCI);
    QX_ASSIGN_GLOBAL(as, 15, NINTERVALSNC);
    QX_ASSIGN_GLOBAL(as, 16, PROXANALATTS);
    QX_ASSIGN_GLOBAL(as, 17, PROXANALCOMPS);
    QX_ASSIGN_GLOBAL(as, 18, SULFANALATTS);
    QX_ASSIGN_GLOBAL(as, 19, SULFANALCOMPS);
    QX_ASSIGN_GLOBAL(as, 20, ULTANALATTS);
    QX_ASSIGN_GLOBAL(as, 21, ULTANALCOMPS);
}

// The PSD intervals of each substream: the number of distributions times the flowsheet's number
// of intervals, computed again in both passes.
void QX_XSPORT::IndexSets(qx::Assigner& as) {
    // With two distributions of ten intervals the set is 1 to 20. The _CI set below has its own
    // count of intervals, so the two groups can differ in length.
    as.IndexSet(22, *this, *QX_PSD_NC_SET2, qx::RangeTo(qx::Product((*PSDNC).v(), (*NINTERVALSNC).v())));
    as.IndexSet(23, *this, *QX_PSD_CI_SET2, qx::RangeTo(qx::Product((*PSDCI).v(), (*NINTERVALSCI).v())));
}

// Temperature bounds from the flowsheet's limits, equal compositions and equal PSD fractions.
void QX_XSPORT::Assignments(qx::Assigner& as) {
    QX_IntegerSetIter nc((*NCSOLID).v());
    while (nc.Next()) as.Set(24, (*T_NC)(nc.v()).UPPER(), (*T_MAX).v());
    // An iterator that has reached its end is replaced by a new one before the set is walked
    // again.
    nc = QX_IntegerSetIter((*NCSOLID).v());
    while (nc.Next()) as.Set(25, (*T_NC)(nc.v()).LOWER(), (*T_MIN).v());
    nc = QX_IntegerSetIter((*NCSOLID).v());
    while (nc.Next()) {
        // The component iterator is created anew for each substream, so every substream gets the
        // full composition. With five components each fraction is 0.2.
        QX_StringSetIter comp((*NCSOLIDS).v());
        while (comp.Next()) as.Set(26, (*ZM_NC)(nc.v(), comp.v()), 1.0 / qx::ValueSetSize((*NCSOLIDS).v()));
    }
    nc = QX_IntegerSetIter((*NCSOLID).v());
    while (nc.Next()) {
        // This range must stay the same as the one IndexSets gives QX_PSD_NC_SET2, or the index
        // would leave the array's second dimension. The divisor is the number of intervals and not
        // the length of the range, so each distribution adds up to 1 by itself: two distributions
        // of ten intervals give twenty entries of 0.1. With no intervals the range is empty and
        // the division is not reached.
        QX_IntegerSetIter k(qx::RangeTo(qx::Product((*PSDNC).v(), (*NINTERVALSNC).v())));
        while (k.Next()) as.Set(27, (*PSD_NC)(nc.v(), k.v()), 1.0 / (*NINTERVALSNC).v());
    }
    // The _CI group repeats the steps of the _NC group with its own sets, statement numbers and
    // interval count.
    QX_IntegerSetIter ci((*CISOLID).v());
    while (ci.Next()) as.Set(28, (*T_CI)(ci.v()).UPPER(), (*T_MAX).v());
    ci = QX_IntegerSetIter((*CISOLID).v());
    while (ci.Next()) as.Set(29, (*T_CI)(ci.v()).LOWER(), (*T_MIN).v());
    ci = QX_IntegerSetIter((*CISOLID).v());
    while (ci.Next()) {
        QX_StringSetIter comp((*CISOLIDS).v());
        while (comp.Next()) as.Set(30, (*Z_CI)(ci.v(), comp.v()), 1.0 / qx::ValueSetSize((*CISOLIDS).v()));
    }
    ci = QX_IntegerSetIter((*CISOLID).v());
    while (ci.Next()) {
        // The range matches QX_PSD_CI_SET2, and again the fractions add up to 1 within each
        // distribution.
        QX_IntegerSetIter k(qx::RangeTo(qx::Product((*PSDCI).v(), (*NINTERVALSCI).v())));
        while (k.Next()) as.Set(31, (*PSD_CI)(ci.v(), k.v()), 1.0 / (*NINTERVALSCI).v());
    }
}
