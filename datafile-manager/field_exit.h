#pragma once
// How the SysOp left a field of a form.
namespace dfm {

enum class FieldExit { Enter = 0, Up = 1, Down = 2, Esc = 3 };

// The form's next field for an exit state (fields 0..count-1, wrapping at both
// ends); -1 when the form is left.
int NextField(int current, int count, FieldExit exit);

}  // namespace dfm
