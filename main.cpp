#include <cstdio>

int main() {
  std::puts("Velmoran: the window is not there yet.");
  return 0;
}
