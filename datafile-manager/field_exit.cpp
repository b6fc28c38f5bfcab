/*
 * Steps a form's field index by the exit: with 6 fields, Up from 0 gives 5, Enter from 5 gives 0.
 */
#include "datafile-manager/field_exit.h"

namespace dfm {

int NextField(int current, int count, FieldExit exit) {
  switch (exit) {
    case FieldExit::Esc:
      return -1;
    case FieldExit::Up:
      return current == 0 ? count - 1 : current - 1;
    case FieldExit::Enter:
    case FieldExit::Down:
      break;
  }
  return current + 1 >= count ? 0 : current + 1;
}

}  // namespace dfm
