// Registrations, dimensions and assignments of the solid port.
#include "ports/solidport.h"

#include "frame/helpers.h"

namespace {

// The element names of the component-attribute arrays and of the four analyses.
constexpr const char* kAttributeElements = "ELEM1\"ELEM10\"ELEM2\"ELEM3\"ELEM4\"ELEM5\"ELEM6\"ELEM7\"ELEM8\"ELEM9\"";
// Each name is closed by a double quote, the last one too, so this text holds four names. VM here
// is an element of the analysis and has nothing to do with the port's own VM variable, the mass
// specific volume.
constexpr const char* kProximateAnalysis = "ASH\"FC\"MOISTURE\"VM\"";
constexpr const char* kUltimateAnalysis = "ASH\"CARBON\"CHLORINE\"HYDROGEN\"NITROGEN\"OXYGEN\"SULFUR\"";
constexpr const char* kSulfurAnalysis = "ORGANIC\"PYRITIC\"SULFATE\"";
// The two adjacent literals join into one text of twenty names. They stand in text order, not
// number order, which is why ELEM10 to ELEM19 come before ELEM2.
constexpr const char* kGenericAnalysis =
    "ELEM1\"ELEM10\"ELEM11\"ELEM12\"ELEM13\"ELEM14\"ELEM15\"ELEM16\"ELEM17\"ELEM18\"ELEM19\"ELEM2\"ELEM20\"ELEM3\""
    "ELEM4\"ELEM5\"ELEM6\"ELEM7\"ELEM8\"ELEM9\"";

// The set value of the component list's option of that name (empty when the list has none).
const SUValue& ListOption(QX_COMPONENTLISTNAME& list, const char* name) { return (*list.OPTIONS())(name).v(); }

// The components of the list that the option names, in the option's order.
void Carriers(qx::Assigner& as, int32_t ordinal, QX_SOLIDPORT& port, QX_Set& set, const char* option) {
    QX_COMPONENTLISTNAME& list = *port.Components();
    // The option's names are the starting set and the list is then intersected into it, which
    // keeps the option's order. An option naming C, A, X against a list of A, B, C gives C, A; X
    // drops out because the list does not hold it.
    QX_StrSetValue carriers(ListOption(list, option));
    const SUValue& value = carriers *= list.v();
    // The ordinal is the number of the calling statement in IndexSets and travels with the value,
    // as it does in the direct as.IndexSet calls there.
    QX_Value v(value, as.B(), as.A(), ordinal);
    port.InitialiseInternalIndexSet(set, &v, as.pass);
}

}  // namespace

// Pairs each member with its text name and a description. Index sets that only serve to dimension
// an array, such as INTERVALS or the _SET1 and _SET2 members, have a null description.
void QX_SOLIDPORT::Register() {
    qx::Register(this, SUBSTREAMTYPE, "SUBSTREAMTYPE", "Substream type");
    qx::Register(this, SUBSTREAMNAME, "SUBSTREAMNAME", "Substream Name");
    qx::Register(this, FM, "FM", "Mass flow rate");
    qx::Register(this, ZM, "ZM", "Mass fractions");
    qx::Register(this, VM, "VM", "Mass specific volume");
    qx::Register(this, HM, "HM", "Mass specific enthalpy");
    qx::Register(this, PSDNAME, "PSDNAME", "Name of the PSD");
    qx::Register(this, NINTERVALS, "NINTERVALS", "Number of PSD intervals");
    qx::Register(this, INTERVALS, "INTERVALS", nullptr);
    // Holds one element more than INTERVALS, because n adjoining intervals have n + 1 limits.
    // SIZES runs over this set, while PSDZW, with one fraction per interval, runs over INTERVALS.
    qx::Register(this, INTERVALS1, "INTERVALS1", nullptr);
    qx::Register(this, SIZES, "SIZES", "PSD size range");
    qx::Register(this, PSDZW, "PSDZW", "PSD weight fractions");
    // One set of element names serves as the second dimension of all the CAUSR arrays and of
    // CACLASS0, so a change to it reshapes them all.
    qx::Register(this, CAUSRELEMENTS, "CAUSRELEMENTS", "Names of Comp. Attr. Elements");
    qx::Register(this, QX_CAUSR1_SET1, "QX_CAUSR1_SET1", nullptr);
    qx::Register(this, CAUSR1, "CAUSR1", "CAUSR1");
    qx::Register(this, QX_CAUSR2_SET1, "QX_CAUSR2_SET1", nullptr);
    qx::Register(this, CAUSR2, "CAUSR2", "CAUSR2");
    qx::Register(this, QX_CAUSR3_SET1, "QX_CAUSR3_SET1", nullptr);
    qx::Register(this, CAUSR3, "CAUSR3", "CAUSR3");
    qx::Register(this, QX_CAUSR4_SET1, "QX_CAUSR4_SET1", nullptr);
    qx::Register(this, CAUSR4, "CAUSR4", "CAUSR4");
    qx::Register(this, QX_CAUSR5_SET1, "QX_CAUSR5_SET1", nullptr);
    qx::Register(this, CAUSR5, "CAUSR5", "CAUSR5");
    qx::Register(this, QX_CAUSRA_SET1, "QX_CAUSRA_SET1", nullptr);
    qx::Register(this, CAUSRA, "CAUSRA", "CAUSRA");
    qx::Register(this, QX_CAUSRB_SET1, "QX_CAUSRB_SET1", nullptr);
    qx::Register(this, CAUSRB, "CAUSRB", "CAUSRB");
    qx::Register(this, QX_CAUSRC_SET1, "QX_CAUSRC_SET1", nullptr);
    qx::Register(this, CAUSRC, "CAUSRC", "CAUSRC");
    qx::Register(this, QX_CAUSRD_SET1, "QX_CAUSRD_SET1", nullptr);
    qx::Register(this, CAUSRD, "CAUSRD", "CAUSRD");
    qx::Register(this, QX_CAUSRE_SET1, "QX_CAUSRE_SET1", nullptr);
    qx::Register(this, CAUSRE, "CAUSRE", "CAUSRE");
    qx::Register(this, QX_CACLASS0_SET1, "QX_CACLASS0_SET1", nullptr);
    qx::Register(this, CACLASS0, "CACLASS0", "CACLASS0");
    // An analysis has two sets of its own: the first holds the components that carry it, the
    // second its fixed element names.
    qx::Register(this, QX_PROXANAL_SET1, "QX_PROXANAL_SET1", nullptr);
    qx::Register(this, QX_PROXANAL_SET2, "QX_PROXANAL_SET2", nullptr);
    qx::Register(this, PROXANAL, "PROXANAL", "PROXANAL");
    qx::Register(this, QX_ULTANAL_SET1, "QX_ULTANAL_SET1", nullptr);
    qx::Register(this, QX_ULTANAL_SET2, "QX_ULTANAL_SET2", nullptr);
    qx::Register(this, ULTANAL, "ULTANAL", "ULTANAL");
    qx::Register(this, QX_SULFANAL_SET1, "QX_SULFANAL_SET1", nullptr);
    qx::Register(this, QX_SULFANAL_SET2, "QX_SULFANAL_SET2", nullptr);
    qx::Register(this, SULFANAL, "SULFANAL", "SULFANAL");
    qx::Register(this, QX_GENANAL_SET1, "QX_GENANAL_SET1", nullptr);
    qx::Register(this, QX_GENANAL_SET2, "QX_GENANAL_SET2", nullptr);
    qx::Register(this, GENANAL, "GENANAL", "GENANAL");
}

// Ties each array to the set objects that index it. The contents of those sets are given
// elsewhere: IndexSets fills the _SET1 and _SET2 members, Assignments fills INTERVALS, INTERVALS1
// and CAUSRELEMENTS, and ZM runs over the component list itself.
void QX_SOLIDPORT::Dims() {
    (*ZM).SetDim(*Components());
    (*SIZES).SetDim(*INTERVALS1);
    (*PSDZW).SetDim(*INTERVALS);
    (*CAUSR1).SetDim(*QX_CAUSR1_SET1, *CAUSRELEMENTS);
    (*CAUSR2).SetDim(*QX_CAUSR2_SET1, *CAUSRELEMENTS);
    (*CAUSR3).SetDim(*QX_CAUSR3_SET1, *CAUSRELEMENTS);
    (*CAUSR4).SetDim(*QX_CAUSR4_SET1, *CAUSRELEMENTS);
    (*CAUSR5).SetDim(*QX_CAUSR5_SET1, *CAUSRELEMENTS);
    (*CAUSRA).SetDim(*QX_CAUSRA_SET1, *CAUSRELEMENTS);
    (*CAUSRB).SetDim(*QX_CAUSRB_SET1, *CAUSRELEMENTS);
    (*CAUSRC).SetDim(*QX_CAUSRC_SET1, *CAUSRELEMENTS);
    (*CAUSRD).SetDim(*QX_CAUSRD_SET1, *CAUSRELEMENTS);
    (*CAUSRE).SetDim(*QX_CAUSRE_SET1, *CAUSRELEMENTS);
    (*CACLASS0).SetDim(*QX_CACLASS0_SET1, *CAUSRELEMENTS);
    (*PROXANAL).SetDim(*QX_PROXANAL_SET1, *QX_PROXANAL_SET2);
    (*ULTANAL).SetDim(*QX_ULTANAL_SET1, *QX_ULTANAL_SET2);
    (*SULFANAL).SetDim(*QX_SULFANAL_SET1, *QX_SULFANAL_SET2);
    (*GENANAL).SetDim(*QX_GENANAL_SET1, *QX_GENANAL_SET2);
}

// The attribute arrays run over the listed components that carry the attribute, the analyses
// over fixed element names.
void QX_SOLIDPORT::IndexSets(qx::Assigner& as) {
    // The first number identifies the statement. The numbers run from 1 to 19 here and go on from
    // 20 in Assignments, so a new statement needs one that neither method uses. The text is the
    // name of the list's option to look up.
    Carriers(as, 1, *this, *QX_CAUSR1_SET1, "CAUSR1");
    Carriers(as, 2, *this, *QX_CAUSR2_SET1, "CAUSR2");
    Carriers(as, 3, *this, *QX_CAUSR3_SET1, "CAUSR3");
    Carriers(as, 4, *this, *QX_CAUSR4_SET1, "CAUSR4");
    Carriers(as, 5, *this, *QX_CAUSR5_SET1, "CAUSR5");
    Carriers(as, 6, *this, *QX_CAUSRA_SET1, "CAUSRA");
    Carriers(as, 7, *this, *QX_CAUSRB_SET1, "CAUSRB");
    Carriers(as, 8, *this, *QX_CAUSRC_SET1, "CAUSRC");
    Carriers(as, 9, *this, *QX_CAUSRD_SET1, "CAUSRD");
    Carriers(as, 10, *this, *QX_CAUSRE_SET1, "CAUSRE");
    Carriers(as, 11, *this, *QX_CACLASS0_SET1, "CACLASS0");
    Carriers(as, 12, *this, *QX_PROXANAL_SET1, "PROXANAL");
    // Fixed names need no lookup in the component list, so this set is passed directly instead of
    // through Carriers.
    as.IndexSet(13, *this, *QX_PROXANAL_SET2, QX_StrSetValue(kProximateAnalysis));
    Carriers(as, 14, *this, *QX_ULTANAL_SET1, "ULTANAL");
    as.IndexSet(15, *this, *QX_ULTANAL_SET2, QX_StrSetValue(kUltimateAnalysis));
    Carriers(as, 16, *this, *QX_SULFANAL_SET1, "SULFANAL");
    as.IndexSet(17, *this, *QX_SULFANAL_SET2, QX_StrSetValue(kSulfurAnalysis));
    Carriers(as, 18, *this, *QX_GENANAL_SET1, "GENANAL");
    as.IndexSet(19, *this, *QX_GENANAL_SET2, QX_StrSetValue(kGenericAnalysis));
}

// The substream's valid names, equal mass fractions, and the PSD that the substream's name selects:
// its name, its number of intervals and the interval sizes, each read from the option named after
// the text before it. Without a PSD there are no intervals and one size, bounded but not given.
void QX_SOLIDPORT::Assignments(qx::Assigner& as) {
    QX_COMPONENTLISTNAME& list = *Components();
    as.Set(20, (*SUBSTREAMNAME).VALID(), QX_SetValue(ListOption(list, "SUBSTREAM-NAMES")));

    QX_StringSetIter component(list.v());
    // An empty list assigns nothing, and the division below is reached only when there is at least
    // one component. Four components get 0.25 each.
    while (component.Next()) {
        const int32_t n = qx::ValueSetSize(list.v());
        as.Set(21, (*ZM)(component.v()), 1.0 / n);
    }

    {
        // The option's name is built from the substream's name: a substream named S1 reads the
        // option S1_PSDNAME.
        const QX_Concat name((*SUBSTREAMNAME).v(), "_PSDNAME");
        const SUValue text(qx::ValueToString(ListOption(list, name)), SU_TEXT);
        as.Set(22, *PSDNAME, text.String());
    }

    // The zero comes first and stays when no PSD is selected. The assignment under the test must
    // follow it, or the count read from the list would be overwritten.
    as.Set(23, *NINTERVALS, 0);
    if (SUValue::CompareCI("", (*PSDNAME).v()) != 0) {
        // The prefix is now the PSD's name, no longer the substream's, so substreams that select
        // the same PSD read the same interval options.
        const QX_Concat name((*PSDNAME).v(), "_INTERVALS");
        as.Set(24, *NINTERVALS, qx::ValueToInteger(ListOption(list, name)));
    }

    // Counts from the user's input: computed in 64 bits, a negative count giving no interval.
    as.Set(25, *INTERVALS, qx::RangeTo((*NINTERVALS).v()));
    // The count is widened before 1 is added, so the largest 32-bit count cannot overflow in the
    // sum. Ten intervals give the sizes 1 to 11, and zero intervals still give the single size 1.
    as.Set(26, *INTERVALS1, qx::RangeTo(int64_t{(*NINTERVALS).v()} + 1));

    QX_IntegerSetIter i((*INTERVALS1).v());
    while (i.Next()) as.Set(27, (*SIZES)(i.v()).LOWER(), 0);
    // The loop before has run the iterator to its end, so each further loop over the set starts
    // from a new one.
    i = QX_IntegerSetIter((*INTERVALS1).v());
    while (i.Next()) as.Set(28, (*SIZES)(i.v()).UPPER(), 10);
    // Only the values depend on a PSD; the bounds above are set for every size in either case.
    if (SUValue::CompareCI("", (*PSDNAME).v()) != 0) {
        i = QX_IntegerSetIter((*INTERVALS1).v());
        while (i.Next()) {
            const SUValue number(qx::IntegerToString(i.v()), SU_TEXT);
            // The name is joined in two steps, as each QX_Concat takes two parts. For a PSD named
            // P1 and size 3 the result is P1_SIZEOFINTERVAL_3. With ten intervals the options 1 to
            // 11 are read, the last being the upper end of the tenth interval.
            const QX_Concat stem((*PSDNAME).v(), "_SIZEOFINTERVAL_");
            const QX_Concat name(stem, number.String());
            as.Set(29, (*SIZES)(i.v()), qx::ValueToReal(ListOption(list, name)));
        }
    }

    // These ten names fill the second dimension that Dims gave to the CAUSR arrays and CACLASS0.
    as.Set(30, *CAUSRELEMENTS, QX_StrSetValue(kAttributeElements));
}
