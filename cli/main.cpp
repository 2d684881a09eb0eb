#include <cstdio>

int main() {
  std::fputs("limner: no commands yet\n", stderr);
  return 2;
}
