// The exchange with the companion simulator: the SI mole-fraction port, and the feed and product
// models that convert between it and a mole-fraction port in the host's units.
#pragma once

#include "catalogue/options.h"
#include "ports/ports.h"

// A stream's state in SI units (kmol/s, K, Pa, J/kmol, m3/kmol), all of the dimensionless type.
class QX_MOLEFRACTIONPORT_SI : public qx::Container<QX_MOLEFRACTIONPORT_SI, QX_GENERICPORT> {
    QX_CONTAINER(QX_MOLEFRACTIONPORT_SI, "Port MOLEFRACTIONPORT_SI\tV8.0")

    void Register();
    void Dims() { (*Z).SetDim(*Components()); }
    void Assignments(qx::Assigner& as) { as.Set(1, *EXPORTAS, "MoleFractionPort"); }

    QX_EXPORTPARAM EXPORTAS;
    QX_NOTYPE F;
    QX_NOTYPE T;
    QX_NOTYPE P;
    QX_NOTYPE H;
    QX_NOTYPE V;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> Z;
};

// A stream arriving from the companion simulator: its values on EXPORT are specified and FEED
// carries them in the host's units.
class QX_XSIMFEED : public qx::Container<QX_XSIMFEED, QX_GENERICMODEL> {
    QX_CONTAINER(QX_XSIMFEED, "Model XSIMFEED\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_MOLEFRACTIONPORT_SI EXPORT;
    QX_MOLEFRACTIONPORT FEED;
};

// A stream leaving for the companion simulator: PROD in the host's units, EXPORT in SI units.
class QX_XSIMPRODUCT : public qx::Container<QX_XSIMPRODUCT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_XSIMPRODUCT, "Model XSIMPRODUCT\tV8.0")

    void Register();
    template <class Pass>
    void Equations(Pass& eq);

    QX_EXPORTFLASHTYPE FLASHTYPE;
    QX_VALIDPHASETYPE VALIDPHASES;
    QX_MOLEFRACTIONPORT PROD;
    QX_MOLEFRACTIONPORT_SI EXPORT;
};

QX_NAMED_MULTIPORTS(MOLEFRACTIONPORT_SI)
