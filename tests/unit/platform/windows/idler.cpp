// Waits until it is ended (at most a minute), for the stray-process tests.
#include <windows.h>

int wmain() {
  Sleep(60000);
  return 0;
}
