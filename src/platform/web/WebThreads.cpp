// The browser build has no threads. The game hands work to a worker with std::async (a scene
// read, a check of the store) and polls for the answer; here a "thread" runs its work to the end
// as it is started, so the answer is ready by the first poll. Nothing in the browser build waits
// on a thread that runs for long (the settings store is paced from the frame loop instead).
#include <pthread.h>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*), void* arg) {
  static unsigned long next = 1;
  *thread = reinterpret_cast<pthread_t>(next++);
  start(arg);
  return 0;
}
