#pragma once

typedef struct _GstElement GstElement;

// Taking a pipeline down can wait on the network for as long as a source
// likes (rtspsrc sits out its TCP time-out with a server that answers half a
// reply), so it never happens on the caller's thread: each pipeline goes to
// NULL and is released on a thread of its own.
namespace PipelineTeardown {

// Takes over the caller's reference. Nothing of the pipeline may point back
// at an object that dies before the teardown ends.
void Release(GstElement* pipeline);

// Waits at most timeoutMs for every teardown handed over so far; true when
// none is left. The process waits the same way, a few seconds, on its way out.
bool WaitForAll(int timeoutMs);

}  // namespace PipelineTeardown
