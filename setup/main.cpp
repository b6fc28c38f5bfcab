// VXSETUP: writes and changes VLTRN.CFG.
#include <cstdio>
int main() {
  std::fputs("VXSETUP: not ready yet\n", stderr);
  return 0;
}
