// The host's start of a two-phase flash on the procedure basis at its bubble or dew point (see
// initialisers.h).
#include <cmath>
#include <string>

#include "initialisers.h"
#include "qxrec/session.h"

namespace qxrec {

void SaturationStart::Initialise(QX_ModelType& model, const std::function<bool(const QX_VarParam*)>& known) {
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    QX_VarParam* basis = find("FLASHBASIS");
    const char* text = basis ? QX_ProcedureType::String(*basis) : nullptr;
    if (text == nullptr || SUValue::CompareCI(text, "Procedure") != 0 || find("LF1") != nullptr) return;
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF");
    if (list == nullptr || t == nullptr || p == nullptr || vf == nullptr || !known(vf)) return;
    const double vapour = QX_ProcedureType::Real(*vf);
    if ((vapour != 0.0 && vapour != 1.0) || known(t) == known(p)) return;
    // The free one must take part in the model's own equations (a flash sub-model may hold
    // variables that take no part).
    QX_VarParam* free = known(p) ? t : p;
    bool named = false;
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens) named = named || token.object == free;
    const int32_t n = list->v().SetSize();
    if (!named || n < 1 || !m_isUnknown(free)) return;
    std::vector<double> feed;
    for (int32_t i = 0; i < n; ++i) {
        QX_VarParam* z = find("Z(" + JsonString(list->v().String(i)) + ")");
        if (z == nullptr || !known(z)) return;
        feed.push_back(QX_ProcedureType::Real(*z));
    }
    // T (or P) and the vapour fraction, then the feed -> P (or T), Y, X, HV, HL.
    std::vector<double> out;
    if (!CallProperties(free == p ? "VI55ZE_gpi2tv" : "VI55ZE_gpi2pv", *list,
                        {{QX_ProcedureType::Real(free == p ? *t : *p)}, {vapour}, feed}, {0, 0, n}, out,
                        {0, n, n, 0, 0}))
        return;
    // A hair to the side of the one phase, where the direct flash gives the fraction exactly: on
    // the point itself rounding may give a trace of the other phase, and with it a step along the
    // steep side that ends beyond the point.
    const bool above = (vapour == 0.0) == (free == p);  // P above the bubble point, T above the dew point
    const double size = free == p ? out[0] : out[0] + 273.15;
    out[0] += (above ? 1e-12 : -1e-12) * size;
    double lower = -HUGE_VAL, upper = HUGE_VAL;
    QX_ProcedureType::Bounds(*free, lower, upper);
    if (out[0] < lower || out[0] > upper) return;  // out of reach: the solve says which bound holds it
    QX_ProcedureType::SetCurrentValue(*free, out[0]);
    if (m_written) m_written(free);
}

}  // namespace qxrec
