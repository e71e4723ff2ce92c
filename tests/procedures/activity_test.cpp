// The activity, fugacity, electrolyte, true-component, parameter, reaction, stream-property and pH
// procedure classes: argument tables, names and hooks of every class, buffer layouts and labels of
// their shapes, and one evaluation per family through the stand-in property library.
#include <cmath>
#include <functional>
#include <iterator>

#include "test_procedures.h"

namespace {

using proctest::Set;
using proctest::Store;
using proctest::Vector;

// ---- argument tables, names and hooks ----

// A class's counts, tables, names and hooks in one line. A pre- or post-call of the class's own
// goes to the wrapper, which refuses an undeclared object; the host's default answers 0.
template <class W>
std::string Row() {
    // Each argument adds one digit to the type and dimension strings, inputs before outputs.
    // PPARAM's "524" stands for a text, an integer and a real, as its declarations in the tests
    // below show, and its "001" says that the output alone is a vector.
    std::string s = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " var ";
    // The flag belongs to the argument, not to its elements. PEQRESID has 11111, yet the texts and
    // parameters declared for it add no nonzeros in the layout test.
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    QX_COMPONENTLISTNAME list;
    // The wrapper gets the address of the local list, and the identity check below compares that
    // address, so the list's contents play no part here. No argument is declared on it.
    W w(false, W::kMode, &list);
    s += std::string(" ") + w.ProcedureName() + " " + w.DLLName();
    // From here on a word is added when a value departs from the plain case. A row that ends after
    // the library name therefore asserts that the hooks and flags below are all at rest.
    if (w.ComponentListName() != &list) s += " without the list";
    if (w.Mode() != 0) s += " mode " + std::to_string(w.Mode());
    if (W::ReturnsDerivatives()) s += " derivatives";
    if (W::PostsetInputs()) s += " postset";
    if (W::AlwaysCall()) s += " always";
    if (w.PresetOutputs()) s += " preset";
    if (w.Precall(true) != 0) s += " precall";
    if (w.Postcall(true) != 0) s += " postcall";
    return s;
}

TEST(ActivityProcedures, ArgumentTablesNamesAndHooks) {
    struct Case {
        const char* name;
        // A plain function pointer lets instantiations of Row for unrelated classes stand in one
        // array. Each runs when its case is reached, inside that case's trace.
        std::string (*row)();
        const char* expected;
    };
    // The expected text is compared whole, so a change to a class's table, name or hook shows up
    // as one differing string. A new field in Row means editing each row here.
    const Case cases[] = {
        {"PPROPZ", Row<QXProc_PPROPZ>, "2/1 types 544 dims 010 var 01 VI55ZE_gpipz pkprops"},
        {"PPROPZPCT", Row<QXProc_PPROPZPCT>, "3/1 types 5444 dims 0100 var 011 VI55ZE_gpipzu pkprops"},
        {"PPROPZPPCT", Row<QXProc_PPROPZPPCT>, "4/1 types 54444 dims 01000 var 0111 VI55ZE_gpipzpu pkprops"},
        {"PPROPZTP", Row<QXProc_PPROPZTP>, "4/1 types 54444 dims 01001 var 0111 VI55ZE_gpipztp pkprops"},
        {"PPH", Row<QXProc_PPH>, "3/1 types 4444 dims 0010 var 111 VI55ZE_gpiph pkprops"},
        {"PTRUECOMP", Row<QXProc_PTRUECOMP>, "3/3 types 444444 dims 001100 var 111 VI55ZE_gpitru pkprops"},
        {"PTRUECMP2", Row<QXProc_PTRUECMP2>, "3/5 types 44444444 dims 00111100 var 111 VI55ZE_gpitr2 pkprops"},
        {"PTRUECMPVLS", Row<QXProc_PTRUECMPVLS>, "3/6 types 444444444 dims 001111000 var 111 VI55ZE_gpitrvls pkprops"},
        {"PEQRESID", Row<QXProc_PEQRESID>, "5/1 types 444544 dims 001110 var 11111 VI55ZE_gppEqResid pkprops"},
        {"PSALTRESID", Row<QXProc_PSALTRESID>, "6/1 types 4445444 dims 0011100 var 111111 VI55ZE_gppSaltResid pkprops"},
        {"PKEQ_ELEC", Row<QXProc_PKEQ_ELEC>, "2/1 types 444 dims 010 var 11 VI55ZE_gpikeq_elec pkprops"},
        {"PKRXN_ELEC", Row<QXProc_PKRXN_ELEC>, "3/1 types 4444 dims 0010 var 111 VI55ZE_gpikrxn_elec pkprops"},
        {"PKRXN_ELEC_INIT", Row<QXProc_PKRXN_ELEC_INIT>,
         "4/1 types 44444 dims 00010 var 1111 VI55ZE_gpikrxn_init pkprops postset"},
        {"PACT_COEFF_LIQ", Row<QXProc_PACT_COEFF_LIQ>, "3/1 types 4444 dims 0011 var 111 VI55ZE_gpilax pkprops"},
        {"PFUGA_LIQ", Row<QXProc_PFUGA_LIQ>, "3/1 types 4444 dims 0011 var 111 VI55ZE_gpidlfu pkprops derivatives"},
        {"PFUGA_VAP", Row<QXProc_PFUGA_VAP>, "3/1 types 4444 dims 0011 var 111 VI55ZE_gpidvfu pkprops derivatives"},
        {"PACT_COEFF_LIQ_UNSYMMETRIC", Row<QXProc_PACT_COEFF_LIQ_UNSYMMETRIC>,
         "4/1 types 44454 dims 00111 var 1111 VI55ZE_gpiluax pkprops"},
        {"PACT_COEFF_LIQ_INIT", Row<QXProc_PACT_COEFF_LIQ_INIT>,
         "5/1 types 444454 dims 100110 var 11111 VI55ZE_gpiluaxini pkprops postset"},
        {"PFUGA_MOL_LIQP", Row<QXProc_PFUGA_MOL_LIQP>,
         "6/1 types 4444444 dims 0010101 var 111111 VI55ZE_gpipful pkprops"},
        {"PFUGA_MOL_VAPP", Row<QXProc_PFUGA_MOL_VAPP>,
         "6/1 types 4444444 dims 0010101 var 111111 VI55ZE_gpipfuv pkprops"},
        {"PFUGA_SOL", Row<QXProc_PFUGA_SOL>, "3/1 types 4444 dims 0011 var 111 VI55ZE_gpisfu pkprops"},
        {"PPARAM", Row<QXProc_PPARAM>, "2/1 types 524 dims 001 var 00 VI55ZE_gpipp pkprops"},
        {"PPARAMT", Row<QXProc_PPARAMT>, "2/1 types 524 dims 002 var 00 VI55ZE_gpippt pkprops"},
        {"PPARAMBIN", Row<QXProc_PPARAMBIN>, "2/1 types 524 dims 002 var 00 VI55ZE_gpipb pkprops"},
        {"PPARAMBINT", Row<QXProc_PPARAMBINT>, "2/1 types 524 dims 003 var 00 VI55ZE_gpipbt pkprops"},
        {"PREACTIONP_MOL", Row<QXProc_PREACTIONP_MOL>,
         "6/3 types 444445444 dims 001121112 var 111111 VI55ZE_gpiprxn pkprops precall"},
        {"PREACTIONPIO_MOL", Row<QXProc_PREACTIONPIO_MOL>,
         "7/4 types 44444454444 dims 00123211232 var 1111111 VI55ZE_gpiprio pkprops"},
        {"PREACTIONPZN_MOL", Row<QXProc_PREACTIONPZN_MOL>,
         "8/5 types 4444444544444 dims 0012312112312 var 11111111 VI55ZE_gpiprzn pkprops"},
    };
    // Guards against a row being dropped or added unnoticed; the number has to change together
    // with the table.
    EXPECT_EQ(std::size(cases), 28u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row(), c.expected);
    }
}

// ---- layouts and labels ----

// What a call statement makes of a declaration: the buffer layout, the counting pass's nonzeros
// and equations, and the labels of the procedure equations.
struct Layout {
    // A text element takes five units, an integer or a real takes one. The first layout case thus
    // needs 5 + 1 + 2 * 3 = 12 units.
    int32_t units = 0;
    std::vector<int32_t> offsets;  // first unit of every argument
    // One entry per dimension of each argument in order; scalars add none. A vector followed by a
    // 2 by 3 matrix would give three entries.
    std::vector<int32_t> sizes;    // the dimension-size table
    // Equals the number of dimensions the inputs have together, so it is 0 when the inputs are all
    // scalars, even by-value ones.
    int32_t firstOutputSize = 0;   // where the outputs' sizes begin in it
    // Scalar outputs times the free input elements plus one, the extra one being the output's own
    // variable. Three outputs with five free inputs give 3 * (5 + 1) = 18.
    int32_t nonzeros = 0;
    std::vector<std::string> labels;
    bool nullCall = false;  // the call was handed over without a procedure
    bool operator==(const Layout&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this operator. A field added to
// Layout joins the defaulted comparison by itself but has to be added here by hand to be visible
// in a failure.
std::ostream& operator<<(std::ostream& os, const Layout& l) {
    os << "units " << l.units << " offsets";
    for (int32_t o : l.offsets) os << " " << o;
    os << " sizes";
    for (int32_t s : l.sizes) os << " " << s;
    os << " from " << l.firstOutputSize << " nonzeros " << l.nonzeros << " labels";
    for (const auto& s : l.labels) os << " " << s;
    return os << (l.nullCall ? " null call" : "");
}

template <class W, class Declare>
Layout LayoutOf(const Declare& declare) {
    // The same declaration is run twice, first on a counting object and then on a stored one. The
    // expectations near the end hold the two passes against each other, so a declaration must make
    // the same calls each time it is run.
    Layout out;
    QX_COMPONENTLISTNAME list;
    proctest::Owner owner;
    int32_t equations = 0;
    {
        // The first constructor argument selects the counting pass. It yields the number of
        // nonzeros, which sizes the index buffers further down, so it has to come first.
        W counting(true, 0, &list);
        declare(counting);
        out.nonzeros = counting.NZAndEqnContribution(&owner, 1, equations);
    }
    qxrec::Recorder trace;
    // Allocated with new because the object is given up through Release at the end, not by a
    // scope. Everything the layout needs is read before that call.
    auto* w = new W(false, 0, &list);
    Store(*w, declare);
    out.units = w->ArgumentUnits();
    // The length of the size table is not asked for but summed from the class's dimension counts
    // while the offsets are collected.
    int32_t dims = 0;
    for (int32_t i = 0; i < W::TotalArgs(); ++i) {
        out.offsets.push_back(w->GetOffset(i));
        dims += W::Dimensions(i);
    }
    for (int32_t i = 0; i < dims; ++i) out.sizes.push_back(w->DimensionSize(i));
    out.firstOutputSize = w->FirstOutputDimension();
    // One spare element keeps the buffers non-empty when there are no nonzeros, as in the
    // empty-output cases, so that p and q still point to real storage.
    std::vector<int32_t> pb(static_cast<size_t>(out.nonzeros) + 1), qb(pb.size());
    int32_t* p = pb.data();
    int32_t* q = qb.data();
    int32_t counter = 0;
    // Moves p and q forward past the entries it writes and raises counter for each equation. Both
    // are compared with the counting pass below.
    w->CreateEquationsAndSetGroup(1, 1, p, q, counter, &owner, "", 0);
    for (auto& r : trace.Select(&owner, {zkt::EventKind::Equation, zkt::EventKind::ProcCall})) {
        if (r.kind == zkt::EventKind::Equation) out.labels.push_back(r.name);
        // A call event without an object marks the case with no outputs: there is then no equation
        // for a procedure to serve.
        if (r.kind == zkt::EventKind::ProcCall) out.nullCall = r.object == nullptr;
    }
    EXPECT_EQ(counter, equations);           // both passes agree on the equations
    EXPECT_EQ(p - pb.data(), out.nonzeros);  // and on their occurring variables
    w->Release();
    return out;
}

// "[o_1]" to "[o_n]".
std::vector<std::string> Labels(int32_t output, int32_t n) {
    std::vector<std::string> out;
    // Elements are numbered in one flat run whatever the shape, so a 2 by 3 matrix as first output
    // gives "[1_1]" to "[1_6]". Scalar outputs carry no element number and are written out by hand
    // as "[4]". With n of 0 the result is empty.
    for (int32_t k = 1; k <= n; ++k) out.push_back("[" + std::to_string(output) + "_" + std::to_string(k) + "]");
    return out;
}

// The left operand is taken by value and extended, so chained sums build up from left to right and
// leave the named operands unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Variables to declare: free reals, real parameters (no solver variables) and texts.
struct Pool {
    // The parentheses ask for 48 default elements. The largest case below reaches index 36; a
    // bigger shape needs a bigger pool, because Array indexes without a bounds check.
    std::vector<QX_REALVARIABLE> reals = std::vector<QX_REALVARIABLE>(48);
    std::vector<QX_REALPARAMETER> parameters = std::vector<QX_REALPARAMETER>(4);
    std::vector<QX_STRINGPARAMETER> texts = std::vector<QX_STRINGPARAMETER>(4);
};

// An array argument of the given sizes over the pool's variables from first on.
template <class W, class V>
void Array(W& w, std::vector<V>& pool, size_t first, std::initializer_list<int32_t> sizes) {
    // The order matters: the argument is opened, then its sizes are given, then its elements. A
    // size of 0 is still recorded but makes n 0, so no element follows.
    w.Argument();
    size_t n = 1;
    for (int32_t s : sizes) {
        w.SetDimensionSize(s);
        n *= static_cast<size_t>(s);
    }
    for (size_t e = 0; e < n; ++e) w.Element(pool[first + e]);
}

// By-value texts and integers, text vectors, matrices and three-dimensional arrays, empty arrays,
// and vectors of another list's length: each statement's layout, counts and labels.
TEST(ActivityProcedures, LayoutsAndLabelsOfTheShapes) {
    // The cases capture the pool by reference and reuse the same variables from index 0. This
    // works because each case builds and releases its own wrapper before the next one runs.
    Pool v;
    auto& r = v.reals;
    struct Case {
        const char* what;
        // Wrapped in std::function since each case instantiates LayoutOf for its own class and
        // declaration. The work is done when the loop below calls it, not while the table is
        // built.
        std::function<Layout()> run;
        // Braced values follow the field order of Layout: units, offsets, sizes, first output
        // size, nonzeros, labels, null call.
        Layout expected;
    };
    const std::vector<Case> cases = {
        {"a by-value name and integer, a matrix out",
         [&] {
             // The text starts at 0 and fills five units, the integer sits at 5 and the matrix
             // begins at 6. Neither by-value input is a variable, so each of the six outputs has
             // just its own nonzero.
             return LayoutOf<QXProc_PPARAMBIN>([&](auto& w) {
                 w.Argument("MW");
                 w.Argument(int32_t{1});
                 Array(w, r, 0, {2, 3});
             });
         },
         {12, {0, 5, 6}, {2, 3}, 0, 6, Labels(1, 6), false}},
        {"a three-dimensional array out",
         [&] {
             return LayoutOf<QXProc_PPARAMBINT>([&](auto& w) {
                 w.Argument("MW");
                 w.Argument(int32_t{1});
                 Array(w, r, 0, {2, 3, 4});
             });
         },
         {30, {0, 5, 6}, {2, 3, 4}, 0, 24, Labels(1, 24), false}},
        {"an empty vector out",
         [&] {
             // The empty output begins at unit 6, which is also the total. Without outputs there
             // is no equation and no nonzero, and the call is handed over null.
             return LayoutOf<QXProc_PPARAM>([&](auto& w) {
                 w.Argument("MW");
                 w.Argument(int32_t{1});
                 Array(w, r, 0, {0});
             });
         },
         {6, {0, 5, 6}, {0}, 0, 0, {}, true}},
        {"a by-value name, two scalars, a vector in and out",
         [&] {
             // Five free inputs, the three vector elements and the two scalars, meet three
             // outputs. The name adds five units but no nonzero: 5 + 3 + 1 + 1 + 3 = 13 units.
             return LayoutOf<QXProc_PPROPZTP>([&](auto& w) {
                 w.Argument("SG");
                 Array(w, r, 0, {3});
                 w.Argument(r[3]);
                 w.Argument(r[4]);
                 Array(w, r, 5, {3});
             });
         },
         {13, {0, 5, 8, 9, 10}, {3, 3}, 1, 3 * (5 + 1), Labels(1, 3), false}},
        {"empty vectors in and out",
         [&] {
             // An empty vector shares its offset with the argument after it, hence 5 twice. The
             // two scalars are still free inputs, but with no outputs they yield no nonzeros.
             return LayoutOf<QXProc_PPROPZTP>([&](auto& w) {
                 w.Argument("SG");
                 Array(w, r, 0, {0});
                 w.Argument(r[3]);
                 w.Argument(r[4]);
                 Array(w, r, 5, {0});
             });
         },
         {7, {0, 5, 5, 6, 7}, {0, 0}, 1, 0, {}, true}},
        {"a text vector of the chemistry's length between vectors of the flash's",
         [&] {
             // The two texts fill units 5 to 14, giving 1 + 1 + 3 + 10 + 3 + 1 = 19 in total.
             // Texts and parameters take up buffer space but are not free, so the single equation
             // has two scalars, three vector elements and its own output.
             return LayoutOf<QXProc_PEQRESID>([&](auto& w) {
                 w.Argument(r[0]);
                 w.Argument(r[1]);
                 Array(w, r, 2, {3});
                 Array(w, v.texts, 0, {2});
                 Array(w, v.parameters, 0, {3});
                 w.Argument(r[5]);
             });
         },
         {19, {0, 1, 2, 5, 15, 18}, {3, 2, 3}, 3, 1 * (2 + 3 + 1), {"[1]"}, false}},
        {"three vectors and three scalars out",
         [&] {
             // Of the four size entries the first belongs to the input vector, so the outputs'
             // entries start at 1. Three vectors of two and three scalars make nine outputs, each
             // with four free inputs and itself: 45 nonzeros.
             return LayoutOf<QXProc_PTRUECMPVLS>([&](auto& w) {
                 w.Argument(r[0]);
                 w.Argument(r[1]);
                 for (size_t first : {2, 4, 6, 8}) Array(w, r, first, {2});
                 for (size_t i : {10, 11, 12}) w.Argument(r[i]);
             });
         },
         {13,
          {0, 1, 2, 4, 6, 8, 10, 11, 12},
          {2, 2, 2, 2},
          1,
          9 * (4 + 1),
          Labels(1, 2) + Labels(2, 2) + Labels(3, 2) + std::vector<std::string>{"[4]", "[5]", "[6]"},
          false}},
        {"three empty vectors out",
         [&] {
             // The scalar outputs keep the labels 4 to 6 although the three outputs before them
             // are empty: labels count arguments, not equations. The call is not null, since three
             // equations remain.
             return LayoutOf<QXProc_PTRUECMPVLS>([&](auto& w) {
                 w.Argument(r[0]);
                 w.Argument(r[1]);
                 for (size_t first : {2, 4, 6, 8}) Array(w, r, first, {0});
                 for (size_t i : {10, 11, 12}) w.Argument(r[i]);
             });
         },
         {5, {0, 1, 2, 2, 2, 2, 2, 3, 4}, {0, 0, 0, 0}, 1, 3 * (2 + 1), {"[4]", "[5]", "[6]"}, false}},
        {"matrices, three-dimensional arrays and a text vector in, arrays of each out",
         [&] {
             // The input shapes need 1 + 2 + 3 + 2 + 1 = 9 size entries, which is where the
             // outputs' sizes begin. Ten free inputs and 1 + 1 + 24 + 1 = 27 outputs give 27 * 11
             // = 297 nonzeros. The two texts account for the jump from offset 10 to 20.
             return LayoutOf<QXProc_PREACTIONPIO_MOL>([&](auto& w) {
                 w.Argument(r[0]);
                 w.Argument(r[1]);
                 Array(w, r, 2, {2});
                 Array(w, r, 4, {1, 2});
                 Array(w, r, 6, {1, 1, 2});
                 Array(w, r, 8, {2, 1});
                 Array(w, v.texts, 0, {2});
                 Array(w, r, 10, {1});
                 Array(w, r, 11, {1, 1});
                 Array(w, r, 12, {2, 3, 4});
                 Array(w, r, 36, {1, 1});
             });
         },
         {47,
          {0, 1, 2, 4, 6, 8, 10, 20, 21, 22, 46},
          {2, 1, 2, 1, 1, 2, 2, 1, 2, 1, 1, 1, 2, 3, 4, 1, 1},
          9,
          27 * (10 + 1),
          Labels(1, 1) + Labels(2, 1) + Labels(3, 24) + Labels(4, 1),
          false}},
        {"an empty input vector, a scalar out",
         [&] {
             // The empty input and the output share offset 2. The empty vector keeps its entry of
             // 0 in the size table, so the first output size is 1 and not 0.
             return LayoutOf<QXProc_PKRXN_ELEC>([&](auto& w) {
                 w.Argument(r[0]);
                 w.Argument(r[1]);
                 Array(w, r, 2, {0});
                 w.Argument(r[3]);
             });
         },
         {3, {0, 1, 2, 2}, {0}, 1, 1 * (2 + 1), {"[1]"}, false}},
        {"a vector first and a text vector last in",
         [&] {
             // The argument list may open with an array: the scalars then follow at 2 and 3. The
             // texts span units 6 to 15, and the six reals before them are the free inputs of the
             // one equation.
             return LayoutOf<QXProc_PACT_COEFF_LIQ_INIT>([&](auto& w) {
                 Array(w, r, 0, {2});
                 w.Argument(r[2]);
                 w.Argument(r[3]);
                 Array(w, r, 4, {2});
                 Array(w, v.texts, 0, {2});
                 w.Argument(r[6]);
             });
         },
         {17, {0, 2, 3, 4, 6, 16}, {2, 2, 2}, 3, 1 * (6 + 1), {"[1]"}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
}

// ---- evaluations through the stand-in property library ----

class PropertyLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so a missing
        // library gives one clear message per test instead of a row of failed numbers.
        ASSERT_FALSE(zkt::FindProcedureLibrary("pkprops").empty()) << "the property library was not found";
    }

    // Calls of an entry that reached the host's check, and the mapped call type of the last one.
    int32_t Calls(const char* entry) const {
        // Counts over the whole test so far, whichever wrapper made the call. Expected values are
        // therefore running totals and shift when an evaluation is inserted before them.
        int32_t n = 0;
        for (auto& r : trace.Select(nullptr, {zkt::EventKind::ProcCheck})) n += r.name == entry;
        return n;
    }
    int32_t LastType(const char* entry) const {
        // Stays -1 if the entry has not been called; otherwise the last match overwrites the
        // earlier ones.
        int32_t type = -1;
        for (auto& r : trace.Select(nullptr, {zkt::EventKind::ProcCheck}))
            if (r.name == entry) type = r.n1;
        return type;
    }

    // GoogleTest builds a new fixture for each test, so the counts start from nothing every time.
    qxrec::Recorder trace;
};

// The residuals of a declared wrapper and its status.
template <class W>
std::vector<double> Residuals(W& w, int32_t& status) {
    // A residual is the output variable's value minus the procedure's result. With an output of
    // 1.2 and a result of 1 it is 0.2.
    std::vector<double> r(static_cast<size_t>(w.HostOutputs()));
    int32_t count = 0;
    status = w.Residuals(r.data(), count);
    return r;
}
// The procedure's results: each output's value minus its residual.
template <class W>
std::vector<double> Results(W& w, int32_t& status) {
    // Subtracting the residual cancels the output's value, so tests need not set the outputs
    // first. The cancellation costs digits when the output is far larger than the result: an
    // output of 1 would turn a result of 1e-20 into 0. OutputVar counts from 1, the vector from 0.
    std::vector<double> r = Residuals(w, status);
    for (size_t k = 0; k < r.size(); ++k)
        r[k] = QX_ProcedureType::Real(*w.OutputVar(static_cast<int32_t>(k + 1))) - r[k];
    return r;
}
template <class W>
std::vector<double> Jacobian(W& w, int32_t& status) {
    // One row per output, stored one after the other. Column 0 is the derivative by the output
    // itself, which is 1, and the free inputs follow in declaration order. With T, P and two
    // fractions a row has five entries, so j[2] and j[7] are the pressure derivatives of the two
    // outputs.
    std::vector<double> j(static_cast<size_t>(w.HostOutputs()) * static_cast<size_t>(w.FreeInputElements() + 1));
    int32_t count = 0;
    status = w.Jacobian(j.data(), count);
    EXPECT_EQ(static_cast<size_t>(count), j.size());
    return j;
}

// Ideal activity coefficients (call type 0, forward differences) and fugacity coefficients with the
// procedure's derivatives (call type 4, no call of the Jacobian's own).
TEST_F(PropertyLibrary, ActivityAndFugacityCoefficients) {
    QX_COMPONENTLISTNAME list;
    // Each component name ends with a quotation mark, the last one too. The order of names is the
    // order of the vector elements declared below.
    list.Reset(QX_StrSetValue("WATER\"METHANOL\""));
    QX_REALVARIABLE t, p, x1, x2, c1, c2;
    Set(t, 100.0);
    Set(p, 1.01325);
    Set(x1, 0.6);
    Set(x2, 0.4);
    // One declaration serves the three classes because they share the shape of two scalars, an
    // input vector and an output vector. The wrappers therefore also share the variables, and a
    // later Set affects them all.
    auto declare = [&](auto& d) {
        d.Argument(t);
        d.Argument(p);
        Vector(d, std::vector<QX_REALVARIABLE*>{&x1, &x2});
        Vector(d, std::vector<QX_REALVARIABLE*>{&c1, &c2});
    };
    int32_t status = 0;

    QXProc_PACT_COEFF_LIQ gamma(false, 0, &list);
    Store(gamma, declare);
    Set(c1, 1.2);
    Set(c2, 1.0);
    auto r = Residuals(gamma, status);
    EXPECT_EQ(status, 0);
    // An ideal coefficient is exactly 1, so the residual is 1.2 - 1. That difference is not
    // exactly 0.2 in binary, hence the tolerance; the second one, 1 - 1, is exact.
    EXPECT_NEAR(r[0], 0.2, 1e-12);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(LastType("VI55ZE_gpilax"), 0);
    auto j = Jacobian(gamma, status);
    // Constant coefficients make each forward difference exactly 0, which leaves the unit entry at
    // the start of each row.
    EXPECT_EQ(j, (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // The residual call before supplies the base point, so the Jacobian adds four probes for T, P
    // and the two fractions and no fifth call.
    EXPECT_EQ(Calls("VI55ZE_gpilax"), 1 + 4);  // one probe per free input

    QXProc_PFUGA_LIQ liquid(false, 0, &list);
    Store(liquid, declare);
    const auto phi = Results(liquid, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(LastType("VI55ZE_gpidlfu"), 4);
    EXPECT_NEAR(phi[0], 1.0, 0.15);  // water boils near 100 C at 1 atm (the correlation is 10 % low)
    EXPECT_GT(phi[1], 3.0);
    EXPECT_LT(phi[1], 4.0);
    j = Jacobian(liquid, status);
    EXPECT_EQ(status, 0);
    // The residual request already fetched the derivatives, and the inputs have not changed since,
    // so the Jacobian is answered from what is stored.
    EXPECT_EQ(Calls("VI55ZE_gpidlfu"), 1);
    // The coefficient is Psat/P, so the residual's derivative by P is +Psat/P^2, which is the
    // coefficient divided by P.
    EXPECT_NEAR(j[2], phi[0] / 1.01325, 1e-12);  // d(c - Psat/P)/dP
    EXPECT_NEAR(j[7], phi[1] / 1.01325, 1e-12);
    // The coefficient does not depend on composition. One entry of each row is sampled: the first
    // fraction for the first output, the second fraction for the second.
    EXPECT_EQ(j[3], 0.0);
    EXPECT_EQ(j[9], 0.0);
    // The temperature column against a difference quotient of the residuals.
    r = Residuals(liquid, status);
    // The Jacobian and the first residuals were taken at 100, before this step. The outputs stay
    // as they are, so the change in the residuals comes from temperature alone.
    Set(t, 100.001);
    const auto r2 = Residuals(liquid, status);
    EXPECT_NEAR(j[1], (r2[0] - r[0]) / 0.001, 1e-3 * std::fabs(j[1]));
    EXPECT_NEAR(j[6], (r2[1] - r[1]) / 0.001, 1e-3 * std::fabs(j[6]));

    // Unit vapour coefficients with outputs of 1 give residuals of exactly 0, so the comparison
    // needs no tolerance. The temperature is still 100.001 here, which has no effect on them.
    Set(c1, 1.0);
    Set(c2, 1.0);
    QXProc_PFUGA_VAP vapour(false, 0, &list);
    Store(vapour, declare);
    EXPECT_EQ(Residuals(vapour, status), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(Jacobian(vapour, status), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(LastType("VI55ZE_gpidvfu"), 4);
    EXPECT_EQ(Calls("VI55ZE_gpidvfu"), 1);

    list.Reset(QX_StrSetValue("WATER\""));  // X no longer matches the list: a failure
    // The temperature changes as well so that the request differs from the stored one; with equal
    // inputs the earlier results could answer it and the mismatch would go unseen.
    Set(t, 90.0);
    Residuals(vapour, status);
    EXPECT_EQ(status, zkt::kProcFailed);
}

// The dissociation of water and the solubility of salt: equilibrium constants, residuals at
// equilibrium, and the order of the mole fractions, types, coefficients and slack.
TEST_F(PropertyLibrary, ElectrolyteEquilibrium) {
    QX_COMPONENTLISTNAME water;
    water.Reset(QX_StrSetValue("WATER\"H+\"OH-\""));
    QX_REALPARAMETER nu[4];
    // Fills nu from the front and leaves later entries as they were; it must not be given more
    // than four values.
    auto coefficients = [&](std::initializer_list<double> values) {
        size_t i = 0;
        for (double value : values) nu[i++].SetUser(SUValue(value));
    };
    // One water gives one hydrogen and one hydroxide ion: reactants are negative, products
    // positive, in the order of the component list.
    coefficients({-1.0, 1.0, 1.0});
    const std::vector<QX_REALPARAMETER*> stoic{&nu[0], &nu[1], &nu[2]};
    QX_REALVARIABLE t, p, k;
    Set(t, 25.0);
    Set(p, 1.0);
    int32_t status = 0;

    QXProc_PKEQ_ELEC keq(false, 0, &water);
    Store(keq, [&](auto& d) {
        d.Argument(t);
        Vector(d, stoic);
        d.Argument(k);
    });
    EXPECT_NEAR(std::log10(Results(keq, status)[0]), -14.0, 0.03);
    Set(t, 60.0);
    EXPECT_NEAR(std::log10(Results(keq, status)[0]), -13.0, 0.1);
    Set(t, 250.0);  // beyond the aqueous data
    Residuals(keq, status);
    EXPECT_EQ(status, zkt::kProcFailed);
    // The wrappers read the shared temperature at each evaluation, so it is put back before the
    // residuals at 25 are tested.
    Set(t, 25.0);

    // Molalities of 1e-7 for both ions: at equilibrium. Twice the hydrogen ion: Q/K twice.
    QX_STRINGPARAMETER types[4];
    types[0].SetUser(SUValue("VLE", SU_TEXT));
    types[1].SetUser(SUValue("Ion", SU_TEXT));
    types[2].SetUser(SUValue("Ion", SU_TEXT));
    QX_REALVARIABLE x[4], resid;
    Set(resid, 0.0);
    // One minus the two ion fractions of about 1.8e-9 each. A molality becomes a mole fraction by
    // multiplying with water's 0.018015 kg/mol and with water's own fraction.
    const double xw = 0.999999996;
    Set(x[0], xw);
    Set(x[1], 1e-7 * 0.018015 * xw);
    Set(x[2], 1e-7 * 0.018015 * xw);
    QXProc_PEQRESID eq(false, 0, &water);
    Store(eq, [&](auto& d) {
        d.Argument(t);
        d.Argument(p);
        Vector(d, std::vector<QX_REALVARIABLE*>{&x[0], &x[1], &x[2]});
        Vector(d, std::vector<QX_STRINGPARAMETER*>{&types[0], &types[1], &types[2]});
        Vector(d, stoic);
        d.Argument(resid);
    });
    // With the output at 0 this is 1 - Q/K. Q is 1e-7 * 1e-7 = 1e-14, and K is near but not
    // exactly that, so the tolerance is wide and the value is kept for the exact relation tested
    // next.
    const double atEquilibrium = Residuals(eq, status)[0];
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(atEquilibrium, 0.0, 0.05);
    // Doubling Q turns a = 1 - Q/K into 1 - 2Q/K, which equals 2a - 1. Testing against a removes
    // the uncertainty in K, so the tolerance can be tight.
    Set(x[1], 2e-7 * 0.018015 * xw);
    // Q/K - 1 with Q doubled; the procedure's residual is its output less that.
    EXPECT_NEAR(Residuals(eq, status)[0], 2.0 * atEquilibrium - 1.0, 1e-9);
    // An absent product makes Q 0: the residual is still defined.
    Set(x[1], 0.0);
    // The output of 0 less (0 - 1) gives 1.
    EXPECT_NEAR(Residuals(eq, status)[0], 1.0, 1e-12);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(eq.FreeInputElements(), 5);  // T, P and X; the types and coefficients are parameters

    // Salt: saturated brine holds about 6.14 mol/kg; the slack enters with its own sign.
    QX_COMPONENTLISTNAME brine;
    brine.Reset(QX_StrSetValue("WATER\"NA+\"CL-\"NACL\""));
    // Water takes no part and the solid is the reactant, so Q is the product of the two ions.
    // These are the same parameter objects the two wrappers above hold, so those must not be
    // evaluated for the water reaction after this.
    coefficients({0.0, 1.0, 1.0, -1.0});
    types[3].SetUser(SUValue("Salt", SU_TEXT));
    // About 0.0885 for each ion, from the molality and a water fraction of 0.8.
    const double xi = 6.14 * 0.018015 * 0.8;
    Set(x[0], 0.8);
    Set(x[1], xi);
    Set(x[2], xi);
    // The solid has no amount in the liquid, yet the residual has to be defined and near 0 at
    // saturation.
    Set(x[3], 0.0);
    QX_REALVARIABLE slack;
    Set(slack, 0.0);
    QXProc_PSALTRESID salt(false, 0, &brine);
    Store(salt, [&](auto& d) {
        d.Argument(t);
        d.Argument(p);
        Vector(d, std::vector<QX_REALVARIABLE*>{&x[0], &x[1], &x[2], &x[3]});
        Vector(d, std::vector<QX_STRINGPARAMETER*>{&types[0], &types[1], &types[2], &types[3]});
        Vector(d, std::vector<QX_REALPARAMETER*>{&nu[0], &nu[1], &nu[2], &nu[3]});
        d.Argument(slack);
        d.Argument(resid);
    });
    const double saturated = Residuals(salt, status)[0];
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(saturated, 0.0, 0.01);
    Set(slack, 0.5);
    // The slack raises the procedure's result by 0.5, and since the result is subtracted from the
    // output, the residual falls by the same 0.5.
    EXPECT_NEAR(Residuals(salt, status)[0], saturated - 0.5, 1e-12);
}

// Apparent to true components: a salt dissolves when its ions are in the list and stays a solid
// otherwise; every true component is found in the phases in its true amount.
TEST_F(PropertyLibrary, TrueComponents) {
    struct Case {
        const char* components;
        std::vector<double> z;
        // Not normalised: dissolving 0.1 of salt into two ions makes the amounts sum to 1.1. The
        // loop divides by that sum before it compares mole fractions.
        std::vector<double> trueAmounts;  // per apparent mole
        // Given per apparent mole like the amounts above, and divided by the same total before it
        // is compared.
        double solidFraction;
        bool vapour;  // a vapour phase forms
    };
    // The first list names both ions, so the salt's 0.1 turns into 0.1 of each and nothing stays
    // solid. The second has no ions, so its 0.1 remains as a solid and the total stays 1.
    const Case cases[] = {
        {"WATER\"METHANE\"NACL\"NA+\"CL-\"", {0.8, 0.1, 0.1, 0.0, 0.0}, {0.8, 0.1, 0.0, 0.1, 0.1}, 0.0, true},
        {"WATER\"NACL\"", {0.9, 0.1}, {0.9, 0.1}, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        QX_COMPONENTLISTNAME list;
        list.Reset(QX_StrSetValue(c.components));
        const size_t n = c.z.size();
        QX_REALVARIABLE t, p, vf, sf, ratio;
        std::vector<QX_REALVARIABLE> z(n), y(n), x(n), s(n);
        // The pointers lead into the vectors' storage, so the vectors must keep their size while
        // the wrapper is in use.
        auto all = [](std::vector<QX_REALVARIABLE>& v) {
            std::vector<QX_REALVARIABLE*> out;
            for (auto& e : v) out.push_back(&e);
            return out;
        };
        Set(t, 25.0);
        Set(p, 10.0);
        for (size_t i = 0; i < n; ++i) Set(z[i], c.z[i]);
        QXProc_PTRUECMPVLS w(false, 0, &list);
        Store(w, [&](auto& d) {
            d.Argument(t);
            d.Argument(p);
            for (auto* v : {&z, &y, &x, &s}) Vector(d, all(*v));
            d.Argument(vf);
            d.Argument(sf);
            d.Argument(ratio);
        });
        int32_t status = 0;
        auto r = Results(w, status);
        // Fatal on purpose: the pointers below index the result by position and would run past its
        // end if it were shorter.
        ASSERT_EQ(status, 0);
        ASSERT_EQ(r.size(), 3 * n + 3);
        // Results come in declaration order: vapour, liquid and solid fractions of n each, then
        // the three scalars. For five components the scalars sit at 15, 16 and 17.
        const double* ry = &r[0];
        const double* rx = &r[n];
        const double* rs = &r[2 * n];
        const double rvf = r[3 * n], rsf = r[3 * n + 1], rratio = r[3 * n + 2];
        double total = 0.0;
        for (double a : c.trueAmounts) total += a;
        // The ratio is true moles per apparent mole, 1.1 in the first case. The phase fractions
        // are relative to true moles, which is why the solid amount is divided by the total.
        EXPECT_NEAR(rratio, total, 1e-12);
        EXPECT_NEAR(rsf, c.solidFraction / total, 1e-12);
        EXPECT_EQ(rvf > 0.0, c.vapour);
        for (size_t i = 0; i < n; ++i) {
            // Material balance over the phases; the liquid share is what vapour and solid leave.
            // In the first case each ion must come to 0.1 / 1.1, about 0.0909.
            const double found = rvf * ry[i] + (1.0 - rvf - rsf) * rx[i] + rsf * rs[i];
            EXPECT_NEAR(found, c.trueAmounts[i] / total, 1e-9) << i;
        }
    }
}

// A parameter looked up by name and data set, given by value or as parameters of the model; the
// results serve every later request until an input changes, and the Jacobian is the unit entries
// alone.
TEST_F(PropertyLibrary, ParameterTableAndTheCallCache) {
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\"METHANE\""));
    QX_REALVARIABLE out[2];
    Set(out[0], 0.0);
    Set(out[1], 0.0);
    auto lookup = [&](const char* name, int32_t set) {
        // Name and set are copied into the closure because they are parameters of lookup and gone
        // when it returns; the outputs are reached by reference.
        return [&, name, set](auto& d) {
            d.Argument(name);
            d.Argument(set);
            Vector(d, std::vector<QX_REALVARIABLE*>{&out[0], &out[1]});
        };
    };
    QXProc_PPARAM w(false, 0, &list);
    Store(w, lookup("MW", 1));
    int32_t status = 0;
    // The outputs are 0, so a residual is the parameter with its sign reversed.
    EXPECT_EQ(Residuals(w, status), (std::vector<double>{-18.015, -16.043}));
    EXPECT_EQ(status, 0);
    Residuals(w, status);
    // With no free inputs a row is just the unit entry, so two outputs give two numbers.
    EXPECT_EQ(Jacobian(w, status), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(Calls("VI55ZE_gpipp"), 1);

    // The name and the integer as parameters of the model: packed from their values at each call.
    QX_STRINGPARAMETER name;
    QX_INTEGERPARAMETER set;
    name.SetUser(SUValue("TC", SU_TEXT));
    set.SetUser(SUValue(int32_t{1}));
    QXProc_PPARAM byReference(false, 0, &list);
    Store(byReference, [&](auto& d) {
        d.Argument(name);
        d.Argument(set);
        Vector(d, std::vector<QX_REALVARIABLE*>{&out[0], &out[1]});
    });
    EXPECT_EQ(byReference.FreeInputElements(), 0);
    // The table is in kelvin and the result in degrees Celsius: 647.10 becomes 373.95. Methane's
    // lies below zero, so its residual is positive.
    EXPECT_EQ(Residuals(byReference, status), (std::vector<double>{-(647.10 - 273.15), -(190.56 - 273.15)}));
    // A changed parameter value counts as a changed input. The entry is called again, which makes
    // three calls in total: one for the first wrapper and two for this one.
    name.SetUser(SUValue("MW", SU_TEXT));
    EXPECT_EQ(Residuals(byReference, status), (std::vector<double>{-18.015, -16.043}));
    EXPECT_EQ(Calls("VI55ZE_gpipp"), 3);

    // An unknown name and a known name with a data set that is not there must both end in a
    // failure status.
    for (auto [text, number] : {std::pair{"NOSUCH", 1}, std::pair{"MW", 2}}) {
        SCOPED_TRACE(text);
        QXProc_PPARAM bad(false, 0, &list);
        Store(bad, lookup(text, number));
        Residuals(bad, status);
        EXPECT_EQ(status, zkt::kProcFailed);
    }
}

// Specific gravity and Watson factor by name, and the pH of water and of an acid.
TEST_F(PropertyLibrary, StreamPropertiesAndPh) {
    QX_COMPONENTLISTNAME hexane, water, acid;
    hexane.Reset(QX_StrSetValue("N-HEXANE\""));
    water.Reset(QX_StrSetValue("WATER\""));
    acid.Reset(QX_StrSetValue("WATER\"H+\""));
    QX_REALVARIABLE z1, z2, value, t, p;
    Set(z1, 1.0);
    int32_t status = 0;
    // Builds a fresh wrapper per lookup, so no result carries over from one name to the next. The
    // status is shared and overwritten each time, so a check of it speaks for the latest lookup.
    auto property = [&](QX_COMPONENTLISTNAME& list, const char* name) {
        QXProc_PPROPZ w(false, 0, &list);
        Store(w, [&](auto& d) {
            d.Argument(name);
            Vector(d, std::vector<QX_REALVARIABLE*>{&z1});
            d.Argument(value);
        });
        return Results(w, status)[0];
    };
    EXPECT_NEAR(property(water, "SG"), 1.0, 0.01);
    EXPECT_NEAR(property(hexane, "SG"), 0.66, 0.02);
    EXPECT_NEAR(property(hexane, "WAT"), 12.8, 0.3);
    EXPECT_EQ(status, 0);
    property(hexane, "CETANENO");
    EXPECT_EQ(status, zkt::kProcFailed);

    Set(t, 25.0);
    Set(p, 1.0);
    QXProc_PPH neutral(false, 0, &water);
    Store(neutral, [&](auto& d) {
        d.Argument(t);
        d.Argument(p);
        Vector(d, std::vector<QX_REALVARIABLE*>{&z1});
        d.Argument(value);
    });
    // Neutral water has half the ionisation exponent: 14 / 2 = 7 here and 13 / 2 = 6.5 at 60, in
    // line with the constants tested in the electrolyte test.
    EXPECT_NEAR(Results(neutral, status)[0], 7.0, 0.02);
    Set(t, 60.0);
    EXPECT_NEAR(Results(neutral, status)[0], 6.5, 0.05);

    Set(t, 25.0);
    Set(z1, 0.99);
    // Solving the same conversion backwards gives 1e-3 mol/kg, and its negative logarithm is the
    // expected 3. The tight tolerance holds because the pH follows from the molality alone.
    Set(z2, 1e-3 * 0.018015 * 0.99);  // 1e-3 mol/kg
    QXProc_PPH ph(false, 0, &acid);
    Store(ph, [&](auto& d) {
        d.Argument(t);
        d.Argument(p);
        Vector(d, std::vector<QX_REALVARIABLE*>{&z1, &z2});
        d.Argument(value);
    });
    EXPECT_NEAR(Results(ph, status)[0], 3.0, 1e-9);
}

}  // namespace
