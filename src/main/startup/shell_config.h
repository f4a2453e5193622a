// The shell's build-time configuration, as the framework receives it.
#pragma once

#include "framework/shell_config.h"

namespace kelvo {

framework::ShellConfig shell_config();

} // namespace kelvo
