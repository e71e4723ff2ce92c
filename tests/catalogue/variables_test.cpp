// Variable and parameter types: own and inherited answers, first-use statics, initialisation.
#include <gtest/gtest.h>

#include "catalogue/variables.h"

namespace {

TEST(VariableTypes, PowerAnswersItsOwnDefaults) {
    QX_POWER p;
    EXPECT_EQ(p.QX_DefaultVALUE()->Real(), 10.0);
    EXPECT_EQ(p.QX_DefaultLOWER()->Real(), -100000000.0);
    EXPECT_EQ(p.QX_DefaultUPPER()->Real(), 100000000.0);
    EXPECT_STREQ(p.QX_DefaultPHYSICALQUANTITY()->Text(), "Power");
    EXPECT_STREQ(p.QX_DefaultBASEUOMNAME()->Text(), "kW");
    EXPECT_EQ(p.QX_PQRow(), 19);
    EXPECT_EQ(p.QX_PQCol(), 3);
    EXPECT_EQ(p.v(), 10.0);  // initialised from the defaults
    EXPECT_EQ(p.Unit(), "kW");
    QX_VEL_ANGULAR w;
    EXPECT_EQ(w.v(), 5000.0);
    EXPECT_EQ(w.QX_PQRow(), 28);
}

TEST(VariableTypes, StaticsAreBuiltOnceAndShared) {
    QX_POWER a, b;
    // These are pointer comparisons, so a getter that built a fresh object on each call would fail
    // here even with equal values.
    EXPECT_EQ(a.QX_DefaultVALUE(), b.QX_DefaultVALUE());
    EXPECT_EQ(a.QX_DefaultVALUE(), a.QX_DefaultVALUE());
    // Equal values of two types are still two objects.
    QX_TIMESEC s;
    QX_TIMEMIN m;
    EXPECT_EQ(s.QX_DefaultVALUE()->Real(), m.QX_DefaultVALUE()->Real());
    EXPECT_NE(s.QX_DefaultVALUE(), m.QX_DefaultVALUE());
}

TEST(VariableTypes, InheritedAnswersAreTheBasesVeryObjects) {
    QX_TEMP_DIFF diff;
    QX_TEMP_DROP drop;
    // The same address shows that the drop type takes its default value from the difference type,
    // while the differing address below shows that it answers LOWER itself. UPPER is told apart by
    // number, 1000 against 10000.
    EXPECT_EQ(drop.QX_DefaultVALUE(), diff.QX_DefaultVALUE());
    EXPECT_NE(drop.QX_DefaultLOWER(), diff.QX_DefaultLOWER());
    EXPECT_EQ(drop.QX_DefaultUPPER()->Real(), 1000.0);
    EXPECT_EQ(diff.QX_DefaultUPPER()->Real(), 10000.0);

    QX_REFTEMP ref;
    QX_TEMPERATURE_ABS abs;
    EXPECT_EQ(ref.QX_DefaultLOWER(), abs.QX_DefaultLOWER());
    EXPECT_EQ(ref.QX_DefaultPHYSICALQUANTITY(), abs.QX_DefaultPHYSICALQUANTITY());
    EXPECT_EQ(ref.QX_PQRow(), 22);
    EXPECT_EQ(ref.QX_DefaultVALUE()->Real(), 1000000.0);

    QX_PRESS_DROP pdrop;
    QX_PRESS_DIFF pdiff;
    EXPECT_EQ(pdrop.QX_DefaultUPPER(), pdiff.QX_DefaultUPPER());
    EXPECT_EQ(QX_PRESS_RISE().QX_DefaultUPPER()->Real(), 500.0);
    EXPECT_EQ(QX_PRESS_DROP_COEFF().QX_PQRow(), 0);
    EXPECT_EQ(QX_PRESS_DROP_COEFF().QX_PQCol(), 0);
}

TEST(VariableTypes, InitialisedOnceAtTheMostDerivedLevel) {
    QX_TEMP_DROP drop;
    // A count of 1 rules out a base constructor initialising first and the derived one again. The
    // value 10.0 is shared with the base and cannot show which level ran, so LOWER is checked too.
    EXPECT_EQ(drop.InitializeCount(), 1);
    EXPECT_EQ(drop.v(), 10.0);
    EXPECT_EQ(drop.Attribute(QX_Attr::LOWER).Real(), 0.0);  // the derived type's own bound
    // Passing false skips initialisation, so only the count is read from this object.
    QX_TEMP_DROP unset(false);
    EXPECT_EQ(unset.InitializeCount(), 0);
}

TEST(ParameterTypes, TimeScalerAndIntegerType) {
    QX_TIMESCALERPARAMETER t;
    EXPECT_EQ(t.v(), 3600.0);
    EXPECT_EQ(t.QX_DefaultLOWER()->Real(), 1e-9);
    EXPECT_STREQ(t.QX_DefaultDESCRIPTION(), "Seconds per model time unit");
    EXPECT_EQ(t.QX_PQRow(), QX_REALPARAMETER(false).QX_PQRow());
    EXPECT_EQ(t.InitializeCount(), 1);
    QX_INTEGERPARAMETER0_QEVRXNBASECFG i;
    // The kind needs its own check, because a real-valued zero would also compare equal to 0
    // below.
    EXPECT_EQ(i.QX_DefaultVALUE()->Kind(), QX_ValueKind::Integer);
    EXPECT_EQ(i.v(), 0);
}

TEST(VariableTypes, HeapObjectsReturnTheirMemory) {
    // Taken before the first allocation, so the final check compares a balance and not an absolute
    // count.
    const auto live = zkt::alloc_stats().live;
    QX_REALVARIABLE* v = new QX_DENS_MASS_VAP;
    // Deleting through a base pointer is defined only if the base destructor is virtual.
    delete v;
    QX_REALPARAMETER* l = new QX_LENGTHPARAMETER;
    delete l;
    EXPECT_EQ(zkt::alloc_stats().live, live);
}

}  // namespace
