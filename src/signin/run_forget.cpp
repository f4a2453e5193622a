#include "signin/run_forget.h"

#include "signin/on_blocking_pool.h"
#include "signin/store/signin_dir.h"
#include "signin/switch.h"

namespace kelvo::signin {

WorkerResult run_forget_worker(framework::App& app) {
    if (!shared_signin_enabled())
        return false;
    return on_blocking_pool(app, [dir = signin_dir()] { return forget_worker(dir); });
}

} // namespace kelvo::signin
