#include "sound/ct_thread.h"

#include <pthread.h>
#include <sched.h>

void RaiseToRealTimePriority(std::thread& thread) {
    // A round-robin real-time class above every ordinary thread; without the
    // right to it the call fails and the thread keeps its priority.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR) + 10;
    pthread_setschedparam(thread.native_handle(), SCHED_RR, &param);
}
