// Procedure wrappers as a model declares them: argument tables, buffer layouts and counts,
// procedure equations with their labels, nonzeros and references, and a procedure call statement
// inside a container through both equation passes.
#include <functional>

#include "frame/container.h"
#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Owner;
using proctest::Set;
using proctest::Store;
using proctest::Vector;

// Flattens the static argument tables of W into one line, so a single string comparison covers
// counts, types, dimensions, variable inputs and mode. Types and dimensions run over inputs and
// outputs together, while the "var" digits run over the inputs alone.
template <class W>
std::string Shape() {
    std::string s = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + "/" +
                    std::to_string(W::TotalArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    // The two suffixes appear just when their flag is true, so an exact match also proves that an
    // unset flag is off. A class without inputs adds no "var" digit, which explains the two spaces
    // before "mode" in the TCOUNT text.
    return s + " mode " + std::to_string(W::kMode) + (W::ReturnsDerivatives() ? " derivatives" : "") +
           (W::PostsetInputs() ? " postset" : "");
}

TEST(ProcedureClass, ArgumentTablesFromTheRows) {
    EXPECT_EQ(Shape<QXProc_TCOUNT>(), "0/1/1 types 4 dims 0 var  mode 0");
    EXPECT_EQ(Shape<QXProc_TAXPB4>(), "3/1/4 types 4444 dims 0000 var 000 mode 0 derivatives");
    EXPECT_EQ(Shape<QXProc_TPOLY>(), "2/2/4 types 4444 dims 0110 var 00 mode 100");
    // The type codes can be matched to the declaration in TextsIntegersAndTheCBase: 5 is a text, 2
    // an integer, 4 a real. Positions 2 and 3 have one dimension there, hence "001100".
    EXPECT_EQ(Shape<QXProc_TTEXT>(), "5/1/6 types 525244 dims 001100 var 00000 mode 0");
    EXPECT_EQ(Shape<QXProc_TCLIP>(), "2/1/3 types 244 dims 000 var 01 mode 0 postset");
    EXPECT_EQ(Shape<QXProc_TMATRIX>(), "1/1/2 types 44 dims 02 var 0 mode 5");
    EXPECT_FALSE(QXProc_TCOUNT::IsVariableInput(3));  // no inputs: false for any position
    EXPECT_TRUE(QXProc_TCLIP::IsVariableInput(1));
    EXPECT_FALSE(QXProc_TCLIP::IsVariableInput(2));  // the output is no variable input
    EXPECT_FALSE(QXProc_TCLIP::IsVariableInput(-1));
}

TEST(ProcedureClass, NamesComponentListAndAFreshObject) {
    // The baseline is taken before the first wrapper exists and compared after the inner block has
    // closed, so blocks still held after destruction would show up as a difference.
    const auto before = zkt::alloc_stats().live;
    QX_COMPONENTLISTNAME list, other;
    {
        QXProc_TPOLY w(false, QXProc_TPOLY::kMode, &list);
        EXPECT_STREQ(w.ProcedureName(), "tp_poly");
        EXPECT_STREQ(w.DLLName(), "testproc");
        EXPECT_EQ(w.ComponentListName(), &list);
        EXPECT_EQ(w.Mode(), 100);
        EXPECT_FALSE(w.Counting());
        EXPECT_EQ(w.RefCount(), 1);
        EXPECT_EQ(w.ArgumentUnits(), 0);
        EXPECT_EQ(w.ArgumentBuffer(), nullptr);
        EXPECT_EQ(w.InputElements() + w.OutputElements() + w.FreeInputElements(), 0);

        QXProc_TPOLY copy(w);
        // Built with a different list on purpose: finding &list in it afterwards proves that the
        // assignment replaced the pointer, not that it was equal from the start.
        QXProc_TPOLY assigned(true, 100, &other);
        assigned = w;
        EXPECT_EQ(copy.ComponentListName(), &list);
        EXPECT_EQ(assigned.ComponentListName(), &list);
        EXPECT_EQ(copy.RefCount(), 1);

        QXProc_TAXPB plain(true, 0);
        EXPECT_EQ(plain.ComponentListName(), nullptr);
        EXPECT_TRUE(plain.Counting());
    }
    EXPECT_EQ(zkt::alloc_stats().live, before);  // fresh objects own nothing
}

TEST(ArgumentBuffer, VectorsOverComponents) {
    // The empty case matters because a vector without elements still occupies its argument
    // position: with n = 0, Z and Y both have offset 1 and S follows at 1 too.
    for (int32_t n : {3, 0}) {
        SCOPED_TRACE(n);
        QX_COMPONENTLISTNAME list;
        QX_REALVARIABLE t, s;
        std::vector<QX_REALVARIABLE> zs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        std::vector<QX_REALVARIABLE*> z, y;
        for (auto& v : zs) z.push_back(&v);
        for (auto& v : ys) y.push_back(&v);
        QXProc_TPOLY w(false, 100, &list);
        // A generic lambda keeps the declaration in one place. It has to run twice on the same
        // wrapper, once to size the buffer and once to store, and both runs must declare the same
        // arguments.
        auto declare = [&](auto& x) {
            x.Argument(t);
            Vector(x, z);
            Vector(x, y);
            x.Argument(s);
        };
        // Sizing pass. LastArgument closes it, after which the offsets can be read although no
        // argument has been stored. For n = 3 the offsets are 0, 1, 4 and 7, and the buffer takes
        // 8 units.
        declare(w);
        w.LastArgument();
        // T at unit 0, Z from 1, Y after Z, S last; the entry's offsets count from 1.
        EXPECT_EQ(w.GetOffset(0), 0);
        EXPECT_EQ(w.GetOffset(1), 1);
        EXPECT_EQ(w.GetOffset(2), 1 + n);
        EXPECT_EQ(w.GetOffset(3), 1 + 2 * n);
        // GetOffsets gives the numbers as the procedure's entry sees them, one higher here than
        // GetOffset: for n = 3, S is at 8 instead of 7.
        EXPECT_EQ(*w.GetOffsets(3), 2 + 2 * n);
        EXPECT_EQ(w.ArgumentUnits(), 2 + 2 * n);
        // The outputs start where Y does, after T and the n elements of Z, so unit 4 for n = 3.
        EXPECT_EQ(w.FirstOutputUnit(), 1 + n);
        EXPECT_EQ(w.DimensionSize(0), n);
        EXPECT_EQ(w.DimensionSize(1), n);
        EXPECT_EQ(w.FirstOutputDimension(), 1);
        // The n elements of Y plus the scalar S. With n = 0 there is still one output.
        EXPECT_EQ(w.HostOutputs(), n + 1);

        // Storing pass with the same declaration. The element counts and the variable list are
        // checked after it, and the unit count must be what the sizing pass found.
        declare(w);
        w.LastArgument();
        w.LastArgument();  // a second end changes nothing
        EXPECT_EQ(w.InputElements(), n + 1);
        EXPECT_EQ(w.InputVariableElements(), n + 1);
        EXPECT_EQ(w.OutputElements(), n + 1);
        EXPECT_EQ(w.ArgumentUnits(), 2 + 2 * n);
        // The variable list follows the order of declaration, with inputs and outputs in one
        // sequence: T, Z, Y, S.
        std::vector<const QX_VarParam*> expected{&t};
        for (auto* v : z) expected.push_back(v);
        for (auto* v : y) expected.push_back(v);
        expected.push_back(&s);
        // The list is a bare pointer without a length, so the copy relies on there being 2 + 2 * n
        // entries, one for each real declared.
        const std::vector<const QX_VarParam*> list2(w.VariableList(), w.VariableList() + expected.size());
        EXPECT_EQ(list2, expected);
    }
}

// Texts take 40-character fields, integers 4 bytes; the C base puts the element addresses of a
// text array (8 bytes each here) before its fields.
TEST(ArgumentBuffer, TextsIntegersAndTheCBase) {
    QX_STRINGPARAMETER n1, n2, n3;
    QX_INTEGERPARAMETER k1, k2, k3;
    QX_REALVARIABLE x, y;
    auto declare = [&](auto& w) {
        w.Argument("NAME");
        w.Argument(int32_t{4});
        Vector(w, std::vector<QX_STRINGPARAMETER*>{&n1, &n2, &n3});
        Vector(w, std::vector<QX_INTEGERPARAMETER*>{&k1, &k2, &k3});
        w.Argument(x);
        w.Argument(y);
    };
    QXProc_TTEXT f(false, 0);
    Store(f, declare);
    // In 8-byte units a 40-character text takes 5 and a lone integer 1. Three texts take 15, and
    // three 4-byte integers make 12 bytes, rounded up to 2 units. Hence 0, 5, 6, 21, 23, 24, and
    // 25 units in all.
    EXPECT_EQ((std::vector<int32_t>{f.GetOffset(0), f.GetOffset(1), f.GetOffset(2), f.GetOffset(3), f.GetOffset(4),
                                    f.GetOffset(5)}),
              (std::vector<int32_t>{0, 5, 6, 21, 23, 24}));
    EXPECT_EQ(f.ArgumentUnits(), 25);
    // 1 + 1 for the constants, 3 texts, 3 integers and x make 9. Without the two constants 7 are
    // left, and of those just x can be a solver variable.
    EXPECT_EQ(f.InputElements(), 9);  // constants count one each
    EXPECT_EQ(f.InputVariableElements(), 7);
    EXPECT_EQ(f.FreeInputElements(), 1);  // texts and integer parameters are no solver variables
    // A constant is held by value and can be read back through GetStringArg or GetIntegerArg,
    // while an argument made of parameter objects is held by reference.
    EXPECT_FALSE(f.ByReference(0));
    EXPECT_TRUE(f.ByReference(2));
    EXPECT_STREQ(f.GetStringArg(0), "NAME");
    EXPECT_EQ(f.GetIntegerArg(1), 4);

    QXProc_TTEXTC c(false, 0);
    Store(c, declare);
    EXPECT_EQ(*c.GetOffsets(0), 0);  // C offsets count from 0
    // The address block shifts what follows it: the texts still start at 6, then 6 + 3 + 15 = 24.
    // The integers take 2 units and x one, so y lands at 27.
    EXPECT_EQ(c.GetOffset(3), 24);   // 3 units of addresses and 15 of fields
    EXPECT_EQ(c.GetOffset(5), 27);
    EXPECT_EQ(c.ArgumentUnits(), 28);
}

TEST(ArgumentBuffer, NoInputsAndAMatrix) {
    QX_REALVARIABLE out, x;
    QXProc_TCOUNT count(false, 0);
    Store(count, [&](auto& w) { w.Argument(out); });
    // With no inputs in front, the output begins at the very start of the buffer.
    EXPECT_EQ(count.FirstOutputUnit(), 0);
    EXPECT_EQ(count.ArgumentUnits(), 1);

    std::vector<QX_REALVARIABLE> cells(6);
    QXProc_TMATRIX m(false, 5);
    // Argument() without a value opens an array argument. One SetDimensionSize per dimension
    // follows, then one Element per cell: 2 * 3 = 6 cells, and with x in front 7 units.
    Store(m, [&](auto& w) {
        w.Argument(x);
        w.Argument();
        w.SetDimensionSize(2);
        w.SetDimensionSize(3);
        for (auto& c : cells) w.Element(c);
    });
    EXPECT_EQ(m.ArgumentUnits(), 7);
    EXPECT_EQ(m.OutputElements(), 6);
    // Entry 0 is x, so cell i stands at entry i + 1.
    EXPECT_EQ(m.VariableList()[1], &cells[0]);
    EXPECT_EQ(m.VariableList()[6], &cells[5]);
}

// A declaration that does not fit the table is refused whole: nothing is counted, no equation
// made and no call attempted.
TEST(ArgumentBuffer, DeclarationsThatBreakTheTableAreRefused) {
    QX_REALVARIABLE a, b, c, y, extra;
    std::vector<QX_REALVARIABLE> cells(6);
    // Pairs a label for the failure trace with a faulty declaration. The lambdas capture the
    // variables above by reference, so those must outlive the table.
    struct Case {
        const char* what;
        std::function<void(QXProc_TAXPB&)> declare;
    };
    // Measured against a class that takes three inputs and one output, all scalars: a, b, c and
    // then y. Each case departs from that in one way.
    const std::vector<Case> cases = {
        {"an argument too many",
         [&](QXProc_TAXPB& w) { w.Argument(a), w.Argument(b), w.Argument(c), w.Argument(y), w.Argument(extra); }},
        {"a constant for the output",
         [&](QXProc_TAXPB& w) { w.Argument(a), w.Argument(b), w.Argument(c), w.Argument(1.0); }},
        {"a size for a scalar",
         [&](QXProc_TAXPB& w) { w.Argument(a), w.SetDimensionSize(2), w.Argument(b), w.Argument(c), w.Argument(y); }},
        {"an argument too few", [&](QXProc_TAXPB& w) { w.Argument(a), w.Argument(b), w.Argument(c); }},
        {"a constant element of a scalar",
         [&](QXProc_TAXPB& w) { w.Argument(a), w.Element(2.0), w.Argument(b), w.Argument(c), w.Argument(y); }},
        {"a constant element of the output",
         [&](QXProc_TAXPB& w) { w.Argument(a), w.Argument(b), w.Argument(c), w.Argument(), w.Element(2.0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Owner owner;
        // The counting wrapper gets the declaration once, without LastArgument, so an argument too
        // few has to be noticed by NZAndEqnContribution itself. It must return 0 and leave n
        // alone.
        QXProc_TAXPB counting(true, 0);
        k.declare(counting);
        int32_t n = 0;
        EXPECT_EQ(counting.NZAndEqnContribution(&owner, 1, n), 0);
        EXPECT_EQ(n, 0);

        QXProc_TAXPB w(false, 0);
        Store(w, k.declare);
        EXPECT_TRUE(w.Refused());
        int32_t pb[8], qb[8];
        int32_t *p = pb, *q = qb, counter = 0;
        // p, q and counter are passed as variables so the call can advance them. A counter still
        // at 0 shows that a refused wrapper takes no row number.
        w.CreateEquationsAndSetGroup(1, 1, p, q, counter, &owner, "QX_Eqn1", 0);
        EXPECT_EQ(counter, 0);
        double values[2] = {};
        int32_t at = 0;
        // Calling the procedure must fail with a status instead of running on an incomplete
        // buffer.
        EXPECT_EQ(w.Residuals(values, at), zkt::kProcNotReady);
    }
    // A matrix output given fewer elements in the storing pass than it was sized with.
    QX_REALVARIABLE x;
    QXProc_TMATRIX m(false, 5);
    // Relies on Store running the lambda twice. The sizing run sees pass 0 and gives 6 elements,
    // the storing run gives 5, so the sizes 2 and 3 no longer match what is stored.
    int pass = 0;
    Store(m, [&](auto& w) {
        w.Argument(x);
        w.Argument();
        w.SetDimensionSize(2);
        w.SetDimensionSize(3);
        for (size_t i = 0; i < (pass == 0 ? 6u : 5u); ++i) w.Element(cells[i]);
        ++pass;
    });
    Owner owner;
    int32_t pb[8], qb[8];
    int32_t *p = pb, *q = qb, counter = 0;
    m.CreateEquationsAndSetGroup(1, 1, p, q, counter, &owner, "QX_Eqn1", 0);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(m.Refused());
}

// An owner that shows the equation objects the host keeps.
class Holder : public Owner {
public:
    const std::vector<QX_EquationType*>& Held() const { return m_equationObjects; }
};

// What one owner's trace says about its equations. names, indices and terms run in parallel, one
// entry per equation; elements gets its entries from separate records.
struct Emitted {
    std::vector<std::string> names;
    std::vector<int32_t> indices, elements;
    std::vector<size_t> terms;  // occurring variables per equation
    const QX_Containable* call = nullptr;
    // Needed beside call, because a call registered with a null procedure would otherwise look the
    // same as no call at all.
    bool callMade = false;
};

// Reads the records in the order they were made and credits each term to the latest equation. An
// Equation record must therefore come before the first TermVar, or back() would act on an empty
// vector.
Emitted Collect(const qxrec::Recorder& trace, const QX_Containable* owner) {
    Emitted e;
    for (auto& r : trace.Select(owner)) {
        switch (r.kind) {
            case zkt::EventKind::Equation:
                e.names.push_back(r.name);
                e.indices.push_back(r.n0);
                e.terms.push_back(0);
                break;
            case zkt::EventKind::ProcExpression: e.elements.push_back(r.n0); break;
            case zkt::EventKind::TermVar: ++e.terms.back(); break;
            case zkt::EventKind::ProcCall:
                e.callMade = true;
                e.call = r.object;
                break;
            default: break;
        }
    }
    return e;
}

// Output arrays label their elements "[i_k]", scalars "[i]"; every equation holds its output and
// the free inputs, and the counting wrapper's nonzeros are exactly those terms.
TEST(ProcedureEquations, LabelsElementsAndNonzeros) {
    qxrec::Recorder trace;
    Holder owner;
    QX_COMPONENTLISTNAME list;
    QX_REALVARIABLE t, z1, z2, y1, y2, s;
    // Fixing Z2 removes it from the free inputs, so T and Z1 are the two that count as nonzeros
    // below.
    Fix(z2);
    auto declare = [&](auto& w) {
        w.Argument(t);
        Vector(w, std::vector<QX_REALVARIABLE*>{&z1, &z2});
        Vector(w, std::vector<QX_REALVARIABLE*>{&y1, &y2});
        w.Argument(s);
    };
    QXProc_TPOLY counting(true, 100, &list);
    declare(counting);
    // Starts at 7 rather than 0 to show that the wrapper adds its equations to the running number:
    // 7 + 3 = 10.
    int32_t n = 7;
    // Three outputs, Y1, Y2 and S, each with its own variable and two free inputs: 3 * (1 + 2) =
    // 9. The storing wrapper must advance p by the same 9 below.
    EXPECT_EQ(counting.NZAndEqnContribution(&owner, 4, n), 3 * (2 + 1));
    EXPECT_EQ(n, 10);

    auto* w = new QXProc_TPOLY(false, 100, &list);
    Store(*w, declare);
    int32_t pb[16], qb[16];
    // The counter holds the next free row, so the three equations get rows 10, 11 and 12 and leave
    // it at 13.
    int32_t *p = pb, *q = qb, counter = 10;
    w->CreateEquationsAndSetGroup(4, 77, p, q, counter, &owner, "Proc_flash", 1);
    EXPECT_EQ(counter, 13);
    EXPECT_EQ(p - pb, 9);
    auto e = Collect(trace, &owner);
    EXPECT_EQ(e.names, (std::vector<std::string>{"Proc_flash[1_1]", "Proc_flash[1_2]", "Proc_flash[2]"}));
    EXPECT_EQ(e.indices, (std::vector<int32_t>{10, 11, 12}));
    // Elements are numbered through all outputs without restarting. S is element 3 although its
    // label is "[2]", since labels count output arguments.
    EXPECT_EQ(e.elements, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(e.terms, (std::vector<size_t>{3, 3, 3}));
    EXPECT_EQ(e.call, reinterpret_cast<const QX_Containable*>(w));
    auto tokens = owner.Expressions().equations[1].tokens;
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].object, &y2);  // the output first, then T and Z1; the fixed Z2 stays out
    EXPECT_EQ(tokens[1].object, &t);
    EXPECT_EQ(tokens[2].object, &z1);

    ASSERT_EQ(owner.Held().size(), 3u);
    // The host keeps base class pointers, so the procedure's own data needs the cast. Index 2 is
    // the equation of S: element 3 and row 10 + 2 = 12.
    auto* eq = dynamic_cast<QX_ProcedureEquationType*>(owner.Held()[2]);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->ProcedureEquation(), w);
    EXPECT_EQ(eq->Element(), 3);
    EXPECT_EQ(eq->CallId(), 77);
    EXPECT_EQ(eq->Row(), 12);
    EXPECT_TRUE(eq->Torn());
    EXPECT_EQ(eq->Label(), "[2]");
    EXPECT_EQ(eq->EquationOwner(), &owner);
    EXPECT_EQ(eq->OutputVar(), &s);
    w->Release();
}

TEST(ProcedureEquations, MatrixLabelsAndACallWithoutOutputs) {
    // Two rows give six cells; zero rows leave a matrix without any cell, although its second
    // dimension is still declared as 3.
    for (int32_t rows : {2, 0}) {
        SCOPED_TRACE(rows);
        qxrec::Recorder trace;
        Owner owner;
        QX_REALVARIABLE x;
        std::vector<QX_REALVARIABLE> cells(static_cast<size_t>(rows * 3));
        auto* w = new QXProc_TMATRIX(false, 5);
        Store(*w, [&](auto& d) {
            d.Argument(x);
            d.Argument();
            d.SetDimensionSize(rows);
            d.SetDimensionSize(3);
            for (auto& c : cells) d.Element(c);
        });
        int32_t pb[32], qb[32];
        int32_t *p = pb, *q = qb, counter = 0;
        w->CreateEquationsAndSetGroup(1, 5, p, q, counter, &owner, "QX_Eqn2", 0);
        auto e = Collect(trace, &owner);
        EXPECT_TRUE(e.callMade);
        if (rows == 2) {
            EXPECT_EQ(e.names.front(), "QX_Eqn2[1_1]");
            // The cells of a matrix share one running number after the argument's index, so the
            // last of 2 by 3 is "1_6" and not a row and column pair.
            EXPECT_EQ(e.names.back(), "QX_Eqn2[1_6]");
            EXPECT_EQ(e.names.size(), 6u);
            EXPECT_NE(e.call, nullptr);
        } else {
            EXPECT_TRUE(e.names.empty());
            EXPECT_EQ(e.call, nullptr);  // no output element: a null procedure
        }
        w->Release();
    }
}

// One reference from creation; each equation and the registered call add one; the model's release
// leaves the host's, and the host's last release frees every block.
TEST(ProcedureEquations, ReferencesFromCreationToTheHostsRelease) {
    const auto before = zkt::alloc_stats().live;
    {
        Owner owner;
        QX_COMPONENTLISTNAME list;
        QX_REALVARIABLE t, z1, y1, s;
        auto* w = new QXProc_TPOLY(false, 100, &list);
        EXPECT_EQ(w->RefCount(), 1);
        Store(*w, [&](auto& d) {
            d.Argument(t);
            Vector(d, std::vector<QX_REALVARIABLE*>{&z1});
            Vector(d, std::vector<QX_REALVARIABLE*>{&y1});
            d.Argument(s);
        });
        int32_t pb[16], qb[16];
        int32_t *p = pb, *q = qb, counter = 0;
        w->CreateEquationsAndSetGroup(1, 1, p, q, counter, &owner, "QX_Eqn1", 0);
        // 1 from creation, 2 for the equations of y1 and s, and 1 for the registered call.
        EXPECT_EQ(w->RefCount(), 1 + 2 + 1);
        w->Release();
        // The wrapper may still be read here because three references remain. After
        // ResetExpressions below, w must no longer be used.
        EXPECT_EQ(w->RefCount(), 3);
        EXPECT_GT(zkt::alloc_stats().live, before);
        static_cast<QX_ModelExtensions&>(owner).ResetExpressions();  // the host lets go of the call
        EXPECT_EQ(zkt::alloc_stats().live, before);

        // Second round without a reset: this time the references are given up by the owner's
        // destruction at the end of the block. p, q and the counter go back to their starts so the
        // buffers can be reused.
        auto* again = new QXProc_TPOLY(false, 100, &list);
        Store(*again, [&](auto& d) {
            d.Argument(t);
            Vector(d, std::vector<QX_REALVARIABLE*>{&z1});
            Vector(d, std::vector<QX_REALVARIABLE*>{&y1});
            d.Argument(s);
        });
        p = pb, q = qb, counter = 0;
        again->CreateEquationsAndSetGroup(1, 1, p, q, counter, &owner, "QX_Eqn1", 0);
        again->Release();
    }  // the owner goes, and with it the call
    EXPECT_EQ(zkt::alloc_stats().live, before);
}

// A real array over the component list.
class RealArray : public QX_BASE_S {
public:
    QX_Type* NewElement() override { return new QX_REALVARIABLE(true); }
    // The cast down is valid because NewElement makes the elements QX_REALVARIABLE objects.
    QX_REALVARIABLE& operator()(const char* s) { return static_cast<QX_REALVARIABLE&>(*Find(s)); }
};

// A model with plain equations and two procedure call statements, one over its components.
class QX_TESTPROCMODEL : public qx::Container<QX_TESTPROCMODEL, QX_GENERICMODEL> {
    QX_CONTAINER(QX_TESTPROCMODEL, "Model TESTPROCMODEL\tV8.0")

    void Register() {
        qx::Register(this, T, "T", nullptr);
        qx::Register(this, Z, "Z", nullptr);
        qx::Register(this, Y, "Y", nullptr);
        qx::Register(this, S, "S", nullptr);
        qx::Register(this, B, "B", nullptr);
        qx::Register(this, OUT, "OUT", nullptr);
    }
    // Z and Y are both laid out over the component list, which is what lets Equations look up
    // their elements by the names it iterates over.
    void Dims() {
        Z.SetDim(Components());
        Y.SetDim(Components());
    }

    // One body serves both passes: the pass object decides whether an equation is counted or
    // emitted. The statements must therefore come out the same each time, or the count no longer
    // fits the pattern.
    template <class Pass>
    void Equations(Pass& eq) {
        eq.Equation(1, "QX_Eqn1", qx::V(S), qx::V(T));
        qx::Call<QXProc_TPOLY>(eq, 2, 101, "Proc_poly", 0, Components(), [&](auto& w) {
            w.Argument(T);
            // Z as input and Y as output are declared alike. The size given must equal the number
            // of elements that follow, since a wrapper refuses a declaration whose elements do not
            // match its sizes.
            for (RealArray* array : {&Z, &Y}) {
                w.Argument();
                w.SetDimensionSize(Components().v().SetSize());
                QX_StringSetIter c(Components().v());
                while (c.Next()) w.Element((*array)(c.v()));
            }
            w.Argument(S);
        });
        eq.Equation(3, "QX_Eqn3", qx::V(OUT), qx::V(B) * qx::V(T));
        qx::Call<QXProc_TAXPB>(eq, 4, 102, "QX_Eqn4", 1, [&](auto& w) {
            // The time takes the first input position but adds no nonzero, so this statement has
            // three terms: B, T and its output OUT.
            w.Argument(QX_Variable::Time());
            w.Argument(B);
            w.Argument(T);
            w.Argument(OUT);
        });
    }

    QX_REALVARIABLE T;
    RealArray Z;
    RealArray Y;
    QX_REALVARIABLE S;
    QX_REALVARIABLE B;
    QX_REALVARIABLE OUT;
};

// Result of both passes over a model. twin is empty when they agree, and procTerms counts the
// variable terms found inside procedure equations, for comparison with m_nProcNonZeros.
struct PassRun {
    int32_t count = 0, emitted = 0;
    std::string twin;
    std::vector<std::string> names;
    int32_t procTerms = 0;
};

// Runs the counting pass, then the emitting pass, and compares their traces. The last group and
// the procedure nonzeros are reset first, so a second run on the same model does not build on the
// totals of the first.
PassRun RunPasses(QX_TESTPROCMODEL& m, qxrec::Recorder& trace) {
    PassRun out;
    QX_ModelType::m_stLastGroup = 0;
    m.m_nProcNonZeros = 0;
    size_t mark = trace.Mark();
    out.count = m.SetUpEquations();
    auto structure = trace.Since(mark, &m);
    // Must hold the whole pattern. The largest model here, with three components, writes 24
    // entries.
    std::vector<int32_t> pb(64), qb(64);
    int32_t* p = pb.data();
    int32_t* q = qb.data();
    mark = trace.Mark();
    out.emitted = m.JacPattern(p, q, nullptr);
    auto emit = trace.Since(mark, &m);
    out.twin = qxrec::TwinCheck(structure, emit);
    // Set by a ProcExpression record and cleared by the next Equation, so the terms of plain
    // equations such as QX_Eqn3 stay out of procTerms.
    bool inProc = false;
    for (auto& r : emit) {
        if (r.kind == zkt::EventKind::Equation) out.names.push_back(r.name), inProc = false;
        if (r.kind == zkt::EventKind::ProcExpression) inProc = true;
        if (r.kind == zkt::EventKind::TermVar && inProc) ++out.procTerms;
    }
    // The distance p has moved is the number of entries written. This is checked in the runs with
    // failed allocations too.
    EXPECT_EQ(m.nzCount, p - pb.data());
    return out;
}

TEST(ProcedureStatement, BothPassesAgree) {
    qxrec::Recorder trace;
    QX_TESTPROCMODEL m;
    m.SetDims();
    // The names are each closed by a double quote, giving components A, B and C. This has to
    // precede Fix, which needs the element Z("B") to exist.
    m.Components().Reset(QX_StrSetValue("A\"B\"C\""));
    Fix(m.Z("B"));
    auto r = RunPasses(m, trace);
    EXPECT_EQ(r.twin, "");
    // QX_Eqn1, then three elements of Y plus S, then QX_Eqn3 and the single output of QX_Eqn4: 7
    // in all.
    EXPECT_EQ(r.count, 1 + 4 + 1 + 1);
    EXPECT_EQ(r.emitted, r.count);
    EXPECT_EQ(r.names, (std::vector<std::string>{"QX_Eqn1", "Proc_poly[1_1]", "Proc_poly[1_2]", "Proc_poly[1_3]",
                                                 "Proc_poly[2]", "QX_Eqn3", "QX_Eqn4[1]"}));
    // Each of the four Proc_poly equations holds T, Z(A), Z(C) and its output, so 16. QX_Eqn4
    // holds B, T and OUT, so 3 more make 19.
    EXPECT_EQ(m.m_nProcNonZeros, 4 * (1 + 2 + 1) + 1 * (2 + 1));  // Z(B) is fixed, the time a constant
    EXPECT_EQ(m.m_nProcNonZeros, r.procTerms);
    // S and T in QX_Eqn1, then OUT, B and T in QX_Eqn3: 2 + 3 + 19 = 24.
    EXPECT_EQ(m.nzCount, 2 + 3 + m.m_nProcNonZeros);

    auto groups = trace.Select(&m, {zkt::EventKind::ProcCall});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].n0, 2);
    EXPECT_EQ(groups[1].n0, 4);
    auto contributions = trace.Select(&m, {zkt::EventKind::ProcContribution});
    ASSERT_EQ(contributions.size(), 2u);
    // For Proc_poly the counting pass reports 4 equations and 16 nonzeros, the first product in
    // the sum above.
    EXPECT_EQ(contributions[0].n1, 4);
    EXPECT_EQ(contributions[0].n2, 16);
}

// Without memory for a wrapper, JacPattern leaves that statement out and goes on; without memory
// for one procedure equation, only that equation is missing and the others keep their numbers.
// Either way the pass ends with a negative result, so the host learns that equations are missing,
// and nothing is left behind.
TEST(ProcedureStatement, NoMemoryInJacPattern) {
    const auto before = zkt::alloc_stats().live;
    {
        qxrec::Recorder trace;
        QX_TESTPROCMODEL m;
        m.SetDims();
        m.Components().Reset(QX_StrSetValue("A\"B\""));
        zkt::alloc_fail_at(1);  // the first wrapper
        auto r = RunPasses(m, trace);
        // The counting pass still included Proc_poly, so the two traces must differ.
        EXPECT_NE(r.twin, "");
        EXPECT_EQ(r.emitted, qx::kEquationsMissing);
        EXPECT_EQ(r.names, (std::vector<std::string>{"QX_Eqn1", "QX_Eqn3", "QX_Eqn4[1]"}));

        zkt::alloc_fail_at(6);  // wrapper, buffer, variable list, free marks, first equation, then this
        // Runs again on the same model and trace, now with one equation object failing. With two
        // components the missing one is Proc_poly[1_2].
        r = RunPasses(m, trace);
        EXPECT_EQ(r.emitted, qx::kEquationsMissing);
        EXPECT_EQ(r.names,
                  (std::vector<std::string>{"QX_Eqn1", "Proc_poly[1_1]", "Proc_poly[2]", "QX_Eqn3", "QX_Eqn4[1]"}));
        auto elements = trace.Select(&m, {zkt::EventKind::ProcExpression});
        ASSERT_GE(elements.size(), 3u);
        // Indexed from the end because the trace also holds the first run. The last three records
        // are two from Proc_poly and one from QX_Eqn4; the numbers 1 and 3 show that S was not
        // moved up into the gap.
        EXPECT_EQ(elements[elements.size() - 3].n0, 1);
        EXPECT_EQ(elements[elements.size() - 2].n0, 3);
        // The failure setting lives outside the model and would outlast this test, so it is
        // cleared here.
        zkt::alloc_fail_at(0);
    }
    EXPECT_EQ(zkt::alloc_stats().live, before);
}

}  // namespace
