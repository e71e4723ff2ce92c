// Every type of the library, for the files that expand the type tables.
#pragma once

#include "catalogue/variables.h"
#include "control/logic.h"
#include "control/onoff.h"
#include "control/sensor.h"
#include "control/timedata.h"
#include "frame/arrays.h"
#include "frame/workstream.h"
#include "ports/assay.h"
#include "ports/ports.h"
#include "ports/solidport.h"
#include "ports/xsim.h"
#include "ports/xsport.h"
#include "properties/liquid.h"
#include "properties/solid.h"
