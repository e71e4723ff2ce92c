// The host's start of a flash whose temperature or pressure is free, where the direct flash meets
// its known enthalpy or vapour fraction (see initialisers.h).
#include <cmath>
#include <string>

#include "initialisers.h"
#include "qxrec/session.h"

namespace qxrec {

void ConditionStart::Initialise(QX_ModelType& model, const std::function<bool(const QX_VarParam*)>& known) {
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    // A flash has phase factors; a stream that holds one has its T, P and fractions but not them.
    // A flash of the liquids alone has no vapour fraction: its enthalpy gives the temperature.
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF");
    if (find("FLASHBASIS") == nullptr || (find("VFACTOR") == nullptr && find("L1FACTOR") == nullptr) || t == nullptr ||
        p == nullptr || known(t) == known(p))
        return;
    // The free one must take part in the model's own equations (a flash sub-model may hold
    // variables that take no part).
    QX_VarParam* free = known(p) ? t : p;
    bool named = false;
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens) named = named || token.object == free;
    if (!named || !m_isUnknown(free)) return;
    // The vapour fraction, or the one that VFR requires of a flash with its phases (VFR between 0
    // and 1), or else the enthalpy.
    QX_VarParam *required = find("VFR"), *h = find("H");
    double fraction = -1.0;
    if (vf != nullptr && known(vf))
        fraction = QX_ProcedureType::Real(*vf);
    else if (required != nullptr && known(required))
        fraction = QX_ProcedureType::Real(*required);
    // An enthalpy gives the temperature alone: at a given T a one-phase state's enthalpy holds over
    // a range of pressures (the ideal liquid's at every pressure above the bubble point), where the
    // solve is to say that the answer is not unique rather than start at one of them.
    const bool byFraction = fraction >= 0.0 && fraction <= 1.0;
    if (!byFraction && (free != t || h == nullptr || !known(h) || (vf != nullptr && known(vf)) ||
                        (required != nullptr && known(required))))
        return;
    const double other = QX_ProcedureType::Real(free == t ? *p : *t);
    const FlashGiven given = byFraction ? FlashGiven{free == t ? "pv" : "tv", other, fraction, 1}
                                        : FlashGiven{"ph", other, QX_ProcedureType::Real(*h), 2};
    double value = 0.0;
    if (!FreeCondition(model, given, value)) return;
    QX_VarParam* basis = find("FLASHBASIS");
    const char* text = QX_ProcedureType::String(*basis);
    const bool procedure = text != nullptr && SUValue::CompareCI(text, "Procedure") == 0;
    if (procedure && m_jump && !(byFraction && (fraction == 0.0 || fraction == 1.0))) {
        const std::string line =
            InsideAJump(model, free == t, value, other, byFraction, byFraction ? fraction : given.second);
        if (!line.empty()) m_jump(model, line);
    }
    if (procedure && (fraction == 0.0 || fraction == 1.0)) {
        const bool above = (fraction == 0.0) == (free == p);  // P above the bubble point, T above the dew point
        const double size = free == p ? value : value + kZeroCelsius;
        value += (above ? 1e-12 : -1e-12) * size;
    }
    double lower = -HUGE_VAL, upper = HUGE_VAL;
    QX_ProcedureType::Bounds(*free, lower, upper);
    if (value < lower || value > upper) return;  // out of reach: the solve says which bound holds it
    QX_ProcedureType::SetCurrentValue(*free, value);
    if (m_written) m_written(free);
}

}  // namespace qxrec
