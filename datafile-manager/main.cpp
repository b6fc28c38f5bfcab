// VXDFM: the SysOp's datafile manager.
#include <cstdio>
int main() {
  std::fputs("VXDFM: not ready yet\n", stderr);
  return 0;
}
