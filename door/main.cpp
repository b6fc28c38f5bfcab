// VLTRN: the bank door.
#include <cstdio>
int main() {
  std::fputs("VLTRN: not ready yet\n", stderr);
  return 0;
}
