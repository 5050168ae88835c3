#pragma once
// Jobs run once on a worker thread and are destroyed afterwards.

namespace larder {

class IRunnable {
public:
    virtual ~IRunnable() = default;
    virtual void execute() = 0;
};

// Runs job->execute() on the engine's task pool worker, then deletes the job
// there. Null is ignored.
void doAsync(IRunnable* job);
// Blocks until every job handed to doAsync so far has finished (for tools
// and tests that have no frame loop to poll from).
void waitForAsyncJobs();

}  // namespace larder
