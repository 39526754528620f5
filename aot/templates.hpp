#pragma once

// Everything the generated pages call.
#include "aot/m68k/arithmetic.hpp"
#include "aot/m68k/bits.hpp"
#include "aot/m68k/control.hpp"
#include "aot/m68k/data_transfer.hpp"
#include "aot/m68k/logic.hpp"
#include "aot/m68k/shifts.hpp"
#include "aot/m68k/status.hpp"
#include "aot/sh2/arithmetic.hpp"
#include "aot/sh2/control.hpp"
#include "aot/sh2/data_transfer.hpp"
#include "aot/sh2/division.hpp"
#include "aot/sh2/logic.hpp"
#include "aot/sh2/multiply.hpp"
#include "aot/sh2/shifts.hpp"
#include "aot/sh2/system_registers.hpp"
