// The assay and blend sub-models of a stream: specified mole fractions, and from them the mass
// fractions and, on a standard-liquid-volume basis, the standard-liquid-volume fractions.
#pragma once

#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"

// What assays and blends share: every member, statement and equation. The parent stream's bases
// and component data are references that the host binds.
template <class D>
class QX_AssayMembers : public qx::Container<D, QX_GENERICMODEL> {
public:
    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_External<QX_STRINGPARAMETER> COMPBASIS;
    QX_External<QX_STRINGPARAMETER> FLOWBASIS;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MWC;
    QX_External<QX_ARRAY_S<QX_VOL_MOL_LIQ, QX_VOL_MOL_LIQ>> VLSTDC;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZN;
    QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION> ZMN;
    QX_ARRAY_S<QX_FRACTION, QX_FRACTION> ZVLSTDN;

protected:
    // Over the components, from current values: sum of ZN(k) * MWC(k), of ZN(k), and of
    // ZN(k) * VLSTDC(k).
    double MassSum();
    double MoleSum();
    double VolumeSum();

private:
    // emits: asked from the pass that sends the equations, which reads the bases through fv().
    QX_INTERNAL bool StandardVolume(bool emits);
};

class QX_ASSAY : public QX_AssayMembers<QX_ASSAY> {
    QX_CONTAINER(QX_ASSAY, "Model ASSAY\tV8.0")

    // The value forms of the sums in the equations; the library itself never calls them.
    double Sigma116179816(QX_StringSetIter&) { return MassSum(); }
    double Sigma116180256(QX_StringSetIter&) { return MoleSum(); }
    double Sigma116180896(QX_StringSetIter&) { return VolumeSum(); }
    double Sigma116181336(QX_StringSetIter&) { return MoleSum(); }
};

class QX_BLEND : public QX_AssayMembers<QX_BLEND> {
    QX_CONTAINER(QX_BLEND, "Model BLEND\tV8.0")

    // The value forms of the sums in the equations; the library itself never calls them.
    double Sigma116182216(QX_StringSetIter&) { return MassSum(); }
    double Sigma116182656(QX_StringSetIter&) { return MoleSum(); }
    double Sigma116183296(QX_StringSetIter&) { return VolumeSum(); }
    double Sigma116183736(QX_StringSetIter&) { return MoleSum(); }
};
