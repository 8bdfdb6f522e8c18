#include <cstdio>

int main() {
  std::puts("burrow");
  return 0;
}
