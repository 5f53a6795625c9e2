// find's and stats's criteria options: the programs' shared ones.
#pragma once

#include "common/criteria_options.h"

namespace orrery::lab {

using common::add_criteria_options;
using common::CriteriaChoice;

}  // namespace orrery::lab
