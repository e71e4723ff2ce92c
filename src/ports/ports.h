// Port types: the main port and the material ports derived from it, the exchange port in SI units
// and the heat port; with the heat stream that joins two heat ports.
#pragma once

#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"

// Flow, composition over the port's component list, temperature, pressure and enthalpy.
class QX_MAINPORT : public qx::Container<QX_MAINPORT, QX_GENERICPORT> {
    QX_CONTAINER(QX_MAINPORT, "Port MAINPORT\tV8.0")

    void Register();
    void Dims() { (*Z).SetDim(*Components()); }
    void Assignments(qx::Assigner& as);

    QX_FLOW_MOL F;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ENTH_MOL H;
};

// The main port with a molar volume.
class QX_MOLEFRACTIONPORT : public qx::Container<QX_MOLEFRACTIONPORT, QX_MAINPORT> {
    QX_CONTAINER(QX_MOLEFRACTIONPORT, "Port MOLEFRACTIONPORT\tV8.0")

    void Register() { qx::Register(this, V, "V", "Molar Volume"); }

    QX_VOL_MOL V;
};

// The mole-fraction port whose temperature bounds follow the flowsheet's temperature limits.
class QX_MATERIALPORT : public qx::Container<QX_MATERIALPORT, QX_MOLEFRACTIONPORT> {
    QX_CONTAINER(QX_MATERIALPORT, "Port MATERIALPORT\tV8.0")

    void Register();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);

    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_FRACTION AV;
};

// The material port with a slip variable.
class QX_MATERIALPORTR : public qx::Container<QX_MATERIALPORTR, QX_MATERIALPORT> {
    QX_CONTAINER(QX_MATERIALPORTR, "Port MATERIALPORTR\tV8.0")

    void Register() { qx::Register(this, SLIP, "SLIP", nullptr); }
    void Assignments(qx::Assigner& as) { as.Set(1, *SLIP, 1.0); }

    QX_NOTYPE SLIP;
};

// The reverse-flow members that both reverse-flow material ports add to their base.
template <class D, class B>
class QX_ReverseFlowMembers : public qx::Container<D, B> {
public:
    void Register() {
        qx::Register(this, AVREV, "AVREV", nullptr);
        qx::Register(this, TREV, "TREV", nullptr);
        qx::Register(this, HREV, "HREV", nullptr);
        qx::Register(this, ZREV, "ZREV", nullptr);
    }
    void Dims() { (*ZREV).SetDim(*this->Components()); }
    void Assignments(qx::Assigner& as);

    QX_FRACTION AVREV;
    QX_TEMPERATURE TREV;
    QX_ENTH_MOL HREV;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZREV;
};

// The material port for flow against its direction.
class QX_MATERIALPORTREV : public QX_ReverseFlowMembers<QX_MATERIALPORTREV, QX_MATERIALPORT> {
    QX_CONTAINER(QX_MATERIALPORTREV, "Port MATERIALPORTREV\tV8.0")
    using QX_ReverseFlowMembers::Assignments;
    using QX_ReverseFlowMembers::Dims;
    using QX_ReverseFlowMembers::Register;
};

// The material port with slip, for flow against its direction.
class QX_MATERIALPORTRREV : public QX_ReverseFlowMembers<QX_MATERIALPORTRREV, QX_MATERIALPORTR> {
    QX_CONTAINER(QX_MATERIALPORTRREV, "Port MATERIALPORTRREV\tV8.0")
    using QX_ReverseFlowMembers::Assignments;
    using QX_ReverseFlowMembers::Dims;
    using QX_ReverseFlowMembers::Register;
};

// A material port with the extra variable of an external condenser.
class QX_MATERIALPORT_EXT : public qx::Container<QX_MATERIALPORT_EXT, QX_MATERIALPORT> {
    QX_CONTAINER(QX_MATERIALPORT_EXT, "Port MATERIALPORT_EXT\tV8.0")
    void Register() {
        qx::Register(this, EXTRA, "EXTRA", "Extra constraint variable for external condenser option in Stagecol");
    }
    QX_REALVARIABLE EXTRA;
};

// A reverse-flow material port with the extra variable of an external condenser.
class QX_MATERIALPORTREV_EXT : public qx::Container<QX_MATERIALPORTREV_EXT, QX_MATERIALPORTREV> {
    QX_CONTAINER(QX_MATERIALPORTREV_EXT, "Port MATERIALPORTREV_EXT\tV8.0")
    void Register() {
        qx::Register(this, EXTRA, "EXTRA", "Extra constraint variable for external condenser option in Stagecol");
    }
    QX_REALVARIABLE EXTRA;
};

// The material port that carries a polymer stream's segments, sites and attributes.
class QX_MATERIALPORTRP : public qx::Container<QX_MATERIALPORTRP, QX_MATERIALPORTR> {
    QX_CONTAINER(QX_MATERIALPORTRP, "Port MATERIALPORTRP\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);

    QX_STRINGSET SEGMENTS;
    QX_INTEGERSET SITES;
    QX_STRINGSET ATTS;
    QX_STRINGSET SEGATTS;
    QX_STRINGSET SITEATTS;
    QX_STRINGSET SITESEGATTS;
    QX_STRINGSET CATATTS;
    QX_STRINGSET CATSITEATTS;
    QX_ARRAY_S<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSCALAR;
    QX_ARRAY_SS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSEG;
    QX_ARRAY_IS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSITE;
    QX_ARRAY_SIS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSITESEG;
    QX_ARRAY_S<QX_POLATTRIBUTES, QX_POLATTRIBUTES> CATSCALAR;
    QX_ARRAY_IS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> CATSITE;
    QX_INTEGERSET RSET;
    QX_ARRAY_I<QX_POS_LARGE, QX_POS_LARGE> W;
};

// The heat flow between two models.
class QX_HEATPORT : public qx::Container<QX_HEATPORT, QX_GENERICPORT> {
    QX_CONTAINER(QX_HEATPORT, "Port HEATPORT\tV8.0")

    void Register() { qx::Register(this, Q, "Q", "Heat flow rate"); }

    QX_ENTHFLOW Q;
};

// The stream between two heat ports.
class QX_HEATSTREAM : public qx::Container<QX_HEATSTREAM, QX_GENERICSTREAM> {
    QX_CONTAINER(QX_HEATSTREAM, "Model HEATSTREAM\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_HEATPORT IN_HS;
    QX_HEATPORT OUT_HS;
    QX_ENTHFLOW Q;
};

QX_NAMED_MULTIPORTS(MAINPORT)
QX_NAMED_MULTIPORTS(MOLEFRACTIONPORT)
QX_NAMED_MULTIPORTS(MATERIALPORT)
QX_NAMED_MULTIPORTS(MATERIALPORTR)
QX_NAMED_MULTIPORTS(MATERIALPORTREV)
QX_NAMED_MULTIPORTS(MATERIALPORTRREV)
QX_NAMED_MULTIPORTS(MATERIALPORT_EXT)
QX_NAMED_MULTIPORTS(MATERIALPORTREV_EXT)
QX_NAMED_MULTIPORTS(MATERIALPORTRP)
QX_NAMED_MULTIPORTS(HEATPORT)
