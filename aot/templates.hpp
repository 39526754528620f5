#pragma once

// Everything the generated pages call.
#include "aot/sh2/arithmetic.hpp"
#include "aot/sh2/control.hpp"
#include "aot/sh2/data_transfer.hpp"
