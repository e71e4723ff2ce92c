// The sparse factorisation of the solve (factor.h): KLU's analysis, factors and condition estimate.
#include "factor.h"

namespace qxrec::detail {

bool SparseLU::Factor(int32_t n, const int32_t* start, const int32_t* row, const double* values, bool samePattern,
                      bool conditioned) {
    if (!samePattern) Clear();
    if (m_numeric) klu_free_numeric(&m_numeric, &m_common);
    if (m_symbolic == nullptr)
        m_symbolic = klu_analyze(n, const_cast<int32_t*>(start), const_cast<int32_t*>(row), &m_common);
    if (m_symbolic == nullptr) return false;
    m_numeric = klu_factor(const_cast<int32_t*>(start), const_cast<int32_t*>(row), const_cast<double*>(values),
                           m_symbolic, &m_common);
    if (m_numeric == nullptr || m_common.status != KLU_OK) return false;
    // A pivot that is nothing beside the largest is a singular matrix in all but the rounding.
    if (conditioned && (klu_rcond(m_symbolic, m_numeric, &m_common) == 0 || !(m_common.rcond > 1e-14))) return false;
    m_n = n;
    return true;
}

void SparseLU::Clear() {
    if (m_numeric) klu_free_numeric(&m_numeric, &m_common);
    if (m_symbolic) klu_free_symbolic(&m_symbolic, &m_common);
}

}  // namespace qxrec::detail
