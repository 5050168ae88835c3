#include "archive/AsyncJob.h"

#include "engine/core/AsyncTaskPool.h"

namespace larder {

void doAsync(IRunnable* job) {
    if (job == nullptr) return;
    // Runs and is destroyed on the worker; the owner's progress fields tell
    // the main thread when it is done.
    eng::AsyncTaskPool::getInstance()->enqueue([job] {
        job->execute();
        delete job;
    });
}

void waitForAsyncJobs() { eng::AsyncTaskPool::getInstance()->waitIdle(); }

}  // namespace larder
