// The sparse factorisation of the solve: a square matrix in compressed columns, factored by KLU.
#pragma once

#include <klu.h>

#include <cstdint>

namespace qxrec::detail {

// A sparse square matrix factored by KLU; false from Factor when it is singular.
class SparseLU {
public:
    SparseLU() { klu_defaults(&m_common); }
    ~SparseLU() { Clear(); }
    SparseLU(const SparseLU&) = delete;
    SparseLU& operator=(const SparseLU&) = delete;

    // The pattern (n columns) is analysed on the first factorisation and kept while it is the same.
    // conditioned: whether a matrix whose pivots are nothing beside the largest counts as singular.
    bool Factor(int32_t n, const int32_t* start, const int32_t* row, const double* values, bool samePattern,
                bool conditioned = true);
    void Solve(double* b) { klu_solve(m_symbolic, m_numeric, m_n, 1, b, &m_common); }

private:
    void Clear();
    klu_common m_common;
    klu_symbolic* m_symbolic = nullptr;
    klu_numeric* m_numeric = nullptr;
    int32_t m_n = 0;
};

}  // namespace qxrec::detail
