// References, replaceable members, global members, arrays and multiports.
#include <gtest/gtest.h>

#include "library.h"
#include "qxrec/recorder.h"

namespace {

using WorkPortArray = QX_ARRAY_S<QX_WORKPORT, QX_WORKPORT>;

// A reference to a variable or parameter reports the id of its general family, whatever the
// specific type: power and molar flow both give the real variable's id. Arrays and multiports
// likewise report their common base, while a stream or a port reports its own id.
TEST(References, ReportTheirFamilysTypeName) {
    EXPECT_EQ(QX_External<QX_POWER>().ExternalTypeName(), QX_REALVARIABLE::QX_ContainerId());
    EXPECT_EQ(QX_External<QX_FLOW_MOL_VAP_REV>().ExternalTypeName(), QX_REALVARIABLE::QX_ContainerId());
    EXPECT_EQ(QX_External<QX_TIMESCALERPARAMETER>().ExternalTypeName(), QX_REALPARAMETER::QX_ContainerId());
    EXPECT_EQ(QX_External<QX_INTEGERPARAMETER0_QEVRXNBASECFG>().ExternalTypeName(),
              QX_INTEGERPARAMETER::QX_ContainerId());
    EXPECT_STREQ(QX_External<QX_WORKSTREAM>().ExternalTypeName(), "Model WORKSTREAM\tV8.0");
    EXPECT_STREQ(QX_External<QX_WORKPORT>().ExternalTypeName(), "Port WORKPORT\tV8.0");
    EXPECT_EQ(QX_External<WorkPortArray>().ExternalTypeName(), QX_Matrix::QX_ContainerId());
    EXPECT_EQ(QX_External<QX_QX_MIWORKPORT>().ExternalTypeName(), QX_MULTIPORT_BaseType::QX_ContainerId());
    // The replaceable wrapper reports the same id for every family.
    EXPECT_EQ(QX_Virtual<QX_POWER>().VirtualBaseType(), QX_REALVARIABLE::QX_ContainerId());
    EXPECT_STREQ(QX_Virtual<QX_WORKSTREAM>().VirtualBaseType(), "Model WORKSTREAM\tV8.0");
    EXPECT_EQ(QX_Virtual<WorkPortArray>().VirtualBaseType(), QX_Matrix::QX_ContainerId());
    EXPECT_EQ(QX_Virtual<QX_QX_MOWORKPORT>().VirtualBaseType(), QX_MULTIPORT_BaseType::QX_ContainerId());
}

TEST(References, DereferenceTheBoundObject) {
    QX_TEMPERATURE t;
    QX_External<QX_TEMPERATURE> ref;
    ref.ExternalBind(&t);
    EXPECT_EQ(&*ref, &t);
    // An unbound reference is reported and gives null, so that the statement that needs it is
    // skipped.
    qxrec::Recorder trace;
    QX_External<QX_PRESSURE> unbound;
    // Linked does the reporting itself: this single call returns false and leaves one UnboundLink
    // record.
    EXPECT_FALSE(qx::Linked(unbound));
    EXPECT_EQ(trace.Count(zkt::EventKind::UnboundLink), 1u);
}

TEST(ReplaceableMembers, MakeTheirDefaultObjects) {
    // The live count is taken before the inner block and compared after it, so the wrappers and
    // the objects they hold are gone by then, and a leaked default object would show as a higher
    // count.
    const auto live = zkt::alloc_stats().live;
    {
        QX_Virtual<QX_POWER> power;
        QX_Type* p = power.NewDefaultVirtual();
        // The dynamic cast proves the real type behind the base pointer, which the static cast in
        // the next check relies on.
        ASSERT_NE(dynamic_cast<QX_POWER*>(p), nullptr);
        EXPECT_EQ(static_cast<QX_POWER*>(p)->v(), 10.0);
        // An object returned by NewDefaultVirtual belongs to the caller, unlike one that is linked
        // through the wrapper.
        delete p;

        qxrec::Recorder trace;
        QX_Virtual<QX_WORKSTREAM> stream;
        QX_Type* s = stream.NewDefaultVirtual();
        EXPECT_EQ(trace.Select(s, {zkt::EventKind::Register}).size(), 4u);  // registered when returned
        delete s;

        QX_Virtual<WorkPortArray> array;
        QX_Type* a = array.NewDefaultVirtual();
        EXPECT_EQ(static_cast<WorkPortArray*>(a)->ElementCount(), 0u);
        delete a;

        QX_Virtual<QX_QX_MIWORKPORT> multiport;
        QX_Type* m = multiport.NewDefaultVirtual();
        EXPECT_TRUE(m->IsAMultiport());
        delete m;

        // The host links the default object on first use; it goes with the member.
        QX_Virtual<QX_VEL_ANGULAR> linked;
        EXPECT_EQ((*linked).v(), 5000.0);
    }
    EXPECT_EQ(zkt::alloc_stats().live, live);
}

TEST(Factories, ReturnNullWithoutConstructingWhenThereIsNoMemory) {
    QX_Virtual<QX_POWER> power;
    QX_Virtual<QX_WORKSTREAM> stream;
    QX_Virtual<QX_QX_MIWORKPORT> multiport;
    QX_Global<QX_REALPARAMETER> global;
    QX_ARRAY_S<QX_PRESSURE> array;
    // The wrappers are built before the recorder starts and before memory runs out, so only the
    // factory calls are put to the test and any registration recorded comes from them.
    qxrec::Recorder trace;
    zkt::alloc_exhaust(true);
    EXPECT_EQ(power.NewDefaultVirtual(), nullptr);
    EXPECT_EQ(stream.NewDefaultVirtual(), nullptr);
    EXPECT_EQ(multiport.NewDefaultVirtual(), nullptr);
    EXPECT_EQ(global.NewDefaultGlobal(), nullptr);
    EXPECT_EQ(array.NewElement(), nullptr);
    // The checks above use EXPECT, which carries on after a failure, so this line is reached and
    // later tests can allocate again.
    zkt::alloc_exhaust(false);
    EXPECT_TRUE(trace.Select(nullptr, {zkt::EventKind::Register}).empty());  // no constructor ran
}

// A model with two global members, to see a global shared by two binders.
class QX_GLOBALUSER : public qx::Container<QX_GLOBALUSER, QX_GENERICMODEL> {
    QX_CONTAINER(QX_GLOBALUSER, "Model GLOBALUSER\tV8.0")
    void Register() {
        qx::Register(this, CIS_FLOW_SCALE, "CIS_FLOW_SCALE", nullptr);
        qx::Register(this, CISFLOW_SCALE, "CISFLOW_SCALE", nullptr);
        qx::Register(this, X, "X", nullptr);
    }
    void Globals(qx::Assigner& as) {
        // The dereference needs a bound global, so the flowsheet has to bind the model before its
        // assignments run.
        as.Set(1, *CIS_FLOW_SCALE, 0.001);
        as.Set(2, *CISFLOW_SCALE, 1e-6);
    }
    QX_Global<QX_REALPARAMETER> CIS_FLOW_SCALE;
    QX_Global<QX_REALPARAMETER> CISFLOW_SCALE;
    QX_REALVARIABLE X;
};

TEST(Globals, OneObjectPerNameSharedByEveryBinder) {
    const auto live = zkt::alloc_stats().live;
    {
        qxrec::Recorder trace;
        zkt::Flowsheet sheet;
        // Declared after the sheet, the two models are destroyed before it.
        QX_GLOBALUSER a, b;
        sheet.Bind(&a);
        sheet.Bind(&b);
        // Two models with two global members each make two objects, not four, because the name
        // decides which object a member gets.
        EXPECT_EQ(sheet.Count(), 2u);
        EXPECT_EQ(&*a.CIS_FLOW_SCALE, &*b.CIS_FLOW_SCALE);
        // Only a runs its assignments, yet b reads the 1e-6 through its own member.
        a.ExecuteAssignments(1, 0);
        EXPECT_EQ((*b.CISFLOW_SCALE).v(), 1e-6);
        EXPECT_EQ(trace.Count(zkt::EventKind::UnboundLink), 0u);
        // "_" sorts before letters: the registration order holds.
        EXPECT_EQ(qxrec::MemberOrderCheck(trace.Select(&a, {zkt::EventKind::Register})), "");
        auto selected = trace.Select(&a, {zkt::EventKind::Register});
        // The selection is copied into a vector so that two records can be swapped, which shows
        // that the check does detect a wrong order.
        std::vector<qxrec::Record> regs(selected.begin(), selected.end());
        std::swap(regs[0], regs[1]);
        EXPECT_NE(qxrec::MemberOrderCheck(regs), "");
    }
    EXPECT_EQ(zkt::alloc_stats().live, live);
}

TEST(Arrays, MakeCompleteElementsThatFollowTheirSets) {
    qxrec::Recorder trace;
    QX_STRINGSET names;
    WorkPortArray ports;
    // The array is tied to the set while that is still empty; the Reset that follows makes the two
    // elements without another call on the array.
    ports.SetDim(names);
    names.Reset(QX_StrSetValue("A\"B\""));
    ASSERT_EQ(ports.ElementCount(), 2u);
    // Each element is a work port whose members were registered when it was made.
    EXPECT_EQ(trace.Select(&ports("A"), {zkt::EventKind::Register}).size(), 2u);
    EXPECT_NE(&ports("A"), &ports("B"));
    EXPECT_EQ(&*ports, &ports);
    EXPECT_EQ(&ports.v(), &ports);

    QX_INTEGERSET rows;
    QX_STRINGSET cols;
    QX_ARRAY_IS<QX_MOLEFRACTION> matrix;
    matrix.SetDim(rows, cols);
    // The integer set runs from 1 to 2 and the text set has three entries, so the matrix gets 2 x
    // 3 = 6 elements. Both indexes appear in an element's path, the text one in quotes.
    rows.Reset(QX_IntSetValue(1, 2));
    cols.Reset(QX_StrSetValue("X\"Y\"Z\""));
    EXPECT_EQ(matrix.ElementCount(), 6u);
    EXPECT_EQ(qxrec::PathOf(&matrix(2, "Y"), &matrix), "(2,\"Y\")");
    // A lookup outside the sets would make an element on demand and be counted here, so zero shows
    // that (2, "Y") was already there.
    EXPECT_EQ(matrix.MissingLookups(), 0);
}

TEST(Multiports, GrowTheirConnectionArrayByName) {
    qxrec::Recorder trace;
    QX_QX_MIWORKPORT multiport;
    multiport.SetDirection(static_cast<QX_Direction>(4));
    // With no connections yet the count is 1, for the multiport itself; two connections later it
    // is 3.
    EXPECT_EQ(multiport.PortCount(true), 1);
    QX_Type* a = multiport.CreateConnectionPort("feed1", 7u);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(multiport.CONNECTION.Direction(), 4);  // taken over before the name was added
    // The lookup ignores case and returns the port made above, not a new one.
    EXPECT_EQ(multiport.FindConnectionPort("FEED1"), a);
    QX_Type* b = multiport.CreateConnectionPort("feed2", 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(multiport.PortCount(false), 3);
    int32_t index = 0;
    // The index is passed by reference and changed by the call: 0 selects the multiport itself and
    // comes back as -1. Connections follow from 1, so 2 gives the second port.
    EXPECT_EQ(multiport.GetPort(index, true), &multiport);
    EXPECT_EQ(index, -1);
    index = 2;
    EXPECT_EQ(multiport.GetPort(index, true), b);
    // The number reaches the assigned set value unchanged.
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    // One assignment per created port, as each call adds its name to the set that sizes the
    // connection array.
    ASSERT_EQ(assigns.size(), 2u);
    EXPECT_FALSE(assigns[0].hasNumbers);
    EXPECT_EQ(assigns[0].b, 7u);
    auto regs = trace.Select(&multiport, {zkt::EventKind::Register});
    ASSERT_EQ(regs.size(), 1u);
    EXPECT_EQ(regs[0].name, "CONNECTION");
    EXPECT_EQ(regs[0].text, "Active Multiport connections");
}

}  // namespace
