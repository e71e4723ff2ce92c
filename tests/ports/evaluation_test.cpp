// The evaluation helpers' shared machinery on a small type whose helpers are written as generated
// helpers are: each names its set and its term, and the machinery walks and combines.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "frame/evaluation.h"
#include "frame/helpers.h"

namespace {

// A type with one helper of each kind. Its terms read the values of its own members: X(i) is the
// value at position i of the integer set S; the union collects k * M for k in 0 to N - 1.
struct Fixture {
    QX_IntSetValue S{nullptr};
    std::vector<double> X;
    int32_t N = 0;
    int32_t M = 1;
    int32_t termCalls = 0;

    double Term(const QX_IntegerSetIter& i) {
        ++termCalls;
        return X[static_cast<size_t>(i.Position())];
    }
    double Sigma1() {
        return qx::eval::Sigma(S, [&](QX_IntegerSetIter& i) { return Term(i); });
    }
    double Prod2(int32_t leaveOut) {
        return qx::eval::Prod(S, leaveOut, [&](QX_IntegerSetIter& i) { return Term(i); });
    }
    double Max3(int32_t n, double v) {
        return qx::eval::Max(S, n, v, [&](QX_IntegerSetIter& i) { return Term(i); });
    }
    double Min4(int32_t n, double v) {
        return qx::eval::Min(S, n, v, [&](QX_IntegerSetIter& i) { return Term(i); });
    }
    QX_SetValue& UnionFn5() {
        static QX_SetValue result(SU_SET);
        return qx::eval::Union(result, QX_IntSetValue(0, N - 1),
                               [&](QX_IntegerSetIter& k) { return qx::eval::SetOf(k.v() * M); });
    }
};

Fixture Over(std::vector<double> values) {
    Fixture f;
    f.S = QX_IntSetValue(1, static_cast<int32_t>(values.size()));
    f.X = std::move(values);
    return f;
}

TEST(EvaluationHelpers, SumsAndProducts) {
    EXPECT_EQ(Over({}).Sigma1(), 0.0);
    EXPECT_EQ(Over({3, 5, 7}).Sigma1(), 15.0);
    struct Case {
        std::vector<double> values;
        int32_t leaveOut;
        double product;
        int32_t termCalls;
    };
    for (const Case& c : std::vector<Case>{
             {{}, -1, 1.0, 0},
             {{3, 5, 7}, -1, 105.0, 3},
             {{3, 5, 7}, 0, 35.0, 2},  // the left-out term is not evaluated
             {{3, 5, 7}, 2, 15.0, 2},
             {{3, 5, 7}, 3, 105.0, 3},  // at or beyond the size: every element
             {{3, 5, 7}, 100, 105.0, 3},
             {{4}, 0, 1.0, 0},
         }) {
        Fixture f = Over(c.values);
        EXPECT_EQ(f.Prod2(c.leaveOut), c.product) << c.values.size() << " values, leaving out " << c.leaveOut;
        EXPECT_EQ(f.termCalls, c.termCalls) << c.values.size() << " values, leaving out " << c.leaveOut;
    }
}

TEST(EvaluationHelpers, ExtremesAndPositionTests) {
    EXPECT_EQ(Over({}).Max3(-1, 0.0), -DBL_MAX);
    EXPECT_EQ(Over({}).Min4(-1, 0.0), DBL_MAX);
    EXPECT_EQ(Over({3, 7, 5}).Max3(-1, 0.0), 7.0);
    EXPECT_EQ(Over({5, 3, 7}).Min4(-1, 0.0), 3.0);
    EXPECT_EQ(Over({-3, -7}).Max3(-1, 0.0), -3.0);
    // n >= 0: whether the term at position n equals v, past the end the untouched start.
    EXPECT_EQ(Over({3, 5, 7}).Max3(1, 5.0), 1.0);
    EXPECT_EQ(Over({3, 5, 7}).Max3(1, 4.0), 0.0);
    EXPECT_EQ(Over({3, 5, 7}).Min4(2, 7.0), 1.0);
    EXPECT_EQ(Over({3}).Max3(1, 3.0), -DBL_MAX);
    EXPECT_EQ(Over({3}).Min4(1, 3.0), DBL_MAX);
    EXPECT_EQ(Over({3, NAN}).Max3(1, NAN), 0.0);
}

TEST(EvaluationHelpers, UnionIsOneStaticSetThatEachCallRefills) {
    Fixture first;
    first.N = 3;
    first.M = 2;
    QX_SetValue& a = first.UnionFn5();
    EXPECT_EQ(a.Describe(), "{0, 2, 4}");

    // Another object's call clears the first result and refills the same storage.
    Fixture second;
    second.N = 2;
    second.M = 5;
    QX_SetValue& b = second.UnionFn5();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.Describe(), "{0, 5}");

    // Over an empty set the result is empty, although the call before filled it.
    second.N = 0;
    EXPECT_EQ(second.UnionFn5().SetSize(), 0);

    // Text terms: equal texts (case ignored) count once, in the order first met.
    static QX_SetValue texts(SU_SET);
    const char* const names[] = {"N1", "n1", "N2"};
    qx::eval::Union(texts, QX_IntSetValue(0, 2), [&](QX_IntegerSetIter& k) { return qx::eval::SetOf(names[k.v()]); });
    EXPECT_EQ(texts.Describe(), "{\"N1\", \"N2\"}");
}

}  // namespace
