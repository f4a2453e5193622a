// The common body of both forget commands.
#pragma once

#include "framework/app.h"
#include "signin/workers.h"

namespace kelvo::signin {

// False at once with sharing off; otherwise forget_worker on the blocking pool.
WorkerResult run_forget_worker(framework::App& app);

} // namespace kelvo::signin
